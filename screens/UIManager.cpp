/*
 * Turns clicks, key presses and end-of-level events into changes of panels, sound, pause state and
 * saved progress. Start attaches a listener to each end event; it records the end in NoteEnd at
 * once and starts a delayed routine, which later opens the result panel and fills it from Facts.
 * AlreadyWon and AlreadyFailed let one outcome through, and soundTicket_ lets a newer sound change
 * overrule a switch-off still waiting. The game manager and the level handler are looked up at
 * each use and may be missing, in which case the steps that need them are skipped.
 */
#include "screens/UIManager.h"

#include "engine/input/Input.h"
#include "engine/ui/Widgets.h"

#include "engine/core/Random.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "game/GameManager.h"
#include "game/PersistentDataManager.h"
#include "gameplay/BullMovement.h"
#include "gameplay/EngineLinks.h"
#include "gameplay/GamePlayHandler.h"
#include "gameplay/HitAndFinish.h"
#include "gameplay/GameplayRules.h"
#include "gameplay/LevelData.h"
#include "gameplay/ObjectiveHandler.h"

namespace {

GameManager* Manager() { return GameManager::instance.get(); }

void Activate(const hr::Ref<hr::GameObject>& g, bool active) {
  if (g) g->SetActive(active);
}

const FinishPoint* FinishOf(const GamePlayHandler* level) {
  return level != nullptr && level->Marker ? level->Marker->GetComponent<FinishPoint>() : nullptr;
}

void SetText(const hr::Ref<hr::Text>& label, const std::string& text) {
  if (label) label->text = text;
}

void SaveProgress() {
  if (PersistentDataManager* store = PersistentDataManager::instance.get()) store->SaveGameData();
  else hr::Log::Warning("ui: no save store; the progress stays in memory until the next save");
}

}  // namespace

void UIManager::Awake() {
  if (Instance) return;
  Instance = this;
  LevelEnd::Instance = this;
}

void UIManager::OnDestroy() {
  // A duplicate that never took the pointers must not clear them while the first interface still
  // uses them.
  if (Instance.get() != this) return;
  Instance.Reset();
  LevelEnd::Instance.Reset();
}

void UIManager::Start() {
  OnObjectivePannelShow();
  GameManager* gm = Manager();
  // In any other mode, or without a manager, Kills keeps the state the scene gave it.
  if (gm != nullptr && gm->GameMode == gameplay::kAttack) Activate(Kills, true);
  else if (gm != nullptr && gm->GameMode == gameplay::kSurvival) Activate(Kills, false);
  // The end is noted in the listener itself, not in the routine: with play started at 5.0 s and a
  // report at 46.2 s, the panel shows 41.2 s although it opens at 51.2 s.
  OnLevelComplete.AddListener([this] {
    NoteEnd(false);
    StartRoutine(DelayInLevelComplete());
  });
  OnLevelFailedEvent.AddListener([this] {
    NoteEnd(true);
    StartRoutine(DelayInLevelFailed());
  });
}

void UIManager::NoteEnd(bool failed) {
  // A negative playEnd_ means no end has been reported; later reports of either kind leave the
  // first time and health in place.
  if (playEnd_ < 0) {
    playEnd_ = hr::Time::time;
    healthAtEnd_ = gameplay::SharedPlayerHealth();
  }
  // A cause once found stays, but a further failure report may still supply one while it is None.
  if (!failed || failCause_ != screens::FailCause::None) return;
  // Each reporter changes its state before it reports, so the state tells which one spoke.
  const GameManager* gm = Manager();
  // Survival knows a single cause, so it returns before the Attack checks even when health is
  // above 0 and the cause stays None.
  if (gm != nullptr && gm->GameMode == gameplay::kSurvival) {
    if (gameplay::SharedPlayerHealth() <= 0.0f) failCause_ = screens::FailCause::Caught;
    return;
  }
  // Tested before the escapes, so a downed bull is the reason given when both conditions hold.
  const BullMovement* bull = BullMovement::instance.get();
  if (bull != nullptr && bull->BullDeath) {
    failCause_ = screens::FailCause::BullDown;
    return;
  }
  GamePlayHandler* level = GamePlayHandler::instance.get();
  const FinishPoint* finish = FinishOf(level);
  const GameLevels* attack =
      level != nullptr && gm != nullptr ? level->Level(gameplay::kAttack, gm->AttackLevelSelected) : nullptr;
  // The limit comes from the selected Attack level; if any piece is missing the cause stays None
  // and the reason line is empty.
  if (finish != nullptr && attack != nullptr &&
      gameplay::TooManyEscaped(finish->crowdCounter(), attack->CrowdRelaxtion))
    failCause_ = screens::FailCause::Escaped;
}

