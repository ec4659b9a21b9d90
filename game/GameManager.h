// The game manager: carries the player's choices (mode, levels, bull) and the loading screen's
// routing flags from scene to scene, changes scenes by name, pauses and resumes game time, and is
// the one place through which screens ask for ads and send their once-only analytics events.
// One per run; a duplicate created by a re-entered scene removes itself.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/GameData.h"

class GameManager : public hr::Component {
  HR_COMPONENT(GameManager)

 public:
  static inline hr::Ref<GameManager> instance;

  std::int32_t GameMode = 0;
  std::int32_t SurvivalLevelSelected = 0;
  std::int32_t AttackLevelSelected = 0;
  std::int32_t BullSelected = 0;
  GameData* GData = &GameData::Shared();

 private:
  bool GamePaused = false;

 public:
  bool ToModeSelection = false;
  bool ToLevelSelection = false;
  bool ToBullSelection = false;
  bool ToGamePlay = false;
  bool TempGameplay = false;

  /// The reward action of the last rewarded request, tied to the screen that stored it.
  struct RewardAction {
    hr::Ref<hr::Component> screen;
    std::string screenType;
    std::function<void()> run;
  };

 private:
  RewardAction RewardedFunc;

 public:
  static constexpr float kPausedTimeScale = 0.0001f;
  static constexpr int kTargetFrameRate = 300;

  void ChangeScene(const std::string& sceneName);

  // Ad hooks: what each screen wants on show.
  void FirstLoadingStart();
  void MainMenuStart();
  void SettingPanelAds();
  void InfoPanelAds();
  void ExitPanelAds();
  void ModeSelectionStart();
  void LevelSelectionStart();
  void LoadingStart();
  void CharacterSelectionStart();
  void GamePlayStart();
  void PauseBigBanner(bool status);
  void LevelCompleteBigBanner();
  void LevelFailBigBanner();
  void HideBanners();
  void ShowInterstitial();

  /// Keeps rewFunc as the action for the next earned reward, then asks for a rewarded video.
  /// The action runs only while screen is still alive.
  void RewardedAd(hr::Component& screen, std::function<void()> rewFunc);
  /// Runs the stored reward action (the ad networks call this when a reward is earned).
  void OnWatchVideoSuccess();

  void isGamePaused(bool status);
  bool gamePaused() const { return GamePaused; }

  // Analytics hooks: one analytics request each.
  void FirstLoadingGA();
  void MainMenuGA();
  void ModeSelectionGA();
  void LevelSelectionGA();
  void GamePlayGA();
  void LevelCompleteGA();
  void LevelFailGA();

  void Awake() override;
  void Start() override;
  void Fields(hr::FieldList& fields) override;
  void Operations(hr::OpList& ops) override;

 private:
  void ShowHideBannerBigBanner(bool banner, bool bigbanner);
};
