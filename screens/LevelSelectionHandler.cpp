/*
 * Turns the mode and the completed counts held by the game manager into a panel of open and locked
 * level buttons, then turns a press into a stored level and a routing flag for the loading screen.
 * ShowLevels runs once per instance, from Awake or else from Start, and picks the unlock pass by
 * mode. Direct choices and finished reward videos both end in StartLevel; the video path first
 * raises TempGameplay, which the next ShowLevels clears.
 */
#include "screens/LevelSelectionHandler.h"

#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "screens/MenuSounds.h"
#include "screens/ScreenServices.h"

namespace {
constexpr std::string_view kLevelScreen = "level selection";
constexpr int kAttack = 0;
constexpr int kSurvival = 1;

// The lists may differ in length and a slot may be empty; both cases are passed over, so a level
// without a lock or watch button has nothing to hide.
void HideObjectOf(const std::vector<hr::Ref<hr::Button>>& list, std::size_t i) {
  if (i < list.size())
    if (hr::Button* b = list[i].get()) b->gameObject().SetActive(false);
}
}  // namespace

void LevelSelectionHandler::Awake() {
  // The first instance to wake takes the slot; a later one leaves it alone while that reference is
  // still set.
  if (!instance) instance = this;
  // Built with its lists set before it woke: the levels are ready to press in the scene's first
  // frame, not one frame later.
  if (!LevelPanel.empty()) ShowLevels();
}

void LevelSelectionHandler::Start() {
  // Covers the case where LevelPanel was still empty in Awake.
  if (!levelsShown_) ShowLevels();
  // The choosing of a level has its own theme; it carries on into bull selection.
  MenuSounds::LevelSelectionMusic();
  ScreenServices::WithGameManager(kLevelScreen, [](GameManager& gm) {
    gm.LevelSelectionGA();
    gm.LevelSelectionStart();
  });
}

void LevelSelectionHandler::Update() {
  if (hr::Input::GetKeyDown("escape")) Back();
}

void LevelSelectionHandler::ShowLevels() {
  // Set outside the callback, so Start does not try again even if the pass in Awake found no
  // manager.
  levelsShown_ = true;
  ScreenServices::WithGameManager(kLevelScreen, [this](GameManager& gm) {
    gm.TempGameplay = false;
    const std::int32_t mode = gm.GameMode;
    // With two panels, modes 0 and 1 pass, while 2 or -1 is logged and shows none.
    if (mode >= 0 && static_cast<std::size_t>(mode) < LevelPanel.size()) {
      if (hr::GameObject* panel = LevelPanel[static_cast<std::size_t>(mode)].get()) panel->SetActive(true);
    } else {
      hr::Log::Error("screens: level selection has no panel for game mode " + std::to_string(mode));
    }
    if (mode == kSurvival) SurvivalModeUnlock();
    else if (mode == kAttack) AttackModeUnlock();
  });
}

// This pass opens and never closes: levels above the count keep the state the scene gave them.
// With completed = 2, levels 0, 1 and 2 become pressable and lose their locks; with 0 only the
// first does; a negative count opens none.
void LevelSelectionHandler::Unlock(std::int32_t completed, const std::vector<hr::Ref<hr::Button>>& levels,
                                   const std::vector<hr::Ref<hr::Button>>& locks,
                                   const std::vector<hr::Ref<hr::Button>>* watches) {
  // Compared in 64 bits: a saved count may be anything an int32 holds.
  for (std::size_t j = 0; j < levels.size(); ++j) {
    // The comparison must be signed as well as wide: taken as unsigned, a count of -1 would be
    // huge and open every level.
    if (static_cast<std::int64_t>(j) > static_cast<std::int64_t>(completed)) continue;
    if (hr::Button* b = levels[j].get()) b->interactable = true;
    HideObjectOf(locks, j);
    if (watches) HideObjectOf(*watches, j);
  }
}

void LevelSelectionHandler::AttackModeUnlock() {
  GameManager* gm = GameManager::instance.get();
  if (!gm || !gm->GData) return;
  Unlock(gm->GData->AttackLevelCompleted, AttackBtns, AttackLockBTn, &WatchBtn);
}