screens::ResultFacts UIManager::Facts() const {
  screens::ResultFacts f;
  const GameManager* gm = Manager();
  GamePlayHandler* level = GamePlayHandler::instance.get();
  f.mode = gm != nullptr ? gm->GameMode : -1;
  f.level = gm == nullptr ? 0 : f.mode == gameplay::kAttack ? gm->AttackLevelSelected : gm->SurvivalLevelSelected;
  if (level != nullptr) {
    f.kills = level->CrowdDeadCounter;
    f.score = level->Score;
    f.levelCoins = level->Coins;
    if (const GameLevels* l = gm != nullptr ? level->Level(gameplay::kAttack, gm->AttackLevelSelected) : nullptr)
      f.killTarget = l->NoOfEnemiesToKill;
  }
  // Before any end report these two values are live; afterwards they are the ones NoteEnd kept.
  f.seconds = (playEnd_ >= 0 ? playEnd_ : hr::Time::time) - playStart_;
  f.health = playEnd_ >= 0 ? healthAtEnd_ : gameplay::SharedPlayerHealth();
  f.cause = failCause_;
  if (const FinishPoint* finish = FinishOf(level)) f.escaped = finish->crowdCounter();
  return f;
}

void UIManager::OnObjectivePannelShow() {
  // Opened before the checks, so the panel appears even when no objective text can be written.
  Activate(ObjectivePannel, true);
  GameManager* gm = Manager();
  GamePlayHandler* level = GamePlayHandler::instance.get();
  ObjectiveHandler* writer = ObjectiveHandler::Instance.get();
  if (gm == nullptr || level == nullptr || writer == nullptr) return;
  const int index = gm->GameMode == gameplay::kAttack ? gm->AttackLevelSelected : gm->SurvivalLevelSelected;
  if (gm->GameMode != gameplay::kAttack && gm->GameMode != gameplay::kSurvival) return;
  if (GameLevels* l = level->Level(gm->GameMode, index)) writer->WriteText(l->objective);
}

void UIManager::ObjectPannelOKBtnClick() {
  const std::string mode = std::to_string(Manager() ? Manager()->GameMode : -1);
  hr::Log::Info("GameMode1  " + mode);
  hr::Log::Info("GameMode2  " + mode);
  Activate(ObjectivePannel, false);
  // Play time counts from this click, so time spent reading the objective is left out of the
  // result.
  playStart_ = hr::Time::time;
  hr::Log::Info("GameMode3  " + mode);
  if (GamePlayHandler* level = GamePlayHandler::instance.get()) level->LevelStart();
  hr::Log::Info("GameMode4  " + mode);
  SetSounds(true);
  gameplay::PlayButtonClip();
}

// For mobileControls and BullUI only the Canvas component is switched; the objects stay active.
void UIManager::SetInterfaceCanvas(bool enabled) {
  GameManager* gm = Manager();
  GamePlayHandler* level = GamePlayHandler::instance.get();
  if (gm == nullptr || level == nullptr) return;
  if (gm->GameMode == gameplay::kSurvival) {
    if (level->vUI) level->vUI->SetEnabled(enabled);
    // The runner's stick has a canvas of its own: it would show under a panel and the big banner.
    if (level->mobileControls)
      if (auto* canvas = level->mobileControls->GetComponent<hr::Canvas>()) canvas->SetEnabled(enabled);
  } else if (gm->GameMode == gameplay::kAttack) {
    if (level->BullUI)
      if (auto* canvas = level->BullUI->GetComponent<hr::Canvas>()) canvas->SetEnabled(enabled);
  }
}

void UIManager::SetSounds(bool enabled) {
  ++soundTicket_;
  gameplay::SetSoundsEnabled(enabled);
}

void UIManager::SoundsOffAfter(float seconds) {
  const std::uint32_t ticket = ++soundTicket_;
  if (seconds <= 0) {
    gameplay::SetSoundsEnabled(false);
    return;
  }
  gameplay::SetMusicOffEffectsSounding();
  StartRoutine(SoundsOffLater(seconds, ticket));
}

