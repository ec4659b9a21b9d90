#include "ads/AdsSetup.h"

#include "ads/MonetizationManager.h"
#include "ads/ServerIntegrationManager.h"
#include "ads/UmpManager.h"
#include "engine/core/GameObject.h"

namespace MonetizationKorvend {

void CreateAdsObjects() {
  hr::GameObject::Create("MonetizationManager").AddComponent<MonetizationManager>();
  hr::GameObject::Create("ServerIntegrationManager").AddComponent<ServerIntegrationManager>();
  hr::GameObject::Create("UmpManager").AddComponent<UmpManager>();
}

}  // namespace MonetizationKorvend
