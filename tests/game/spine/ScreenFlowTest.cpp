/*
 * Plays the splash and loading screens in a simulated game and checks what the player and the
 * services would see at given moments. Each flow test builds a SpineWorld, opens a scene, advances
 * the game clock and then reads the active scene, the shared records, the analytics and ad calls
 * or the bar's fill. RunUntil takes absolute times on the world's clock, so successive calls must
 * use growing values. Records, preferences and class-wide flags belong to the process, which is
 * why some tests restart the world to see what carries over and what is put back. The two fill
 * formulas are checked directly, without a world.
 */
#include <gtest/gtest.h>

#include "audio/AudioClipsSource.h"
#include "audio/SoundManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"
#include "game/GameManager.h"
#include "game/PersistentDataManager.h"
#include "game/spine/FakeAds.h"
#include "game/spine/SpineWorld.h"
#include "screens/LoadingScriptHandler.h"
#include "screens/StartLoading.h"

namespace {

using spinetest::CountLog;
using spinetest::FakeAds;
using spinetest::HasLog;
using spinetest::SpineWorld;
using Calls = std::vector<std::string>;

std::string SceneName() { return hr::SceneManager::GetActiveScene().name; }

hr::Image& Bar(const char* name) {
  hr::GameObject* go = hr::GameObject::Find(name);
  EXPECT_NE(go, nullptr) << name;
  return *go->GetComponent<hr::Image>();
}

// Runs frames until the game clock reaches t (seconds since the world started).
void RunUntil(SpineWorld& w, double t) { w.RunFor(t - hr::Time::time); }

TEST(Splash, FreshInstallationRunsResetEventBannersAndMainMenuOnTime) {
  SpineWorld w;
  // LoadSceneNow switches at once, so the active scene can be checked before a frame has run.
  // Tests that go through LoadScene or ChangeScene run at least one frame first.
  w.world().LoadSceneNow("Splash");
  // Registered after the scene's own ads service, so it is the one the requests reach.
  auto& ads = FakeAds::Create();
  ASSERT_EQ(SceneName(), "Splash");
  ASSERT_NE(GameManager::instance.get(), nullptr);

  // The checks come in pairs 0.01 s either side of each expected moment: the progress reset at 1
  // s, the event and banners at 3 s, the main menu at 10 s. A step that runs early fails the first
  // of a pair, one that runs late the second.
  RunUntil(w, 0.99);
  EXPECT_TRUE(GameData::Shared().FirstTime);
  EXPECT_TRUE(HasLog("No GameData Found"));
  RunUntil(w, 1.01);
  EXPECT_FALSE(GameData::Shared().FirstTime);
  EXPECT_TRUE(GameData::Shared().bulls[0].isUnlocked);
  EXPECT_FALSE(GameData::Shared().bulls[1].isUnlocked);
  EXPECT_FALSE(hr::Prefs::HasKey("GameData")) << "the reset saves nothing";

  RunUntil(w, 2.99);
  EXPECT_TRUE(sdk::AnalyticsService::SentThisRun().empty());
  EXPECT_TRUE(ads.calls.empty());
  RunUntil(w, 3.01);
  EXPECT_EQ(sdk::AnalyticsService::SentThisRun(), Calls{"start:First_Loading"});
  EXPECT_EQ(ads.calls, (Calls{"ShowBanner(true)", "ShowBigBanner(true)"}));
  EXPECT_NE(hr::Prefs::GetString("GameAnalytics").find("\"FirstLoading\":true"), std::string::npos);

  // The bar eases out: past the middle of its range at half time.
  RunUntil(w, 5.0);
  // 0.75 matches a quadratic ease-out, 1 - (1 - 0.5)^2, half way through the ten seconds. A linear
  // bar would stand at 0.5.
  EXPECT_NEAR(Bar("LoadingFilImage").fillAmount, 0.75f, 0.01f);
  RunUntil(w, 9.99);
  EXPECT_EQ(SceneName(), "Splash");
  RunUntil(w, 10.01);
  EXPECT_EQ(SceneName(), "MainMenu");
  // The managers came along.
  EXPECT_NE(GameManager::instance.get(), nullptr);
  EXPECT_NE(PersistentDataManager::instance.get(), nullptr);

  // A value no fresh record has, so the stored text and the second run can be told from a default.
  // It is set after the reset at 1 s, which would wipe it.
  GameData::Shared().Coins = 50;
  w.Quit();
  // This searches the raw text, so it also fixes the field order: Coins must be followed directly
  // by FirstTime.
  EXPECT_NE(hr::Prefs::GetString("GameData").find("\"Coins\":50,\"FirstTime\":false"), std::string::npos);
  EXPECT_TRUE(hr::Prefs::HasKey("GameAnalytics"));

  // The second run on the same data: no reset, no "First_Loading" again.
  w.Restart();
  w.world().LoadSceneNow("Splash");
  // The clock starts again with the new world, so 10.01 covers the whole splash a second time.
  RunUntil(w, 10.01);
  EXPECT_EQ(SceneName(), "MainMenu");
  EXPECT_EQ(GameData::Shared().Coins, 50);
  EXPECT_FALSE(GameData::Shared().FirstTime);
  EXPECT_FALSE(HasLog("first run, progress reset"));
  // Empty also rules out the main menu's once-only event, which went out in the first run.
  EXPECT_TRUE(sdk::AnalyticsService::SentThisRun().empty());
  EXPECT_EQ(CountLog("First_Loading"), 0);
}

TEST(Splash, WithTheScenesOwnAdsServiceTheFlowReachesTheMainMenu) {
  SpineWorld w;
  w.world().LoadSceneNow("Splash");
  RunUntil(w, 10.01);
  EXPECT_EQ(SceneName(), "MainMenu");
  // The main menu has started by then and sent its own once-only event.
  EXPECT_EQ(sdk::AnalyticsService::SentThisRun(), (Calls{"start:First_Loading", "start:Main_Menu"}));
}

TEST(Splash, StartingInAnotherSceneStillHasTheLongLivedManagers) {
  SpineWorld w;
  hr::game::CreateLongLivedManagers();
  hr::game::CreateLongLivedManagers();  // the second set removes itself
  hr::SceneManager::LoadScene("MainMenu");
  // The frames carry out the scene change and give the surplus managers time to go, so the counts
  // below see what is left.
  w.Frames(2);
  EXPECT_EQ(SceneName(), "MainMenu");
  EXPECT_EQ(hr::FindObjectsOfType<GameManager>().size(), 1u);
  EXPECT_EQ(hr::FindObjectsOfType<PersistentDataManager>().size(), 1u);
  // One line for two sets of managers: the surplus set did not look for the record again.
  EXPECT_EQ(CountLog("No GameData Found"), 1);
}

TEST(Splash, ASecondRunInTheSameProcessStartsFromTheShippedState) {
  SpineWorld w;
  w.world().LoadSceneNow("Splash");
  // Past 3 s the reset is over and the first loading event is sent, so the values set below stay
  // and FirstLoading has something to be put back from.
  RunUntil(w, 3.01);
  ASSERT_NE(SoundManager::Instance(), nullptr);
  GameData::Shared().Coins = 9;
  AudioManager::IsMusicOn = false;
  hr::SceneManager::LoadScene("MainMenu");
  w.Frames(1);

  w.Restart();  // a new world; the records and class-wide state are the process's
  // The data directory is the same, but no scene has been loaded in the new world yet, so these
  // are the shipped values and not loaded ones.
  EXPECT_EQ(GameData::Shared().Coins, 0);
  EXPECT_TRUE(GameData::Shared().FirstTime);
  EXPECT_FALSE(GA::Shared().FirstLoading);
  EXPECT_TRUE(AudioManager::IsMusicOn);
  EXPECT_TRUE(sdk::AnalyticsService::SentThisRun().empty());
  // Tearing down the old world must not leave this flag set, or Instance() below would return
  // null.
  EXPECT_FALSE(Singleton<SoundManager>::IsQuitting());
  SoundManager* fresh = SoundManager::Instance();
  ASSERT_NE(fresh, nullptr) << "the sound manager is created again in the new world";
  EXPECT_EQ(fresh->gameObject().scene(), &w.world().persistentScene());
}

TEST(LoadingScreen, TheBarFollowsTheSlowerOfTheDelayAndTheLoad) {
  struct Case {
    double waited, delay;
    float progress, fill;
  };
  // The fill is the smaller of waited / delay and progress / 0.9, kept within 0 to 1. For 3 s of 4
  // at 0.45 the wait gives 0.75 and the load 0.5, so the bar shows 0.5. With a delay of 0 the wait
  // counts as done and the load alone decides; a negative wait gives 0.
  const Case cases[] = {
      {0.0, 4.0, 0.9f, 0.0f},  {1.0, 4.0, 0.9f, 0.25f}, {2.0, 4.0, 0.9f, 0.5f}, {4.0, 4.0, 0.9f, 1.0f},
      {9.0, 4.0, 0.9f, 1.0f},  {3.0, 4.0, 0.45f, 0.5f}, {3.0, 4.0, 0.0f, 0.0f}, {1.0, 2.0, 0.3f, 1.0f / 3},
      {1.0, 0.0, 0.45f, 0.5f}, {-1.0, 2.0, 0.9f, 0.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(LoadingScriptHandler::WaitFill(c.waited, c.delay, c.progress), c.fill, 1e-6)
        << c.waited << " of " << c.delay << " s at " << c.progress;
}

TEST(LoadingScreen, BarFillIsProgressOverNineTenthsClamped) {
  // 0.45 / 0.9 is 0.5. Progress 1.0 would give 1.11 and is cut to 1, and -0.2 is raised to 0.
  const std::pair<float, float> cases[] = {{0.0f, 0.0f}, {0.45f, 0.5f}, {0.3f, 1.0f / 3},
                                           {0.9f, 1.0f}, {1.0f, 1.0f},  {-0.2f, 0.0f}};
  for (auto [progress, fill] : cases) EXPECT_NEAR(LoadingScriptHandler::BarFill(progress), fill, 1e-6) << progress;
}

// Records the loading bar's fill late in every frame, as the frame would draw it.
class BarProbe : public hr::Component {
  HR_COMPONENT(BarProbe)

 public:
  std::vector<float> fills;
  void LateUpdate() override {
    // The bar is looked up anew each frame because the probe outlives the screen. With no bar, or
    // one on its way out, nothing is added, so the last entry is the fill in the last frame the
    // bar was live.
    if (hr::GameObject* bar = hr::GameObject::Find("LoadingBar"))
      if (!bar->IsDestroying()) fills.push_back(bar->GetComponent<hr::Image>()->fillAmount);
  }
};

// The pointer to member lets one test body set and read whichever GameManager flag the case names.
// The delay is in seconds of game time.
struct RouteCase {
  bool GameManager::*flag;
  const char* scene;
  double delay;
};
// GoogleTest finds this by argument-dependent lookup and prints the scene name in failures instead
// of the raw bytes.
void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.scene; }

class LoadingRoute : public ::testing::TestWithParam<RouteCase> {};

TEST_P(LoadingRoute, ClearsTheFlagWaitsItsDelayThenShowsTheLoadOnTheBar) {
  const RouteCase& c = GetParam();
  SpineWorld w;
  hr::game::CreateLongLivedManagers();
  auto& ads = FakeAds::Create();
  w.Frames(1);
  GameManager& gm = *GameManager::instance;
  gm.*c.flag = true;
  gm.ChangeScene("Loading");
  w.Frames(1);
  ASSERT_EQ(SceneName(), "Loading");
  // Drops calls made before the screen starts, so the check below sees the screen's own calls
  // only.
  ads.calls.clear();
  w.Frames(1);  // the screen starts
  EXPECT_FALSE(gm.*c.flag);
  EXPECT_EQ(ads.calls, (Calls{"HideBanner", "ShowBigBanner(true)"}));

  const double started = hr::Time::time;
  auto& probe = hr::GameObject::Create("Probe").AddComponent<BarProbe>();
  // The probe must survive the scene change, as its fills are read after the loading scene is
  // gone.
  hr::GameObject::DontDestroyOnLoad(probe.gameObject());
  RunUntil(w, started + c.delay / 2);
  EXPECT_EQ(SceneName(), "Loading");
  EXPECT_NEAR(Bar("LoadingBar").fillAmount, 0.5f, 0.01f) << "half the wait, half the bar";
  RunUntil(w, started + c.delay - 0.01);
  EXPECT_EQ(SceneName(), "Loading");
  // With the 4 s delay this expects 1 - 0.01 / 4 = 0.9975, with 2 s 0.995.
  EXPECT_NEAR(Bar("LoadingBar").fillAmount, 1.0f - 0.01 / c.delay, 0.01f);

  // The bar fills with the wait, frame by frame, until the scene replaces the screen.
  for (int i = 0; i < 100 && SceneName() == "Loading"; ++i) w.Frames(1);
  // The loop above gives up after 100 frames, so a screen that never leaves fails here instead of
  // hanging the run.
  EXPECT_EQ(SceneName(), c.scene);
  EXPECT_NEAR(hr::Time::time - started, c.delay, 0.05);
  const std::vector<float>& fills = probe.fills;
  ASSERT_FALSE(fills.empty());
  // Sorted means the bar never moved back from one frame to the next.
  EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
  EXPECT_GT(std::count_if(fills.begin(), fills.end(), [](float f) { return f > 0 && f < 1; }), 0)
      << "the bar shows the progress on its way";
  EXPECT_FLOAT_EQ(fills.back(), 1.0f) << "full once the data is loaded";
}

// The scene names double as test name suffixes, so they must be unique and contain only characters
// GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Flags, LoadingRoute,
                         ::testing::Values(RouteCase{&GameManager::ToModeSelection, "ModeSelection", 4.0},
                                           RouteCase{&GameManager::ToBullSelection, "BullSelection", 4.0},
                                           RouteCase{&GameManager::ToLevelSelection, "LevelSelection", 4.0},
                                           RouteCase{&GameManager::ToGamePlay, "GamePlay", 2.0}),
                         [](const auto& test) { return std::string(test.param.scene); });

TEST(LoadingScreen, WithoutAFlagNothingLoadsButTheAdHookStillRuns) {
  SpineWorld w;
  hr::game::CreateLongLivedManagers();
  auto& ads = FakeAds::Create();
  hr::SceneManager::LoadScene("Loading");
  w.Frames(2);
  EXPECT_EQ(ads.calls, (Calls{"HideBanner", "ShowBigBanner(true)"}));
  // Ten seconds is well past the longest delay of the routes, 4 s, so a late load would show.
  w.RunFor(10);
  EXPECT_EQ(SceneName(), "Loading");
}

TEST(LoadingScreen, ThePauseStretchesTheDelayBecauseItCountsGameTime) {
  SpineWorld w;
  hr::game::CreateLongLivedManagers();
  w.Frames(1);
  GameManager& gm = *GameManager::instance;
  gm.ToGamePlay = true;
  gm.ChangeScene("Loading");
  w.Frames(2);
  gm.isGamePaused(true);
  // Counted in frames because RunFor measures game time, which hardly moves in a pause: RunFor(10)
  // would need about 30 million frames and stop at its cap of 10 million.
  w.Frames(300 * 10);  // ten seconds of real time: a thousandth of a second of game time
  EXPECT_EQ(SceneName(), "Loading");
  gm.isGamePaused(false);
  // Nearly the whole 2 s delay is still to come after the pause, so 2.1 s is just enough.
  w.RunFor(2.1);
  EXPECT_EQ(SceneName(), "GamePlay");
}

}  // namespace