hr::Routine UIManager::SoundsOffLater(float seconds, std::uint32_t ticket) {
  // Real time: the pause panel and the failed panel stop the game clock.
  co_await hr::WaitRealtime{seconds};
  // Example: the OK click makes the ticket 1, pausing makes it 2 and starts this wait, resuming
  // makes it 3; the routine wakes holding 2 and leaves the sound on.
  if (ticket == soundTicket_) gameplay::SetSoundsEnabled(false);
}

void UIManager::OnGamePausePannelShow() {
  // The click is started first, because its returned length sets how long the effects stay
  // audible.
  SoundsOffAfter(gameplay::PlayButtonClip());
  Activate(PausePannel, true);
  SetInterfaceCanvas(false);
  if (GameManager* gm = Manager()) {
    gm->isGamePaused(true);
    gm->PauseBigBanner(true);
    gm->ShowInterstitial();
  }
}

bool UIManager::ClickIfOpen(const char* name) {
  // The button is looked up by name and clicked, so a key press runs the same listeners as a tap
  // and obeys the button's own clickable state.
  hr::GameObject* g = hr::GameObject::Find(name);
  hr::Button* b = g ? g->GetComponent<hr::Button>() : nullptr;
  return b != nullptr && b->Click();
}

bool UIManager::CanPause() const {
  auto up = [](const hr::Ref<hr::GameObject>& panel) { return panel && panel->activeInHierarchy(); };
  if (up(LevelCompletePannel) || up(LevelFailedPannel) || up(PausePannel)) return false;
  const GameManager* gm = GameManager::instance.get();
  return gm == nullptr || !gm->gamePaused();
}

void UIManager::Update() {
  if (!hr::Input::GetKeyDown("escape")) return;
  // The pause button is clickable only in play; Resume only on the open pause panel.
  if (PausePannel && PausePannel->activeInHierarchy()) {
    // The branches exclude each other, so the press that opens the panel cannot also close it.
    ClickIfOpen("Resume");
  } else if (CanPause()) {
    ClickIfOpen("PauseButton");
  }
}

void UIManager::OnApplicationFocus(bool focused) {
  // Every pause asks for an interstitial: a second one while paused would only stack more ads.
  if (!focused && CanPause()) ClickIfOpen("PauseButton");
}

void UIManager::OnGameResume() {
  // Comes first to outdate a switch-off still waiting from the pause, and so that the click below
  // is heard.
  SetSounds(true);
  if (GameManager* gm = Manager()) gm->isGamePaused(false);
  Activate(PausePannel, false);
  SetInterfaceCanvas(true);
  gameplay::PlayButtonClip();
  if (GameManager* gm = Manager()) gm->PauseBigBanner(false);
}

void UIManager::OnMainMenuButtonClick() {
  SetSounds(true);
  // This object outlives scene changes and would otherwise stay on over the main menu.
  if (hr::GameObject* kit = hr::GameObject::Find(kKitInterfaceName)) hr::GameObject::Destroy(kit);
  GameManager* gm = Manager();
  if (gm != nullptr) {
    gm->ChangeScene("MainMenu");
    gm->isGamePaused(false);
  }
  gameplay::PlayButtonClip();
  if (gm != nullptr) gm->ShowInterstitial();
}

void UIManager::OnRestartLevel() {
  // Sound back on before the level starts again, so that its music starts with it.
  SetSounds(true);
  if (GameManager* gm = Manager()) {
    gm->ChangeScene("GamePlay");
    gm->isGamePaused(false);
  }
  gameplay::PlayButtonClip();
}

void UIManager::OnNextLevel() {
  GameManager* gm = Manager();
  if (gm == nullptr) return;
  SetSounds(true);
  // Points into the manager's own selection, so writing through it changes the level the next
  // scene is to play. An unknown mode gives null: no scene is changed, though the pause is still
  // lifted.
  std::int32_t* index = gm->GameMode == gameplay::kAttack     ? &gm->AttackLevelSelected
                        : gm->GameMode == gameplay::kSurvival ? &gm->SurvivalLevelSelected
                                                              : nullptr;
  if (index != nullptr) {
    // With levels left, index 3 becomes 4 and the play scene loads again; after the last one the
    // index is held at the end of the range and the selection screen opens.
    if (auto next = gameplay::NextLevel(*index)) {
      *index = *next;
      gm->ChangeScene("GamePlay");
    } else {
      *index = gameplay::kLevelsPerMode - 1;
      gm->ChangeScene("LevelSelection");
    }
  }
  gm->isGamePaused(false);
}

