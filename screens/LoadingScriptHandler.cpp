/*
 * Turns the routing flags left by the previous screen into timed background loads. Start lowers
 * each raised flag and starts a routine for it; the routine then looks at its load once per frame,
 * moves the bar and lets the scene in when the delay has passed.
 */
#include "screens/LoadingScriptHandler.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/time/Time.h"
#include "game/GameManager.h"

float LoadingScriptHandler::BarFill(float progress) { return std::clamp(progress / 0.9f, 0.0f, 1.0f); }

// The smaller share wins: 1 s into a 4 s delay with the load at 0.45 gives min(0.25, 0.5) = 0.25,
// and after 4 s with the same load it gives 0.5. A zero or negative delay counts as passed, which
// also avoids dividing by zero.
float LoadingScriptHandler::WaitFill(double waited, double delay, float progress) {
  const double share = delay > 0 ? std::clamp(waited / delay, 0.0, 1.0) : 1.0;
  return std::min(static_cast<float>(share), BarFill(progress));
}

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
    // Lowered at once, or the next visit to the loading screen would follow this route again.
    gm->*r.flag = false;
    StartRoutine(LoadScene(r.scene, r.delay));
  }
  gm->LoadingStart();
}

hr::Routine LoadingScriptHandler::LoadScene(std::string scene, float timedelay) {
  loadingScene_ = scene;
  loadingDelay_ = timedelay;
  const double started = hr::Time::time;
  auto op = hr::SceneManager::LoadSceneAsync(scene);
  // Held back from the start, or a fast load could cut the delay short.
  op->allowSceneActivation = false;
  while (true) {
    // Done is tested first: in the frame the load finishes the bar keeps its last value.
    if (op->isDone) co_return;
    // Game time, so a paused game stretches the delay.
    const double waited = hr::Time::time - started;
    loadProgress_ = op->progress;
    if (hr::Image* bar = LoadingBar.get()) bar->fillAmount = WaitFill(waited, timedelay, op->progress);
    if (waited >= timedelay) op->allowSceneActivation = true;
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
