#include "scenes/GameScenes.h"

#include "ads/AdsSetup.h"
#include "analytics/GameAnalyticsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/GameManager.h"
#include "game/PersistentDataManager.h"

namespace hr::game {

void RegisterGameScenes() {
  for (const char* name : kSceneNames) SceneManager::Register(name, [] {});
  SceneManager::Register("Splash", [] { CreateLongLivedManagers(); });
}

void CreateLongLivedManagers() {
  // Each registers itself and moves to the persistent scene; a second call leaves duplicates that
  // remove themselves.
  GameObject::Create("GameManager").AddComponent<GameManager>();
  GameObject::Create("PersistentDataManager").AddComponent<PersistentDataManager>();
  GameObject::Create("GameAnalyticsManager").AddComponent<GameAnalyticsTalvorin::GameAnalyticsManager>();
  MonetizationKorvend::CreateAdsObjects();
}

}  // namespace hr::game