hr::Routine UIManager::DelayInLevelComplete() {
  if (AlreadyWon) co_return;
  if (AlreadyFailed) {
    hr::Log::Info("ui: the level has already failed; the completion report is ignored");
    co_return;
  }
  // Set before the wait, so a second completion report during the 5 s ends at the first test and
  // the panel opens once.
  AlreadyWon = true;
  co_await hr::WaitForSeconds{kCompleteDelay};
  OnLevelCompletePannelShow();
}

hr::Routine UIManager::DelayInLevelFailed() {
  if (AlreadyFailed) co_return;
  if (AlreadyWon) {
    hr::Log::Info("ui: the level is already won; the failure report is ignored");
    co_return;
  }
  AlreadyFailed = true;
  // Game time: pausing during the wait holds the panel back until play resumes.
  co_await hr::WaitForSeconds{kFailedDelay};
  OnLevelFailedPannelShow();
}

void UIManager::CalculateScore() {
  if (GamePlayHandler* level = GamePlayHandler::instance.get())
    Gdata->TotalScores = gameplay::SaturatingAdd(Gdata->TotalScores, level->Score);
}

// Called on a win only: a lost level banks its score and a random award, but not the level's own
// Coins.
void UIManager::CalculateCoins() {
  if (GamePlayHandler* level = GamePlayHandler::instance.get())
    Gdata->Coins = gameplay::SaturatingAdd(Gdata->Coins, level->Coins);
}

// Every call pays score, coins and bonus again, so it relies on AlreadyWon letting the routine
// through once.
void UIManager::OnLevelCompletePannelShow() {
  const float sting = gameplay::PlayLevelSuccessClip();
  CalculateScore();
  CalculateCoins();
  // The upper bound is never drawn; temp keeps the award for the label and lastAwardedCoins.
  temp = hr::Random::Range(gameplay::kCompleteBonusCoins.minInclusive, gameplay::kCompleteBonusCoins.maxExclusive);
  if (LevelCompleteCointxt) LevelCompleteCointxt->text = std::to_string(temp);
  Gdata->Coins = gameplay::SaturatingAdd(Gdata->Coins, temp);
  const screens::ResultFacts facts = Facts();
  SetText(LevelCompleteLevelTxt, screens::LevelLine(facts));
  SetText(LevelCompleteOutcomeTxt, screens::OutcomeLine(facts));
  SetText(LevelCompleteScoreTxt, screens::ScoreLine(facts));
  SetText(LevelCompleteLevelCoinsTxt, screens::LevelCoinsLine(facts));
  Activate(LevelCompletePannel, true);
  SetInterfaceCanvas(false);
  GameManager* gm = Manager();
  if (gm != nullptr) {
    // Must come before SaveProgress, or the newly completed level would be absent from the saved
    // record.
    if (gm->GameMode == gameplay::kSurvival)
      Gdata->SurvivalLevelCompleted =
          gameplay::CompletedAfterWin(Gdata->SurvivalLevelCompleted, gm->SurvivalLevelSelected, gm->TempGameplay);
    else if (gm->GameMode == gameplay::kAttack)
      Gdata->AttackLevelCompleted =
          gameplay::CompletedAfterWin(Gdata->AttackLevelCompleted, gm->AttackLevelSelected, gm->TempGameplay);
  }
  SaveProgress();
  SoundsOffAfter(sting);
  if (gm != nullptr) {
    gm->LevelCompleteGA();
    gm->ShowInterstitial();
    gm->LevelCompleteBigBanner();
  }
}

