/*
 * Drives the two ad network adapters against the simulated SDK and checks their ready flags, ad
 * objects and rewards. A load is only a request: its answer arrives while RunFor advances the
 * world, so readiness is read after the wait. Some tests call the video adapter's notification
 * handlers directly to send placements and results of their choosing. Rewards are counted by the
 * shared fixture, and PendingAnswers shows whether an adapter has started another load.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "AdsTestSupport.h"
#include "ads/BannerNetworkMonetization.h"
#include "ads/VideoNetworkMonetization.h"
#include "sdk/BannerNetwork.h"
#include "sdk/VideoNetwork.h"

namespace {

namespace bn = hr::sdk::bannernet;
namespace vn = hr::sdk::videonet;

class VideoAdapter : public hr::test::AdsWorld {
 protected:
  // The half second after Create gives the network time to start before a test asks for loads.
  std::shared_ptr<VideoNetworkMonetization> Start(const std::string& intId, const std::string& rewId) {
    auto v = VideoNetworkMonetization::Create("game", intId, rewId, false);
    RunFor(0.5);
    return v;
  }
};

TEST_F(VideoAdapter, ReadyFlagsFollowLoadNotificationsForItsOwnPlacementsOnly) {
  auto v = Start("Interstitial", "Rewarded");
  EXPECT_FALSE(v->isInterstitialReady);
  EXPECT_FALSE(v->isRewardedReady);
  // The handler is called directly with a placement that is neither of the adapter's, so neither
  // flag may move.
  v->OnPlacementLoaded("Other");
  EXPECT_FALSE(v->isInterstitialReady || v->isRewardedReady);
  v->LoadInterstitial();
  v->LoadRewarded();
  RunFor(1.0);
  EXPECT_TRUE(v->IsInterstitialLoaded());
  EXPECT_TRUE(v->IsRewardedLoaded());
  v->OnPlacementFailedToLoad("Other", vn::LoadError::NoFill, "");
  EXPECT_TRUE(v->isInterstitialReady && v->isRewardedReady);
  v->OnPlacementFailedToLoad("Rewarded", vn::LoadError::NoFill, "");
  EXPECT_TRUE(v->isInterstitialReady);
  EXPECT_FALSE(v->isRewardedReady);
}

TEST_F(VideoAdapter, ShowingNeitherClearsTheFlagNorLoadsAgain) {
  auto v = Start("Interstitial", "Rewarded");
  v->LoadRewarded();
  RunFor(1.0);
  for (int i = 0; i < 3; ++i) {
    v->ShowRewarded();
    Frames(3);
    EXPECT_TRUE(v->IsRewardedLoaded());
  }
  // One load paid for three shows, as showing leaves the flag set.
  EXPECT_EQ(rewards, 3);
  EXPECT_EQ(hr::sdk::SdkState::Get().PendingAnswers(), 0u) << "no load was started";
}

TEST_F(VideoAdapter, WithOnePlacementForBothFormatsOnlyTheInterstitialFlagMovesAndCompletedShowsPay) {
  hr::sdk::videonet::AddPlacement("Both", true);
  auto v = Start("Both", "Both");
  v->LoadRewarded();
  RunFor(1.0);
  // A notification carries just the placement name. When both formats share it, the interstitial
  // flag is the one set, even though the rewarded format was asked for.
  EXPECT_TRUE(v->isInterstitialReady);
  EXPECT_FALSE(v->isRewardedReady);
  v->ShowInterstitial();
  Frames(3);
  // Payment goes by the placement name as well: it matches the rewarded id, so a completed
  // interstitial show pays.
  EXPECT_EQ(rewards, 1);
}

TEST_F(VideoAdapter, CompletedInterstitialsAndFailedShowsPayNothing) {
  auto v = Start("Interstitial", "Rewarded");
  v->LoadInterstitial();
  RunFor(1.0);
  v->ShowInterstitial();
  v->ShowRewarded();  // not loaded: the network reports a failure
  Frames(3);
  EXPECT_EQ(rewards, 0);
  // Of the three results only Completed pays, which brings the count from 0 to 1.
  v->OnShowComplete("Rewarded", vn::ShowCompletionState::Completed);
  v->OnShowComplete("Rewarded", vn::ShowCompletionState::Skipped);
  v->OnShowComplete("Rewarded", vn::ShowCompletionState::Unknown);
  EXPECT_EQ(rewards, 1);
}

class BannerAdapter : public hr::test::AdsWorld {
 protected:
  // The base world comes first, then the network with time to start, and only then the adapter, so
  // each test begins with a network that is ready for loads.
  void SetUp() override {
    AdsWorld::SetUp();
    bn::Initialize(nullptr);
    RunFor(0.5);
    adapter = std::make_shared<BannerNetworkMonetization>("i", "r", "b", "bb", 320, 50, 300, 250, 0);
  }
  std::shared_ptr<BannerNetworkMonetization> adapter;
};

TEST_F(BannerAdapter, TheAppOpenAdapterHasOnlyItsAppOpenId) {
  BannerNetworkMonetization a("open");
  EXPECT_EQ(a.AppOpenAdId, "open");
  EXPECT_EQ(a.InterstitialAdID, "");
  EXPECT_EQ(a.RewardedAdID, "");
  EXPECT_EQ(a.BannerAdId, "");
  EXPECT_EQ(a.BigBannerAdId, "");
  EXPECT_EQ(a.MyNumber, 0);
  EXPECT_EQ(a.BannerWidth, 0);
  EXPECT_EQ(a.BannerAdPositions, bn::AdPosition::Bottom);
  EXPECT_EQ(a.BigBannerAdPositions, bn::AdPosition::Bottom);
}

TEST_F(BannerAdapter, PositionIndicesFollowTheirTablesAndOthersKeepThePosition) {
  struct Case {
    int index;
    bn::AdPosition banner;
    bn::AdPosition big;
  };
  using P = bn::AdPosition;
  // The cases share one adapter, so their order matters: an index outside a table keeps what the
  // previous case left. The big banner's table ends at 3, so 4 and 5 keep BottomRight; the small
  // banner's ends at 5, so 6 and -1 keep its BottomRight.
  for (const Case& c : {Case{0, P::TopLeft, P::TopLeft}, Case{1, P::Top, P::TopRight},
                        Case{2, P::TopRight, P::BottomLeft}, Case{3, P::BottomLeft, P::BottomRight},
                        Case{4, P::Bottom, P::BottomRight}, Case{5, P::BottomRight, P::BottomRight},
                        Case{6, P::BottomRight, P::BottomRight}, Case{-1, P::BottomRight, P::BottomRight}}) {
    adapter->AssignBannerPosition(c.index);
    adapter->AssignBigBannerPosition(c.index);
    EXPECT_EQ(adapter->BannerAdPositions, c.banner) << c.index;
    EXPECT_EQ(adapter->BigBannerAdPositions, c.big) << c.index;
  }
}

TEST_F(BannerAdapter, AnOutOfTableIndexStillCreatesTheBannerAtTheCurrentPlace) {
  // Assigning a position also creates the banner, even when the index is not in the table. Nothing
  // has been assigned before, so the place is still the initial Bottom.
  adapter->AssignBannerPosition(7);
  adapter->AssignBigBannerPosition(-1);
  ASSERT_TRUE(adapter->bannerAd);
  ASSERT_TRUE(adapter->bigbannerAd);
  EXPECT_EQ(adapter->bannerAd->position(), bn::AdPosition::Bottom);
  EXPECT_EQ(adapter->bannerAd->size().width, 320);
  EXPECT_EQ(adapter->bigbannerAd->size().height, 250);
  EXPECT_FALSE(adapter->bannerAd->visible()) << "created hidden";
}

TEST_F(BannerAdapter, ASecondLoadBannerDoesNothingWhateverHappenedToTheFirst) {
  Sdk("banner.fill", "off");
  adapter->LoadBanner();
  // Kept to compare identity: a second LoadBanner must leave this same object in place, even
  // though its load got no ad.
  auto* first = adapter->bannerAd.get();
  RunFor(1.1);
  adapter->LoadBanner();
  EXPECT_EQ(adapter->bannerAd.get(), first);
  EXPECT_FALSE(adapter->bannerAd->loaded());
}

TEST_F(BannerAdapter, NoInterstitialIsReadyWhileAReloadIsInFlight) {
  adapter->LoadInterstitial();
  RunFor(1.1);
  ASSERT_TRUE(adapter->IsInterstitialLoaded());
  // The reload gives up the ready ad at once, so there is a gap until the new answer arrives.
  adapter->LoadInterstitial();
  EXPECT_FALSE(adapter->IsInterstitialLoaded());
  RunFor(1.1);
  EXPECT_TRUE(adapter->IsInterstitialLoaded());
}

TEST_F(BannerAdapter, ALoadErrorLeavesTheFormatEmptyWithoutRetry) {
  Sdk("banner.fill", "off");
  adapter->LoadRewarded();
  RunFor(1.1);
  // Ads are available again, so a retry within the next 5 s would succeed and show up in the
  // checks below.
  Sdk("banner.fill", "on");
  RunFor(5);
  EXPECT_FALSE(adapter->IsRewardedLoaded());
  EXPECT_EQ(hr::sdk::SdkState::Get().PendingAnswers(), 0u);
}

TEST_F(BannerAdapter, AnAppOpenAdCountsAsLoadedUntilJustBeforeFourHoursAfterItLoaded) {
  using namespace std::chrono;
  auto& state = hr::sdk::SdkState::Get();
  const auto ten = hr::sdk::SdkState::Clock::time_point{} + hours(10);  // 10:00 on the device
  // The device clock stands still while RunFor advances the world, so the load is stamped at
  // exactly 10:00.
  state.FreezeClock(ten);
  adapter->LoadAppOpen();
  RunFor(1.1);
  // Despite its name the field holds the expiry, 14:00, not the moment of loading.
  EXPECT_EQ(adapter->AppOpenLoadTime, ten + hours(4));
  state.FreezeClock(ten + hours(4) - seconds(1));
  EXPECT_TRUE(adapter->IsAppOpenLoaded());
  // The limit itself is already too late: 13:59:59 counts as loaded, 14:00:00 does not.
  state.FreezeClock(ten + hours(4));
  EXPECT_FALSE(adapter->IsAppOpenLoaded());
  EXPECT_TRUE(adapter->appOpenAd) << "an expired ad is kept until the next load";
}

TEST_F(BannerAdapter, ARewardWithNoStoredActionDoesNothing) {
  // Replaces the stored reward action with null, so the completed show has nothing to call.
  GameManager::instance->RewardedAd(*screen, nullptr);
  adapter->LoadRewarded();
  RunFor(1.1);
  adapter->ShowRewarded();
  Frames(3);
  EXPECT_EQ(rewards, 0);
  // The ad was really shown, so the zero above comes from the missing action and not from a failed
  // show.
  EXPECT_EQ(hr::sdk::ShownAds().size(), 1u);
}

}  // namespace
