/*
 * Plays whole ad sessions against the simulated networks and checks which ads appear, when rewards
 * are paid and how banners and app-open ads behave over time. The usual path is: Sdk settings,
 * CreateManager, fill MData, StartAndLoad, a request, a few frames, then a look at shown() and
 * rewards. Settings that steer initialisation or the first loads have to be in place before
 * OnInitialization. Cases that loop call NewWorld for each round, because the world, the manager
 * and the reward count would otherwise carry over.
 */
#include "ads/MonetizationManager.h"

#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "ads/BannerNetworkMonetization.h"
#include "ads/VideoNetworkMonetization.h"
#include "sdk/VideoNetwork.h"

namespace MonetizationKorvend {
namespace {

using Strings = std::vector<std::string>;

class Mediation : public hr::test::AdsWorld {};

// One row of the mediation table. first and second are network codes: 1 is the banner network, 0
// the video network, and other numbers name no network. In shown, the letter F stands where the ad
// format goes, so that interstitials and rewarded videos can share the rows.
struct ChoiceCase {
  const char* name;
  std::int32_t first;
  std::int32_t second;
  std::vector<std::pair<const char*, const char*>> sdk;
  Strings shown;
};

// The second choice is asked when the first has no ad to give, whatever the cause: not
// initialised, failed, no fill or an unknown code. There is no third step, so 1 and 1 with an
// empty banner network shows nothing even though the video network has an ad.
const std::vector<ChoiceCase> kChoices = {
    {"banner network first", 1, 0, {}, {"banner:F"}},
    {"video network first", 0, 1, {}, {"video:F"}},
    {"first not initialised falls back", 0, 1, {{"video.init", "never"}}, {"banner:F"}},
    {"first initialisation failed falls back", 0, 1, {{"video.init", "fail"}}, {"banner:F"}},
    {"first without an ad falls back", 1, 0, {{"banner.fill", "off"}}, {"video:F"}},
    {"both choices the banner network never ask the video network", 1, 1, {{"banner.fill", "off"}}, {}},
    {"a word naming no network falls to the second", 2, 0, {}, {"video:F"}},
    {"two words naming no network show nothing", 5, 6, {}, {}},
    {"nothing ready anywhere", 1, 0, {{"banner.fill", "off"}, {"video.fill", "off"}}, {}},
    {"banner network never ready, second is the video network", 1, 0, {{"banner.init", "never"}}, {"video:F"}},
    {"banner network answered with a failure: counted ready but holds no ad",
     1,
     0,
     {{"banner.init", "fail"}},
     {"video:F"}},
};

// Turns "banner:F" into "banner:interstitial", for example. Works on copies, so the table stays
// reusable. Each entry must contain an F: without one, find returns npos and replace throws
// std::out_of_range.
Strings WithFormat(const Strings& in, const std::string& format) {
  Strings out;
  for (auto s : in) out.push_back(s.replace(s.find('F'), 1, format));
  return out;
}

TEST_F(Mediation, InterstitialsComeFromTheFirstChoiceWithAnAdReadyElseTheSecond) {
  for (const auto& c : kChoices) {
    NewWorld();
    // Applied after NewWorld and before the manager starts its networks, so that initialisation
    // and the first loads already run under these settings.
    for (auto [k, v] : c.sdk) Sdk(k, v);
    auto& m = CreateManager();
    Defaults(m.MData);
    m.MData.PI1 = c.first;
    m.MData.PI2 = c.second;
    StartAndLoad(m);
    m.ShowInterstitial(true);
    Frames(3);
    EXPECT_EQ(shown(), WithFormat(c.shown, "interstitial")) << c.name;
    // The game manager holds a reward action throughout, so an interstitial that ran it would be
    // noticed here.
    EXPECT_EQ(rewards, 0) << c.name;
  }
}

TEST_F(Mediation, RewardedVideosFollowTheSameChoiceAndPayOnceWhenWatched) {
  for (const auto& c : kChoices) {
    NewWorld();
    for (auto [k, v] : c.sdk) Sdk(k, v);
    auto& m = CreateManager();
    Defaults(m.MData);
    // Only the rewarded pair is set; the interstitial pair keeps its defaults, so mixing up the
    // two would give wrong networks in several rows.
    m.MData.PR1 = c.first;
    m.MData.PR2 = c.second;
    StartAndLoad(m);
    m.ShowRewarded();
    Frames(3);
    EXPECT_EQ(shown(), WithFormat(c.shown, "rewarded")) << c.name;
    EXPECT_EQ(rewards, c.shown.empty() ? 0 : 1) << c.name;
  }
}

TEST_F(Mediation, AnInterstitialRequestWithoutTheCheckDoesNothing) {
  auto& m = CreateManager();
  Defaults(m.MData);
  StartAndLoad(m);
  m.ShowInterstitial(false);
  Frames(3);
  EXPECT_TRUE(shown().empty());
}

TEST_F(Mediation, RewardedVideosSwitchedOffShowNothingEvenWithBothReady) {
  auto& m = CreateManager();
  Defaults(m.MData);
  m.MData.RewardedVideo = false;
  StartAndLoad(m);
  // With both networks proven ready, an empty list can only come from the switch.
  ASSERT_TRUE(m.bannerNet->IsRewardedLoaded());
  ASSERT_TRUE(m.videoNet->IsRewardedLoaded());
  m.ShowRewarded();
  Frames(3);
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(rewards, 0);
}

TEST_F(Mediation, AVideoThatIsNotFinishedRunsNoRewardOnEitherNetwork) {
  struct Case {
    std::int32_t network;
    const char* outcome;
    int rewards;
  };
  for (const Case& c : {Case{1, "earn", 1}, Case{1, "skip", 0}, Case{1, "close", 0}, Case{0, "earn", 1},
                        Case{0, "skip", 0}, Case{0, "close", 0}}) {
    NewWorld();
    Sdk("reward", c.outcome);
    auto& m = CreateManager();
    Defaults(m.MData);
    // Naming the same network twice rules out a fallback, so each outcome is tested on the network
    // meant.
    m.MData.PR1 = m.MData.PR2 = c.network;
    StartAndLoad(m);
    m.ShowRewarded();
    Frames(3);
    // Skipping or closing withholds the reward, not the ad: it still counts as shown once.
    EXPECT_EQ(shown().size(), 1u);
    EXPECT_EQ(rewards, c.rewards) << "network " << c.network << " " << c.outcome;
  }
}

TEST_F(Mediation, NothingWorksBeforeInitialisationAndHidingOnlyClearsTheWish) {
  auto& m = CreateManager();
  Defaults(m.MData);
  m.ShowInterstitial(true);
  m.ShowRewarded();
  m.ShowBanner(true);
  m.ShowBigBanner(true);
  EXPECT_FALSE(m.AD.GetBanner()) << "the wish is not remembered before the network is ready";
  // Set by hand because ShowBanner refuses to record a wish this early; the hide calls below must
  // clear it although there is no adapter yet.
  m.AD.SetBanner(true);
  m.HideBanner();
  m.HideBigBanner();
  EXPECT_FALSE(m.AD.GetBanner());
  Frames(3);
  EXPECT_TRUE(shown().empty());
  EXPECT_FALSE(m.bannerNet);
}

TEST_F(Mediation, ABannerWishBeforeTheNetworkIsReadyIsLostUntilTheNextRequest) {
  // Initialisation takes 3 seconds here, so the request at 1 second comes too early, and by 1 + 3
  // = 4 seconds the network is ready but has no wish to serve.
  Sdk("banner.init", "3");
  auto& m = CreateManager();
  Defaults(m.MData);
  m.OnInitialization();
  RunFor(1);
  m.ShowBanner(true);
  m.ShowBigBanner(true);
  RunFor(3);
  ASSERT_TRUE(m.AD.BannerNetworkInitialized);
  EXPECT_FALSE(m.BannerVisible());
  EXPECT_FALSE(m.BigBannerVisible());
  m.ShowBanner(true);
  EXPECT_TRUE(m.BannerVisible());
  EXPECT_FALSE(m.BigBannerVisible()) << "banner and big banner are separate";
}

TEST_F(Mediation, BannerRequestsShowAndHideTheBannerNetworkViews) {
  auto& m = CreateManager();
  Defaults(m.MData);
  StartAndLoad(m);
  EXPECT_FALSE(m.BannerVisible()) << "a loaded banner waits for a request";
  m.ShowBanner(true);
  // Asking again must leave the banner up; the request is not a toggle.
  m.ShowBanner(true);
  EXPECT_TRUE(m.BannerVisible());
  EXPECT_TRUE(m.AD.GetBanner());
  m.ShowBanner(false);
  EXPECT_FALSE(m.BannerVisible());
  EXPECT_FALSE(m.AD.GetBanner());
  m.ShowBigBanner(true);
  EXPECT_TRUE(m.BigBannerVisible());
  m.HideBigBanner();
  EXPECT_FALSE(m.BigBannerVisible());
  EXPECT_FALSE(m.AD.GetBigBanner());
}

TEST_F(Mediation, AShowRequestShowsTheBannerEvenBeforeItsContentArrived) {
  auto& m = CreateManager();
  Defaults(m.MData);
  m.OnInitialization();
  RunFor(0.6);  // initialised, banner requested but not loaded
  m.ShowBanner(true);
  // The view and its loaded state belong to the concrete adapter, not to the interface the manager
  // holds, hence the cast.
  auto* b = dynamic_cast<BannerNetworkMonetization*>(m.bannerNet.get());
  ASSERT_TRUE(b && b->bannerAd);
  EXPECT_FALSE(b->bannerAd->loaded());
  EXPECT_TRUE(m.BannerVisible());
  RunFor(1.0);
  EXPECT_TRUE(b->bannerAd->loaded());
  EXPECT_TRUE(m.BannerVisible()) << "the load success pass keeps the source 0 banner as it is";
  // Source 0 equals the starting minimum, so its success counts as no change and gives no reason
  // to swap the view.
  EXPECT_EQ(m.AD.CurrentBannerPriorities, std::vector<std::int32_t>{0});
}

TEST_F(Mediation, TheBannerUpkeepRecordsThePositionEveryTwentySecondsButNeverRecreatesTheView) {
  Sdk("banner.fill", "off");
  auto& m = CreateManager();
  Defaults(m.MData);
  m.BPos = 3;
  StartAndLoad(m);
  auto* b = dynamic_cast<BannerNetworkMonetization*>(m.bannerNet.get());
  ASSERT_TRUE(b && b->bannerAd);
  // Kept only to compare addresses later and show that the upkeep leaves the same view in place.
  const auto* firstView = b->bannerAd.get();
  EXPECT_EQ(b->BannerAdPositions, hr::sdk::bannernet::AdPosition::BottomLeft);
  EXPECT_TRUE(m.AD.CurrentBannerPriorities.empty()) << "the failed load left the list empty";
  // From here a new load would succeed, so a view that is still empty at the end proves that none
  // was tried.
  Sdk("banner.fill", "on");
  m.BPos = 5;
  // Together with the 2 seconds of StartAndLoad this is 20 seconds after OnInitialization, but the
  // upkeep starts counting later than that call. The next 2.5 seconds carry it past its own 20.
  RunFor(18);
  EXPECT_EQ(b->BannerAdPositions, hr::sdk::bannernet::AdPosition::BottomLeft) << "before 20 s";
  RunFor(2.5);
  EXPECT_EQ(b->BannerAdPositions, hr::sdk::bannernet::AdPosition::BottomRight);
  EXPECT_EQ(b->bannerAd.get(), firstView);
  EXPECT_EQ(b->bannerAd->position(), hr::sdk::bannernet::AdPosition::BottomLeft) << "the view keeps its place";
  EXPECT_FALSE(b->bannerAd->loaded()) << "a failed banner is not retried";
  RunFor(60);
  // Sixty seconds cover about three more rounds. A round that started a new routine without ending
  // the old one would push the count above two, one for the banner and one for the big banner.
  EXPECT_LE(world->routines().Count(), 2u) << "one upkeep routine per banner at any time";
}

TEST_F(Mediation, TheUpkeepWaitsInGameTimeSoAPausedGameWaitsLonger) {
  auto& m = CreateManager();
  Defaults(m.MData);
  StartAndLoad(m);
  auto* b = dynamic_cast<BannerNetworkMonetization*>(m.bannerNet.get());
  m.BPos = 0;
  // At this scale 30 real seconds are 0.003 seconds of game time, so the wait hardly moves. RunFor
  // measures unscaled time and therefore still ends.
  hr::Time::timeScale = 0.0001f;
  RunFor(30);
  EXPECT_NE(b->BannerAdPositions, hr::sdk::bannernet::AdPosition::TopLeft);
  hr::Time::timeScale = 1;
  // StartAndLoad already used up part of the 20 second wait, so another 20 seconds of game time
  // are enough to finish it.
  RunFor(20);
  EXPECT_EQ(b->BannerAdPositions, hr::sdk::bannernet::AdPosition::TopLeft);
}

TEST_F(Mediation, AppOpenShowsOnReturnToTheForegroundOnlyWhenSwitchedOnLoadedAndFresh) {
  struct Case {
    const char* name;
    bool appOpenSwitch;
    const char* clock;  // moved on before the return
    bool shown;
  };
  // The clock moves in hours. "+3.999" leaves 0.001 hours, or 3.6 seconds, before the limit, more
  // than the ad can have aged during the 2 seconds of StartAndLoad. An age of four hours or more
  // counts as expired.
  for (const Case& c :
       {Case{"fresh ad", true, nullptr, true}, Case{"switched off", false, nullptr, false},
        Case{"just under four hours", true, "+3.999", true}, Case{"four hours old", true, "+4", false}}) {
    NewWorld();
    auto& m = CreateManager();
    Defaults(m.MData);
    m.MData.AppOpen = c.appOpenSwitch;
    StartAndLoad(m);
    if (c.clock) Sdk("clock", c.clock);
    world->SetFocus(false);
    Frames(2);
    EXPECT_TRUE(shown().empty()) << c.name << ": going to the background shows nothing";
    world->SetFocus(true);
    Frames(3);
    EXPECT_EQ(shown(), c.shown ? Strings{"banner:appopen"} : Strings{}) << c.name;
  }
}

TEST_F(Mediation, AnExpiredAppOpenAdIsNeverReplaced) {
  auto& m = CreateManager();
  Defaults(m.MData);
  StartAndLoad(m);
  Sdk("clock", "+5");
  // Two rounds are needed: the first return finds the expired ad, and the 2 seconds after it would
  // be long enough for a replacement to load and show on the second return.
  for (int i = 0; i < 2; ++i) {
    world->SetFocus(false);
    Frames(2);
    world->SetFocus(true);
    RunFor(2);
  }
  EXPECT_TRUE(shown().empty());
}

TEST_F(Mediation, AShownAppOpenAdIsReplacedByAFreshOne) {
  auto& m = CreateManager();
  Defaults(m.MData);
  StartAndLoad(m);
  world->SetFocus(false);
  Frames(2);
  world->SetFocus(true);
  Frames(3);
  // Three frames are enough for the ad to show and close but not for the next load, which is done
  // 1.1 seconds later.
  EXPECT_FALSE(m.AppOpen->IsAppOpenLoaded()) << "reloading after the close";
  RunFor(1.1);
  EXPECT_TRUE(m.AppOpen->IsAppOpenLoaded());
}

TEST_F(Mediation, ASecondManagerRemovesItselfAndTheFirstKeepsItsState) {
  auto& first = CreateManager();
  Defaults(first.MData);
  StartAndLoad(first);
  auto& go = hr::GameObject::Create("MonetizationManager");
  go.AddComponent<MonetizationManager>();
  // Gives the second manager time to notice the existing instance and be removed before the
  // objects are counted.
  Frames(2);
  EXPECT_EQ(MonetizationManager::instance.get(), &first);
  EXPECT_EQ(hr::FindObjectsOfType<MonetizationManager>().size(), 1u);
  EXPECT_TRUE(first.AD.BannerNetworkInitialized);
  EXPECT_EQ(first.MData.PI1, 1);
  EXPECT_EQ(first.gameObject().scene(), &world->persistentScene());
}

TEST_F(Mediation, TestModeUsesTheSampleUnitsAndTheVideoNetworksTestMode) {
  for (bool testing : {true, false}) {
    NewWorld();
    auto& m = CreateManager();
    Defaults(m.MData);
    // Has to be set before OnInitialization, which hands the ad ids to the adapters; they are
    // checked right after the call, without running a frame.
    m.MData.isTesting = testing;
    m.OnInitialization();
    auto* b = dynamic_cast<BannerNetworkMonetization*>(m.bannerNet.get());
    auto* v = dynamic_cast<VideoNetworkMonetization*>(m.videoNet.get());
    ASSERT_TRUE(b && v);
    EXPECT_EQ(b->InterstitialAdID, testing ? m.ITID : m.BannerNetInt);
    EXPECT_EQ(b->RewardedAdID, testing ? m.RTID : m.BannerNetRew);
    EXPECT_EQ(b->BannerAdId, testing ? m.BTID : m.BannerNetB);
    EXPECT_EQ(b->BigBannerAdId, testing ? m.BTID : m.BannerNetBB);
    EXPECT_EQ(m.AppOpen->AppOpenAdId, testing ? m.AppOpenTestID : m.BannerNetAppOpen);
    // The video network keeps the same placement ids in both modes; testing is told to it through
    // its own flag instead.
    EXPECT_EQ(v->InterstitialPlacementId, m.VideoInt);
    EXPECT_EQ(v->RewardedPlacementId, m.VideoRew);
    EXPECT_EQ(hr::sdk::videonet::testMode(), testing);
  }
}

TEST_F(Mediation, FullScreenAdsOfTheBannerNetworkReloadAfterTheyClose) {
  auto& m = CreateManager();
  Defaults(m.MData);
  StartAndLoad(m);
  m.ShowInterstitial(true);
  Frames(3);
  // An interstitial can be shown once. A request made in this gap would find the banner network
  // empty and, with these defaults, fall to the video network.
  EXPECT_FALSE(m.bannerNet->IsInterstitialLoaded()) << "the old ad is gone while the new one loads";
  RunFor(1.1);
  EXPECT_TRUE(m.bannerNet->IsInterstitialLoaded());
  m.ShowInterstitial(true);
  Frames(3);
  EXPECT_EQ(shown(), (Strings{"banner:interstitial", "banner:interstitial"}));
}

}  // namespace
}  // namespace MonetizationKorvend

