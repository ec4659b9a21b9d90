/*
 * Sets up the splash's whole timetable in Start, as two delayed calls and a bar tween whose
 * completion opens the menu; no step waits for another, so their order rests on the delays alone.
 */
#include "screens/StartLoading.h"

#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "game/GameManager.h"

void StartLoading::Start() {
  hr::Time::targetFrameRate = GameManager::kTargetFrameRate;
  // By 1 s the save store has loaded the saved record, so a saved FirstTime = false holds.
  Invoke([this] { FirstRunReset(); }, kResetDelay);
  Invoke([this] { ShowNecessary(); }, kShowNecessaryDelay);
  if (hr::Image* bar = LoadingFilImage.get()) {
    hr::Tweens().Fill(*bar, 1.0f, kFillSeconds).OnComplete([this] { OpenMainMenu(); });
  } else {
    // Without its bar the splash still lasts its 10 seconds.
    hr::Log::Error("splash: no LoadingFilImage; opening the main menu on time without a bar");
    Invoke([this] { OpenMainMenu(); }, kFillSeconds);
  }
}

void StartLoading::FirstRunReset() {
  if (Gdata && Gdata->ResetForFirstRun()) hr::Log::Info("splash: first run, progress reset");
}

void StartLoading::ShowNecessary() {
  // Without a manager the step is dropped for good, since nothing schedules it again.
  if (GameManager* gm = GameManager::instance.get()) {
    gm->FirstLoadingGA();
    gm->FirstLoadingStart();
  }
}

void StartLoading::OpenMainMenu() {
  // The manager's ChangeScene is preferred; loading the scene directly keeps a splash without a
  // manager from staying up forever.
  if (GameManager* gm = GameManager::instance.get()) gm->ChangeScene("MainMenu");
  else hr::SceneManager::LoadScene("MainMenu");
}

void StartLoading::Fields(hr::FieldList& f) {
  Component::Fields(f);
  f.Add("LoadingFilImage", LoadingFilImage).AddTarget("Gdata", [this] { return Gdata; });
}
