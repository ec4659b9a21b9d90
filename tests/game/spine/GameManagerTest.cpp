/*
 * Exercises GameManager across scene changes, its pause, and the requests it passes on to an ads
 * service. A test starts the manager in a SpineWorld, and where ads matter FakeAds takes the
 * service's place and records what it is asked. Scene changes and destruction need a frame to take
 * effect, so tests run frames before they look at the outcome. Rewards come in two steps:
 * RewardedAd stores a screen with its action and asks for a video, then the test itself calls
 * OnWatchVideoSuccess to play the earned reward.
 */
#include "game/GameManager.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/GameObject.h"
#include "game/spine/FakeAds.h"
#include "game/spine/SpineWorld.h"

namespace {

using spinetest::FakeAds;
using spinetest::HasLog;
using spinetest::SpineWorld;
using Calls = std::vector<std::string>;

// The frame lets the component start up, so the instance pointer and the frame rate are set when
// the reference is handed back.
GameManager& StartManager(SpineWorld& w) {
  auto& gm = hr::GameObject::Create("GameManager").AddComponent<GameManager>();
  w.Frames(1);
  return gm;
}

// A screen that stores reward actions.
class RewardScreen : public hr::Component {
  HR_COMPONENT(RewardScreen)
};

TEST(GameManager, AsksForThreeHundredFramesASecondAndSurvivesSceneChanges) {
  SpineWorld w;
  auto& gm = StartManager(w);
  EXPECT_EQ(hr::Time::targetFrameRate, 300);
  EXPECT_EQ(GameManager::instance.get(), &gm);
  gm.ChangeScene("MainMenu");
  EXPECT_EQ(hr::SceneManager::GetActiveScene().name, "") << "the scene changes at the end of the frame";
  w.Frames(1);
  EXPECT_EQ(hr::SceneManager::GetActiveScene().name, "MainMenu");
  EXPECT_EQ(GameManager::instance.get(), &gm);
}

TEST(GameManager, ADuplicateInAReenteredSceneKeepsTheFirstWithItsChoices) {
  SpineWorld w;
  // The scene creates its own GameManager, so loading it a second time produces the duplicate
  // while the first one is still alive.
  hr::SceneManager::Register("Again", [] { hr::GameObject::Create("GameManager").AddComponent<GameManager>(); });
  hr::SceneManager::LoadScene("Again");
  w.Frames(1);
  GameManager* first = GameManager::instance.get();
  ASSERT_NE(first, nullptr);
  // Values that differ from what a new manager would be expected to hold, so that a replacement or
  // a reset of the first would show below.
  first->GameMode = 1;
  first->SurvivalLevelSelected = 6;
  first->ToGamePlay = true;
  hr::SceneManager::LoadScene("Again");
  // The load happens at the end of the first frame, so the duplicate needs a second one to come up
  // and be gone before the managers are counted.
  w.Frames(2);
  EXPECT_EQ(GameManager::instance.get(), first);
  EXPECT_EQ(hr::FindObjectsOfType<GameManager>().size(), 1u);
  EXPECT_EQ(first->GameMode, 1);
  EXPECT_EQ(first->SurvivalLevelSelected, 6);
  EXPECT_TRUE(first->ToGamePlay);
}

TEST(GameManager, PauseSlowsGameTimeTenThousandfoldAndResumeRestoresIt) {
  SpineWorld w;
  auto& gm = StartManager(w);
  gm.isGamePaused(true);
  EXPECT_FLOAT_EQ(hr::Time::timeScale, 0.0001f);
  EXPECT_EQ(hr::InspectToJson(gm)["GamePaused"], true);
  const double before = hr::Time::time;
  w.Frames(300);  // one second of real time
  // At 300 frames a second, 300 frames are one real second, and 1 s * 0.0001 gives 0.0001 s of
  // game time. The tolerance is a thousandth of that, so a stopped clock fails as well as one
  // running at full speed.
  EXPECT_NEAR(hr::Time::time - before, 0.0001, 1e-7) << "game time goes on, slowly";
  gm.isGamePaused(false);
  EXPECT_EQ(hr::Time::timeScale, 1.0f);
  EXPECT_EQ(hr::InspectToJson(gm)["GamePaused"], false);
}

// expected is the full list of requests for one hook, in order, so both a swapped pair and an
// extra request fail.
struct HookCase {
  const char* hook;
  std::function<void(GameManager&)> call;
  Calls expected;
};
void PrintTo(const HookCase& c, std::ostream* os) { *os << c.hook; }

class AdHook : public ::testing::TestWithParam<HookCase> {};

TEST_P(AdHook, AsksForTheBannerFirstThenTheBigBanner) {
  SpineWorld w;
  auto& gm = StartManager(w);
  // The service is created after the manager has started, which works because the manager looks it
  // up when a hook is called.
  auto& ads = FakeAds::Create();
  GetParam().call(gm);
  EXPECT_EQ(ads.calls, GetParam().expected);
}

// The three combinations of the two banners. Where one is not wanted it is hidden explicitly, so a
// banner left over from the previous screen does not stay up.
const Calls kBothShown{"ShowBanner(true)", "ShowBigBanner(true)"};
const Calls kBannerOnly{"ShowBanner(true)", "HideBigBanner"};
const Calls kBigOnly{"HideBanner", "ShowBigBanner(true)"};
INSTANTIATE_TEST_SUITE_P(
    Hooks, AdHook,
    ::testing::Values(
        HookCase{"FirstLoadingStart", [](GameManager& g) { g.FirstLoadingStart(); }, kBothShown},
        HookCase{"MainMenuStart", [](GameManager& g) { g.MainMenuStart(); }, kBannerOnly},
        HookCase{"SettingPanelAds", [](GameManager& g) { g.SettingPanelAds(); }, kBothShown},
        HookCase{"InfoPanelAds", [](GameManager& g) { g.InfoPanelAds(); }, kBothShown},
        HookCase{"ExitPanelAds", [](GameManager& g) { g.ExitPanelAds(); }, kBigOnly},
        HookCase{"ModeSelectionStart", [](GameManager& g) { g.ModeSelectionStart(); }, kBannerOnly},
        HookCase{"LevelSelectionStart", [](GameManager& g) { g.LevelSelectionStart(); }, kBannerOnly},
        HookCase{"LoadingStart", [](GameManager& g) { g.LoadingStart(); }, kBigOnly},
        HookCase{"CharacterSelectionStart", [](GameManager& g) { g.CharacterSelectionStart(); }, kBannerOnly},
        HookCase{"GamePlayStart", [](GameManager& g) { g.GamePlayStart(); }, kBannerOnly},
        HookCase{"PauseBigBannerTrue", [](GameManager& g) { g.PauseBigBanner(true); }, kBigOnly},
        HookCase{"PauseBigBannerFalse", [](GameManager& g) { g.PauseBigBanner(false); }, kBannerOnly},
        HookCase{"LevelCompleteBigBanner", [](GameManager& g) { g.LevelCompleteBigBanner(); }, kBigOnly},
        HookCase{"LevelFailBigBanner", [](GameManager& g) { g.LevelFailBigBanner(); }, kBigOnly},
        HookCase{"HideBanners", [](GameManager& g) { g.HideBanners(); }, Calls{"HideBanner", "HideBigBanner"}},
        HookCase{"ShowInterstitial", [](GameManager& g) { g.ShowInterstitial(); }, Calls{"ShowInterstitial(true)"}}),
    [](const auto& test) { return std::string(test.param.hook); });

TEST(GameManager, RequestsToAnAdsServiceThatIsGoneDoNothing) {
  SpineWorld w;
  auto& gm = StartManager(w);
  // Passes if it returns at all: a hook must cope with an empty registration.
  gm.MainMenuStart();  // none registered yet
  auto& ads = FakeAds::Create();
  gm.ShowInterstitial();
  EXPECT_EQ(ads.calls, Calls{"ShowInterstitial(true)"});
  hr::GameObject::Destroy(&ads.gameObject());
  // After this frame the ads reference is dangling, so the rest of the test no longer touches it.
  w.Frames(1);
  EXPECT_EQ(ServiceRequests::Ads(), nullptr);
  gm.FirstLoadingStart();
  gm.ShowInterstitial();
  bool rewarded = false;
  auto& screen = hr::GameObject::Create("Screen").AddComponent<RewardScreen>();
  // With no service to show a video, the action must not run in its place.
  gm.RewardedAd(screen, [&] { rewarded = true; });
  EXPECT_FALSE(rewarded) << "no video, no reward";
}

TEST(GameManager, AnEarnedRewardRunsTheActionStoredLastUntilReplaced) {
  SpineWorld w;
  auto& gm = StartManager(w);
  auto& ads = FakeAds::Create();
  auto& bullScreen = hr::GameObject::Create("BullSelection").AddComponent<RewardScreen>();
  auto& levelScreen = hr::GameObject::Create("LevelSelection").AddComponent<RewardScreen>();
  std::vector<std::string> ran;
  gm.RewardedAd(bullScreen, [&] { ran.push_back("bull"); });
  // Replaces the action of the first request, although that request was never answered. One slot
  // is kept, so both rewards below run "level" and none runs "bull".
  gm.RewardedAd(levelScreen, [&] { ran.push_back("level"); });
  EXPECT_EQ(ads.calls, (Calls{"ShowRewarded", "ShowRewarded"}));
  EXPECT_TRUE(ran.empty()) << "asking runs nothing";
  gm.OnWatchVideoSuccess();
  gm.OnWatchVideoSuccess();  // never cleared
  EXPECT_EQ(ran, (std::vector<std::string>{"level", "level"}));
}

TEST(GameManager, ARewardAfterItsScreenIsGoneIsLoggedAndRunsNothing) {
  SpineWorld w;
  auto& gm = StartManager(w);
  FakeAds::Create();
  // The screen belongs to this scene, so loading the next one destroys it, while the manager lives
  // on with the action still stored.
  hr::SceneManager::Register("WithScreen", [] { hr::GameObject::Create("Levels").AddComponent<RewardScreen>(); });
  hr::SceneManager::LoadScene("WithScreen");
  w.Frames(1);
  auto* screen = hr::FindObjectOfType<RewardScreen>();
  ASSERT_NE(screen, nullptr);
  int ran = 0;
  // The action captures a local counter and nothing of the screen, so the test itself would
  // survive a wrong call and report it as ran == 1.
  gm.RewardedAd(*screen, [&ran] { ++ran; });
  hr::SceneManager::LoadScene("MainMenu");
  w.Frames(1);
  gm.OnWatchVideoSuccess();
  EXPECT_EQ(ran, 0);
  // The message names the type of the screen, which has to be remembered from the request, as the
  // object is gone by now.
  EXPECT_TRUE(HasLog("reward earned after the RewardScreen screen that asked for it was gone; nothing runs"));
}

TEST(GameManager, WithoutAStoredActionARewardDoesNothing) {
  SpineWorld w;
  auto& gm = StartManager(w);
  gm.OnWatchVideoSuccess();
  // An unasked-for reward is silent, unlike one whose screen has gone, which is logged.
  EXPECT_FALSE(HasLog("reward"));
  EXPECT_TRUE(hr::InspectToJson(gm)["RewardedFunc"].is_null());
}

}  // namespace