namespace MonetizationKorvend {
namespace {

// Calling OnInitialization again builds new adapters, and the subscriber count goes from 1 to 2,
// so the earlier subscription to the application state stays in place. A pointer to an adapter
// must not be kept across such a call.
TEST_F(Mediation, ASecondInitialisationReplacesTheAdaptersAndSubscribesAgain) {
  auto& m = CreateManager();
  Defaults(m.MData);
  StartAndLoad(m);
  auto* firstBanner = m.bannerNet.get();
  auto& state = hr::sdk::SdkState::Get();
  EXPECT_EQ(state.appStateSubscribers(), 1u);
  m.OnInitialization();
  EXPECT_NE(m.bannerNet.get(), firstBanner);
  EXPECT_EQ(state.appStateSubscribers(), 2u);
  RunFor(2);
  m.ShowInterstitial(true);
  Frames(3);
  EXPECT_EQ(shown(), Strings{"banner:interstitial"}) << "the new adapters load and serve";
}

TEST_F(Mediation, ADestroyedManagerStopsListeningToApplicationState) {
  auto& m = CreateManager();
  Defaults(m.MData);
  StartAndLoad(m);
  hr::GameObject::Destroy(&m.gameObject());
  // After this frame m refers to a destroyed component, so the remaining checks go through
  // SdkState, shown() and the static instance.
  Frames(1);
  EXPECT_EQ(hr::sdk::SdkState::Get().appStateSubscribers(), 0u);
  world->SetFocus(false);
  Frames(1);
  world->SetFocus(true);
  Frames(3);
  EXPECT_TRUE(shown().empty());
  EXPECT_FALSE(MonetizationManager::instance);
}

}  // namespace
}  // namespace MonetizationKorvend