void UIManager::OnLevelFailedPannelShow() {
  const float sting = gameplay::PlayLevelFailedClip();
  GameManager* gm = Manager();
  // The clock stops here, not at the report, because DelayInLevelFailed waits in game time and
  // would not finish while paused.
  if (gm != nullptr) gm->isGamePaused(true);
  CalculateScore();
  GamePlayHandler* level = GamePlayHandler::instance.get();
  if (level != nullptr && level->GamePlayUI)
    if (hr::Transform* first = level->GamePlayUI->transform().GetChild(0)) first->gameObject().SetActive(false);
  SetInterfaceCanvas(false);
  if (gm != nullptr && gm->GameMode == gameplay::kAttack && level != nullptr) Activate(level->BullUI, false);
  Activate(LevelFailedPannel, true);
  temp = hr::Random::Range(gameplay::kFailedCoins.minInclusive, gameplay::kFailedCoins.maxExclusive);
  if (LevelFailedCointxt) LevelFailedCointxt->text = std::to_string(temp);
  Gdata->Coins = gameplay::SaturatingAdd(Gdata->Coins, temp);
  const screens::ResultFacts facts = Facts();
  SetText(LevelFailedLevelTxt, screens::LevelLine(facts));
  // With no known cause this writes an empty string, which clears whatever text the scene left in
  // the label.
  SetText(LevelFailedReasonTxt, screens::FailReasonLine(facts));
  SetText(LevelFailedOutcomeTxt, screens::OutcomeLine(facts));
  SetText(LevelFailedScoreTxt, screens::ScoreLine(facts));
  SaveProgress();
  SoundsOffAfter(sting);
  if (gm != nullptr) {
    gm->LevelFailGA();
    gm->ShowInterstitial();
    gm->LevelFailBigBanner();
  }
}

void UIManager::Hit() {
  if (BullMovement* bull = BullMovement::instance.get()) bull->Hit();
}

// Goes straight to the running total, bypassing the level's Score, so the score line of the result
// panel does not include these 10.
void UIManager::AddScore() { Gdata->TotalScores = gameplay::SaturatingAdd(Gdata->TotalScores, 10); }

void UIManager::Fields(hr::FieldList& f) {
  Component::Fields(f);
  f.Add("ObjectivePannel", ObjectivePannel)
      .Add("LevelCompletePannel", LevelCompletePannel)
      .Add("LevelFailedPannel", LevelFailedPannel)
      .Add("PausePannel", PausePannel)
      .AddTarget("Gdata", [this] { return Gdata; })
      .Add("LevelFailedCointxt", LevelFailedCointxt)
      .Add("LevelCompleteCointxt", LevelCompleteCointxt)
      .Add("Kills", Kills)
      .Add("KillsTxt", KillsTxt)
      .AddComputed("OnLevelComplete", [this] { return hr::Json(OnLevelComplete.Count()); })
      .AddComputed("OnLevelFailedEvent", [this] { return hr::Json(OnLevelFailedEvent.Count()); })
      .AddReadOnly("AlreadyFailed", AlreadyFailed)
      .AddReadOnly("AlreadyWon", AlreadyWon)
      .AddReadOnly("temp", temp)
      .Add("LevelCompleteLevelTxt", LevelCompleteLevelTxt)
      .Add("LevelCompleteOutcomeTxt", LevelCompleteOutcomeTxt)
      .Add("LevelCompleteScoreTxt", LevelCompleteScoreTxt)
      .Add("LevelCompleteLevelCoinsTxt", LevelCompleteLevelCoinsTxt)
      .Add("LevelFailedLevelTxt", LevelFailedLevelTxt)
      .Add("LevelFailedReasonTxt", LevelFailedReasonTxt)
      .Add("LevelFailedOutcomeTxt", LevelFailedOutcomeTxt)
      .Add("LevelFailedScoreTxt", LevelFailedScoreTxt);
}

// The last two raise the real events, so an outcome triggered here passes through the same
// listeners, delays and guards as one from gameplay.
void UIManager::Operations(hr::OpList& ops) {
  ops.Add("OnObjectivePannelShow", [this] { OnObjectivePannelShow(); })
      .Add("ObjectPannelOKBtnClick", [this] { ObjectPannelOKBtnClick(); })
      .Add("OnGamePausePannelShow", [this] { OnGamePausePannelShow(); })
      .Add("OnGameResume", [this] { OnGameResume(); })
      .Add("OnMainMenuButtonClick", [this] { OnMainMenuButtonClick(); })
      .Add("OnRestartLevel", [this] { OnRestartLevel(); })
      .Add("OnNextLevel", [this] { OnNextLevel(); })
      .Add("Hit", [this] { Hit(); })
      .Add("AddScore", [this] { AddScore(); })
      .Add("OnLevelComplete", [this] { OnLevelComplete.Invoke(); })
      .Add("OnLevelFailedEvent", [this] { OnLevelFailedEvent.Invoke(); });
}

HR_REGISTER_TYPE("UIManager", {.statics = [](hr::FieldList& f) { f.Add("Instance", UIManager::Instance); },
                               .instance = [] { return static_cast<hr::Inspectable*>(UIManager::Instance.get()); }});
