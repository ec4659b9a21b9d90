/*
 * Sends progression events to the analytics service, once per screen or each time a level starts,
 * completes or fails. The screen methods go through ScreenEvent, which checks and sets a flag in
 * the shared GA record and then asks the data manager to save. The level methods go through
 * SendLevelEvent, which takes mode and level from the game manager, so both must be set before the
 * call. Awake claims the single instance, and Start initialises the service for that instance
 * only.
 */
#include "analytics/GameAnalyticsManager.h"

#include "engine/core/LongLived.h"
#include "engine/core/GameObject.h"
#include "game/GameManager.h"
#include "game/PersistentDataManager.h"
#include "sdk/analytics/AnalyticsService.h"

namespace GameAnalyticsTalvorin {

void GameAnalyticsManager::Awake() {
  if (hr::RegisterLongLived(instance, *this)) ServiceRequests::RegisterAnalytics(*this, *this);
}

void GameAnalyticsManager::OnDestroy() { ServiceRequests::UnregisterAnalytics(*this); }

void GameAnalyticsManager::Start() {
  // A duplicate that lost the claim in Awake must not initialise the service a second time.
  if (instance.get() != this) return;
  sdk::AnalyticsService::Initialize();
}

// The digit is joined as text, not added: index 0 gives "01", index 4 gives "41" and index 10
// gives "101".
std::string GameAnalyticsManager::LevelPart(int levelIndex) { return std::to_string(levelIndex) + "1"; }

void GameAnalyticsManager::ScreenEvent(bool GA::*flag, const char* eventName) {
  if (_GA == nullptr || _GA->*flag) return;
  // Set before the save, so that the stored record already holds the flag. Without a data manager
  // the event is still sent, but nothing is saved here.
  _GA->*flag = true;
  sdk::AnalyticsService::AddProgressionEvent(sdk::ProgressionStatus::Start, eventName);
  if (PersistentDataManager* store = PersistentDataManager::instance.get()) store->SaveGameAnalyticsData();
}

void GameAnalyticsManager::GA_FirstLoading() { ScreenEvent(&GA::FirstLoading, "First_Loading"); }
void GameAnalyticsManager::GA_MainMenu() { ScreenEvent(&GA::MainMenu, "Main_Menu"); }
void GameAnalyticsManager::GA_ModeSelection() { ScreenEvent(&GA::ModeSelection, "Mode_Selection"); }
void GameAnalyticsManager::GA_LevelSelection() { ScreenEvent(&GA::LevelSelection, "Level_Selection"); }
void GameAnalyticsManager::GA_CharacterSelection() { ScreenEvent(&GA::CharacterSelection, "Character_Selection"); }
void GameAnalyticsManager::GA_GarageSelection() { ScreenEvent(&GA::GarageSelection, "Garage_Selection"); }

void GameAnalyticsManager::SendLevelEvent(LevelEvent kind) {
  GameManager* gm = GameManager::instance.get();
  if (gm == nullptr) return;
  const char* mode = nullptr;
  int level = 0;
  if (gm->GameMode == 0) {
    mode = "Mode Fight";
    level = gm->AttackLevelSelected;
  } else if (gm->GameMode == 1) {
    mode = "Mode Survival";
    level = gm->SurvivalLevelSelected;
  } else {
    // Any other mode has no event name, so nothing is sent.
    return;
  }
  // In mode 1 with survival level 2 the part is "21", so a failure is sent as "Level21Failed"
  // under "Mode Survival".
  const std::string L = LevelPart(level);
  switch (kind) {
    case LevelEvent::Start:
      sdk::AnalyticsService::AddProgressionEvent(sdk::ProgressionStatus::Start, mode, "GameplayStartWithLevel" + L);
      break;
    case LevelEvent::Complete:
      sdk::AnalyticsService::AddProgressionEvent(sdk::ProgressionStatus::Complete, mode, "Level" + L + "Completed");
      break;
    case LevelEvent::Fail:
      sdk::AnalyticsService::AddProgressionEvent(sdk::ProgressionStatus::Fail, mode, "Level" + L + "Failed");
      break;
  }
}

void GameAnalyticsManager::GA_GamePlayStart() { SendLevelEvent(LevelEvent::Start); }
void GameAnalyticsManager::GA_LevelComplete() { SendLevelEvent(LevelEvent::Complete); }
void GameAnalyticsManager::GA_LevelFail() { SendLevelEvent(LevelEvent::Fail); }

void GameAnalyticsManager::Fields(hr::FieldList& fields) {
  Component::Fields(fields);
  // The lambda reads _GA when it is called, so a later change of the pointer is seen.
  fields.AddTarget("_GA", [this] { return _GA; });
}

void GameAnalyticsManager::Operations(hr::OpList& ops) {
  ops.Add("GA_FirstLoading", [this] { GA_FirstLoading(); })
      .Add("GA_MainMenu", [this] { GA_MainMenu(); })
      .Add("GA_ModeSelection", [this] { GA_ModeSelection(); })
      .Add("GA_LevelSelection", [this] { GA_LevelSelection(); })
      .Add("GA_CharacterSelection", [this] { GA_CharacterSelection(); })
      .Add("GA_GarageSelection", [this] { GA_GarageSelection(); })
      .Add("GA_GamePlayStart", [this] { GA_GamePlayStart(); })
      .Add("GA_LevelComplete", [this] { GA_LevelComplete(); })
      .Add("GA_LevelFail", [this] { GA_LevelFail(); });
}

HR_REGISTER_TYPE("GameAnalyticsManager",
                 {.statics = [](hr::FieldList& f) { f.Add("instance", GameAnalyticsManager::instance); },
                  .instance = [] { return static_cast<hr::Inspectable*>(GameAnalyticsManager::instance.get()); }});

}  // namespace GameAnalyticsTalvorin
