#include "scenes/GameScenes.h"

#include "engine/core/Scene.h"

namespace hr::game {

void RegisterGameScenes() {
  for (const char* name : kSceneNames) SceneManager::Register(name, [] {});
}

void CreateLongLivedManagers() {}

}  // namespace hr::game
