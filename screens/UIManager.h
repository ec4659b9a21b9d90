// The in-level interface: objective panel and the start of play, pause and resume, restart, next
// level and main menu, and the end-of-level channel (screens/LevelEnd.h). Gameplay raises OnLevelComplete or
// OnLevelFailedEvent; the first kind reported decides the level, and its panel opens once, 5 s
// (complete) or 3 s (failed) of game time later, turning the level's score and coins into saved
// progress. Reports of the other kind after that are logged and ignored.
#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/time/Routine.h"
#include "engine/ui/EventList.h"
#include "engine/ui/Widgets.h"
#include "game/GameData.h"
#include "screens/LevelEnd.h"
#include "screens/ResultTexts.h"

class UIManager : public LevelEnd {
  HR_COMPONENT(UIManager)

 public:
  hr::Ref<hr::GameObject> ObjectivePannel;
  hr::Ref<hr::GameObject> LevelCompletePannel;
  hr::Ref<hr::GameObject> LevelFailedPannel;
  hr::Ref<hr::GameObject> PausePannel;
  GameData* Gdata = &GameData::Shared();
  hr::Ref<hr::Text> LevelFailedCointxt;
  hr::Ref<hr::Text> LevelCompleteCointxt;
  hr::Ref<hr::GameObject> Kills;

 private:
  bool AlreadyFailed = false;
  bool AlreadyWon = false;

 public:
  /// Set together with LevelEnd::Instance, by the first interface of the scene.
  static inline hr::Ref<UIManager> Instance;

 private:
  std::int32_t temp = 0;

 public:
  // What the result panels say beyond the coins; each line is optional.
  hr::Ref<hr::Text> LevelCompleteLevelTxt;
  hr::Ref<hr::Text> LevelCompleteOutcomeTxt;
  hr::Ref<hr::Text> LevelCompleteScoreTxt;
  hr::Ref<hr::Text> LevelCompleteLevelCoinsTxt;
  hr::Ref<hr::Text> LevelFailedLevelTxt;
  hr::Ref<hr::Text> LevelFailedReasonTxt;
  hr::Ref<hr::Text> LevelFailedOutcomeTxt;
  hr::Ref<hr::Text> LevelFailedScoreTxt;

  /// Why the level was lost, as seen at the first failure report.
  screens::FailCause failCause() const { return failCause_; }

 public:
  static constexpr float kCompleteDelay = 5.0f;
  static constexpr float kFailedDelay = 3.0f;
  /// The object of the on-foot kit's interface that survives scene changes.
  static constexpr const char* kKitInterfaceName = "Inventory_Shooter_Mobile(Clone)";

  void OnObjectivePannelShow();
  void ObjectPannelOKBtnClick();
  void OnGamePausePannelShow();
  void OnGameResume();
  void OnMainMenuButtonClick();
  void OnRestartLevel();
  void OnNextLevel();
  void OnLevelCompletePannelShow();
  void OnLevelFailedPannelShow();
  void Hit();
  void AddScore();

  /// In play with nothing over it: no result panel up, not paused already. The pause button,
  /// Escape and losing focus all ask this first.
  bool CanPause() const;

  std::int32_t lastAwardedCoins() const { return temp; }
  bool levelWon() const { return AlreadyWon; }
  bool levelFailed() const { return AlreadyFailed; }

  void Awake() override;
  void Start() override;
  /// Escape (or a gamepad's Start) pauses, and on the pause panel resumes.
  void Update() override;
  /// Losing focus in play opens the pause panel, as the pause button does; once only.
  void OnApplicationFocus(bool focused) override;
  void OnDestroy() override;
  void Fields(hr::FieldList& fields) override;
  void Operations(hr::OpList& ops) override;

 private:
  /// Clicks the named button if it can be clicked now; false otherwise.
  static bool ClickIfOpen(const char* name);
  void CalculateScore();
  void CalculateCoins();
  hr::Routine DelayInLevelComplete();
  hr::Routine DelayInLevelFailed();
  void SetInterfaceCanvas(bool enabled);
  /// Switches the sound on or off at once; cancels a switch-off still waiting for its effect.
  void SetSounds(bool enabled);
  /// Music off now, the effect of `seconds` heard out, then the sound off, unless it is
  /// switched on again first.
  void SoundsOffAfter(float seconds);
  hr::Routine SoundsOffLater(float seconds, std::uint32_t ticket);
  std::uint32_t soundTicket_ = 0;
  /// Notes the time, health and cause of the first end report of either kind.
  void NoteEnd(bool failed);
  screens::ResultFacts Facts() const;

  double playStart_ = 0;
  double playEnd_ = -1;
  float healthAtEnd_ = 0;
  screens::FailCause failCause_ = screens::FailCause::None;
};
