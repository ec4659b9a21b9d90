#include "ads/AdsSetup.h"

#include "ads/MonetizationManager.h"
#include "ads/ServerIntegrationManager.h"
#include "ads/UmpManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace MonetizationKorvend {

void CreateAdsObjects() {
  auto& ads = hr::GameObject::Create("MonetizationManager").AddComponent<MonetizationManager>();
  // The screens keep the top centre and the bottom left corner free for these two.
  ads.BPos = 1;
  ads.BBPos = 2;
  auto& config = hr::GameObject::Create("ServerIntegrationManager");
  config.AddComponent<ServerIntegrationManager>();
  auto& consent = hr::GameObject::Create("UmpManager");
  consent.AddComponent<UmpManager>();
  // Created before any scene is built (a start in another scene than the first): the scene load
  // that follows would remove them before their first frame, so they outlive it instead.
  if (hr::SceneManager::GetActiveScene().name.empty()) {
    hr::GameObject::DontDestroyOnLoad(config);
    hr::GameObject::DontDestroyOnLoad(consent);
  }
}

}  // namespace MonetizationKorvend