void LevelSelectionHandler::SurvivalModeUnlock() {
  GameManager* gm = GameManager::instance.get();
  if (!gm || !gm->GData) return;
  // Survival has no watch list to pass; WatchBtn goes with the Attack lists alone.
  Unlock(gm->GData->SurvivalLevelCompleted, SurvivalBtns, SurvivalLockBTn, nullptr);
}

namespace {
// The level start indexes the catalogue with this number.
bool KnownLevel(int level) {
  if (level >= 0 && level < LevelSelectionHandler::kLevelCount) return true;
  hr::Log::Error("screens: there is no level " + std::to_string(level) + "; the choice is ignored");
  return false;
}
}  // namespace

// Checks the range but does not ask whether the level is earned, which is what lets the video path
// start a locked one.
void LevelSelectionHandler::StartLevel(int mode, int level) {
  if (!KnownLevel(level)) return;
  MenuSounds::Click();
  ScreenServices::WithGameManager(kLevelScreen, [&](GameManager& gm) {
    if (mode == kAttack) {
      gm.AttackLevelSelected = level;
      // Attack goes by way of bull selection, while Survival heads straight for gameplay.
      gm.ToBullSelection = true;
    } else {
      gm.SurvivalLevelSelected = level;
      gm.ToGamePlay = true;
    }
    gm.ChangeScene("Loading");
    gm.ShowInterstitial();
  });
}

void LevelSelectionHandler::AttackModeSelected(int level) { StartLevel(kAttack, level); }

void LevelSelectionHandler::SurvivalModeSelected(int level) { StartLevel(kSurvival, level); }

void LevelSelectionHandler::WatchVideo(int levelindex) {
  if (!KnownLevel(levelindex)) return;
  // Kept in a member because the reward callback takes no argument; a second request before it
  // runs replaces the level.
  WatchSelectedLevel = levelindex;
  ScreenServices::WithGameManager(kLevelScreen,
                                  [this](GameManager& gm) { gm.RewardedAd(*this, [this] { OnWatchVideoSuccess(); }); });
}

void LevelSelectionHandler::OnWatchVideoSuccess() {
  GameManager* gm = GameManager::instance.get();
  // Checked first: a level that cannot start must not leave the play-once flag behind.
  if (!gm || !KnownLevel(WatchSelectedLevel)) return;
  gm->TempGameplay = true;
  // Here a mode other than Attack counts as Survival, whereas ShowLevels tests for both by number.
  if (gm->GameMode != kAttack) SurvivalModeSelected(WatchSelectedLevel);
  else AttackModeSelected(WatchSelectedLevel);
}

void LevelSelectionHandler::Back() {
  MenuSounds::Click();
  ScreenServices::WithGameManager(kLevelScreen, [](GameManager& gm) { gm.ChangeScene("ModeSelection"); });
}

void LevelSelectionHandler::Fields(hr::FieldList& fields) {
  Component::Fields(fields);
  fields.Add("LevelPanel", LevelPanel)
      .Add("AttackBtns", AttackBtns)
      .Add("AttackLockBTn", AttackLockBTn)
      .Add("SurvivalBtns", SurvivalBtns)
      .Add("SurvivalLockBTn", SurvivalLockBTn)
      .Add("WatchBtn", WatchBtn)
      .Add("WatchSelectedLevel", WatchSelectedLevel);
}

void LevelSelectionHandler::Operations(hr::OpList& ops) {
  ops.Add("AttackModeSelected", [this](int level) { AttackModeSelected(level); })
      .Add("SurvivalModeSelected", [this](int level) { SurvivalModeSelected(level); })
      .Add("WatchVideo", [this](int levelindex) { WatchVideo(levelindex); })
      .Add("OnWatchVideoSuccess", [this] { OnWatchVideoSuccess(); })
      .Add("Back", [this] { Back(); });
}

HR_REGISTER_TYPE("LevelSelectionHandler",
                 {.statics = [](hr::FieldList& f) { f.Add("instance", LevelSelectionHandler::instance); },
                  .instance = [] { return static_cast<hr::Inspectable*>(LevelSelectionHandler::instance.get()); }});
