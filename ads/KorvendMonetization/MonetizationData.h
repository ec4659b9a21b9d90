// The ads configuration record: network choices per format and the on/off switches, filled from
// the downloaded configuration document. Plain data; depends on nothing else of the game.
// Network codes: 0 the video network, 1 the banner network, 2 to 6 no network.
#pragma once

#include <cstdint>

namespace KorvendMonetization {

struct MonetizationData {
  bool isTesting = false;

  // Priority Interstitial
  std::int32_t PI1 = 0, PI2 = 0, PI3 = 0, PI4 = 0, PI5 = 0, PI6 = 0, PI7 = 0;
  // Priority Banner
  std::int32_t PB1 = 0, PB2 = 0, PB3 = 0, PB4 = 0, PB5 = 0, PB6 = 0;
  // Priority Rewarded
  std::int32_t PR1 = 0, PR2 = 0, PR3 = 0, PR4 = 0, PR5 = 0, PR6 = 0, PR7 = 0;
  // Priority BigBanner
  std::int32_t PBB1 = 0, PBB2 = 0, PBB3 = 0, PBB4 = 0, PBB5 = 0, PBB6 = 0;

  // Interstitial Checks
  bool PlayBtnInt = false, LevelBtnInt = false, CompleteInt = false, FailInt = false, PauseBtnInt = false,
       HomeBtnInt = false, ExitBtnInt = false;

  // Banner Checks
  bool FirstSceneB = false, MainMenuB = false, SettingB = false, InfoB = false, ExitB = false, LoadingB = false,
       LevelSelectionB = false, ModeSelectionB = false, CharacterSelectionB = false, GarageSelectionB = false,
       GamePlayB = false, PauseB = false, CompleteB = false, FailB = false, WatchVideoB = false, OtherSceneB = false;

  // Rewarded Check
  bool RewardedVideo = false;
  // AppOpen Check
  bool AppOpen = false;

  // BigBannerChecks (no main-menu and no gameplay switch)
  bool FirstSceneBB = false, SettingBB = false, InfoBB = false, ExitBB = false, LoadingBB = false,
       LevelSelectionBB = false, ModeSelectionBB = false, CharacterSelectionBB = false, GarageSelectionBB = false,
       PauseBB = false, CompleteBB = false, FailBB = false, WatchVideoBB = false, OtherSceneBB = false;
};

}  // namespace KorvendMonetization
