#include "screens/LoadingScriptHandler.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "game/GameManager.h"

float LoadingScriptHandler::BarFill(float progress) { return std::clamp(progress / 0.9f, 0.0f, 1.0f); }

void LoadingScriptHandler::Start() {
  GameManager* gm = GameManager::instance.get();
  if (gm == nullptr) return;
  struct Route {
    bool GameManager::*flag;
    const char* scene;
    float delay;
  };
  static constexpr Route kRoutes[] = {
      {&GameManager::ToModeSelection, "ModeSelection", 4.0f},
      {&GameManager::ToBullSelection, "BullSelection", 4.0f},
      {&GameManager::ToLevelSelection, "LevelSelection", 4.0f},
      {&GameManager::ToGamePlay, "GamePlay", 2.0f},
  };
  for (const Route& r : kRoutes) {
    if (!(gm->*r.flag)) continue;
    gm->*r.flag = false;
    StartRoutine(LoadScene(r.scene, r.delay));
  }
  gm->LoadingStart();
}

hr::Routine LoadingScriptHandler::LoadScene(std::string name, float timedelay) {
  loadingScene_ = name;
  loadingDelay_ = timedelay;
  co_await hr::WaitForSeconds{timedelay};
  auto op = hr::SceneManager::LoadSceneAsync(name);
  while (true) {
    // Done is tested first: in the frame the load finishes the bar keeps its last value.
    if (op->isDone) co_return;
    loadProgress_ = op->progress;
    if (hr::Image* bar = LoadingBar.get()) bar->fillAmount = BarFill(op->progress);
    co_await hr::NextFrame{};
  }
}

void LoadingScriptHandler::Fields(hr::FieldList& f) {
  Component::Fields(f);
  f.Add("LoadingBar", LoadingBar)
      .Add("LoadingProgress", LoadingProgress)
      .AddReadOnly("loadingScene", loadingScene_)
      .AddReadOnly("loadingDelay", loadingDelay_)
      .AddReadOnly("loadProgress", loadProgress_);
}
