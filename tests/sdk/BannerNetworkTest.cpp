/*
 * Drives the banner ad network through its public calls and checks when its answers arrive and
 * what they say. Time passes only as the fixture runs frames, so a test starts a request, runs for
 * a stretch of unscaled time and then looks at what the callbacks recorded. Initialisation has to
 * be answered before a load can succeed, and a full-screen ad has to be loaded before it can be
 * shown. ApplySdkSetting changes the outcome of the requests that follow.
 */
#include "sdk/BannerNetwork.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "SdkTestSupport.h"
#include "sdk/MainThreadDispatcher.h"
#include "sdk/SdkControl.h"

namespace hr::sdk::bannernet {
namespace {

class BannerNetwork : public test::SdkWorld {
 protected:
  // Half a second is the default initialisation delay, so loads made after this call find the
  // network ready.
  void InitAndWait() {
    Initialize([](const InitializationStatus&) {});
    RunFor(0.5);
  }
  // The callback writes to a local by reference, so the answer has to arrive within the RunFor,
  // before the function returns. The result is null if the load fails.
  std::shared_ptr<InterstitialAd> LoadInterstitial() {
    std::shared_ptr<InterstitialAd> got;
    InterstitialAd::Load(kSampleInterstitial, {},
                         [&](std::shared_ptr<InterstitialAd> ad, std::optional<AdError>) { got = std::move(ad); });
    RunFor(1.0);
    return got;
  }
};

TEST_F(BannerNetwork, InitialisationAnswersAfterHalfASecondThroughTheDispatcher) {
  std::optional<InitializationStatus> status;
  Initialize([&](const InitializationStatus& s) { status = s; });
  // The two waits bracket the half second: no answer at 0.49 s, an answer by 0.51 s.
  RunFor(0.49);
  EXPECT_FALSE(status);
  RunFor(0.02);
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->succeeded);
}

TEST_F(BannerNetwork, InitialisationBehaviourFollowsTheSettings) {
  struct Case {
    const char* value;
    double waitSeconds;
    bool answered;
    bool succeeded;
  };
  // A number as the value means success after that many seconds: "3" is still silent at 2.9 s and
  // has answered at 3.1 s. "never" gets 30 s to show that no answer comes.
  for (const Case& c : {Case{"ok", 0.6, true, true}, Case{"fail", 0.6, true, false}, Case{"never", 30, false, false},
                        Case{"3", 2.9, false, false}, Case{"3", 3.1, true, true}}) {
    // A new world for each case keeps one case's initialisation out of the next. The old world is
    // destroyed first, since assigning directly would construct the new one while the old still
    // lives.
    world.reset();
    world = std::make_unique<World>();
    ASSERT_EQ(ApplySdkSetting("banner.init", c.value), "");
    std::optional<InitializationStatus> status;
    Initialize([&](const InitializationStatus& s) { status = s; });
    RunFor(c.waitSeconds);
    EXPECT_EQ(status.has_value(), c.answered) << c.value << " after " << c.waitSeconds;
    if (status) {
      EXPECT_EQ(status->succeeded, c.succeeded) << c.value;
    }
  }
}

TEST_F(BannerNetwork, LoadsAnswerAfterOneSecondAndFailWithoutFillOrInitialisation) {
  std::vector<std::string> results;
  auto load = [&] {
    InterstitialAd::Load(kSampleInterstitial, {}, [&](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> e) {
      // The error is read whenever no ad came, so this relies on a failed load carrying one.
      results.push_back(ad && !e ? "ad" : "error:" + e->message);
    });
  };
  load();  // before initialisation
  RunFor(1.01);
  InitAndWait();
  load();
  // The second load is pending at 0.99 s and answered by 1.01 s. Only then is fill switched off,
  // so the setting affects the third load alone.
  RunFor(0.99);
  EXPECT_EQ(results.size(), 1u) << "the second load is still in flight";
  RunFor(0.02);
  ASSERT_EQ(ApplySdkSetting("banner.fill", "off"), "");
  load();
  RunFor(1.01);
  EXPECT_EQ(results, (std::vector<std::string>{"error:SDK not initialised", "ad", "error:No fill"}));
}

TEST_F(BannerNetwork, AShownInterstitialOpensClosesAndCannotBeShownTwice) {
  InitAndWait();
  auto ad = LoadInterstitial();
  ASSERT_TRUE(ad);
  std::vector<std::string> events;
  // Records an event and checks that it arrives while the dispatcher is draining its queue, not
  // straight from Show.
  auto note = [&](const char* what) {
    EXPECT_TRUE(MainThreadDispatcher::Get().draining()) << what << " bypassed the dispatcher";
    events.push_back(what);
  };
  ad->onFullScreenContentOpened = [&] { note("opened"); };
  ad->onImpressionRecorded = [&] { note("impression"); };
  ad->onFullScreenContentClosed = [&] { note("closed"); };
  ad->onFullScreenContentFailed = [&](const AdError&) { note("failed"); };
  EXPECT_TRUE(ad->CanShowAd());
  ad->Show();
  EXPECT_TRUE(events.empty()) << "events wait for the dispatcher";
  // The ad counts as used as soon as Show returns, before its events have been delivered.
  EXPECT_FALSE(ad->CanShowAd());
  Frames(2);
  EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "closed"}));
  // The second Show reports a failure through the callback, and the list of shown ads still holds
  // one entry.
  ad->Show();
  Frames(2);
  EXPECT_EQ(events.back(), "failed");
  EXPECT_EQ(ShownAds(), std::vector<std::string>{"banner:interstitial"});
}

TEST_F(BannerNetwork, HeadlessRewardedVideosFollowTheRewardSetting) {
  InitAndWait();
  struct Case {
    const char* setting;
    bool rewarded;
  };
  // The closed event comes with each setting, but the reward only with "earn".
  for (const Case& c : {Case{"earn", true}, Case{"skip", false}, Case{"close", false}}) {
    ASSERT_EQ(ApplySdkSetting("reward", c.setting), "");
    std::shared_ptr<RewardedAd> ad;
    RewardedAd::Load(kSampleRewarded, {}, [&](std::shared_ptr<RewardedAd> a, std::optional<AdError>) { ad = a; });
    RunFor(1.0);
    ASSERT_TRUE(ad);
    bool rewarded = false, closed = false;
    ad->onFullScreenContentClosed = [&] { closed = true; };
    ad->Show([&](const Reward&) { rewarded = true; });
    // The callbacks refer to this iteration's locals, so they must be delivered before the loop
    // body ends.
    Frames(2);
    EXPECT_EQ(rewarded, c.rewarded) << c.setting;
    EXPECT_TRUE(closed) << c.setting;
  }
  // Videos that were skipped or closed early still count as shown.
  EXPECT_EQ(ShownAds().size(), 3u);
}

TEST_F(BannerNetwork, InTheWindowARewardedVideoPaysOnlyAfterItsCountdown) {
  // Has to follow the fixture's SetUp, which resets the platform.
  Platform::SetHeadless(false);
  InitAndWait();
  for (bool watchToTheEnd : {true, false}) {
    std::shared_ptr<RewardedAd> ad;
    RewardedAd::Load(kSampleRewarded, {}, [&](std::shared_ptr<RewardedAd> a, std::optional<AdError>) { ad = a; });
    RunFor(1.0);
    ASSERT_TRUE(ad);
    bool rewarded = false, closed = false;
    ad->onFullScreenContentClosed = [&] { closed = true; };
    ad->Show([&](const Reward&) { rewarded = true; });
    // The countdown lasts 5 s, so 5.05 s is just past its end and 4.9 s just short of it. The
    // reward is paid when the countdown ends, without waiting for the close.
    RunFor(watchToTheEnd ? 5.05 : 4.9);
    EXPECT_TRUE(state().presenting()) << "the overlay stays until closed";
    EXPECT_EQ(rewarded, watchToTheEnd);
    // Outside headless mode the presentation does not end by itself; this stands for the player
    // closing it. Closing early must not pay the reward, hence the second check below.
    state().ClosePresentation();
    Frames(1);
    EXPECT_TRUE(closed);
    EXPECT_EQ(rewarded, watchToTheEnd);
  }
}

TEST_F(BannerNetwork, BannerViewsLoadShowAndHide) {
  InitAndWait();
  BannerView view(kSampleBanner, {320, 50}, AdPosition::Bottom);
  int loaded = 0, failed = 0;
  view.onLoaded = [&] { ++loaded; };
  view.onLoadFailed = [&](const AdError&) { ++failed; };
  view.LoadAd({});
  // Hiding while the load is in flight does not cancel it: the view still becomes loaded, but
  // stays out of the visible list until Show.
  view.Hide();
  RunFor(1.01);
  EXPECT_EQ(loaded, 1);
  EXPECT_TRUE(view.loaded());
  EXPECT_TRUE(state().VisibleBanners().empty());
  view.Show();
  ASSERT_EQ(state().VisibleBanners().size(), 1u);
  EXPECT_EQ(state().VisibleBanners()[0].width, 320);
  ASSERT_EQ(ApplySdkSetting("banner.fill", "off"), "");
  BannerView second(kSampleBanner, {300, 250}, AdPosition::TopLeft);
  // Both views add to the same counter, so a total of 1 also shows that the first view's load did
  // not fail.
  second.onLoadFailed = [&](const AdError&) { ++failed; };
  second.LoadAd({});
  RunFor(1.01);
  EXPECT_EQ(failed, 1);
}

TEST_F(BannerNetwork, AnAnswerForAViewThatIsGoneIsDropped) {
  InitAndWait();
  int loaded = 0;
  {
    // The inner block destroys the view while its load is still pending, so the answer falls due
    // with no view to receive it.
    BannerView view(kSampleBanner, {320, 50}, AdPosition::Bottom);
    view.onLoaded = [&] { ++loaded; };
    view.LoadAd({});
  }
  RunFor(1.1);
  EXPECT_EQ(loaded, 0);
  EXPECT_TRUE(state().VisibleBanners().empty());
}

// Subscribing works without initialising the network. A frame after each change delivers it, and
// the third change comes after unsubscribing, so only two are heard.
TEST_F(BannerNetwork, AppStateSubscribersHearFocusChanges) {
  std::vector<bool> heard;
  const int token = SubscribeAppState([&](bool fg) { heard.push_back(fg); });
  world->SetFocus(false);
  Frames(1);
  world->SetFocus(true);
  Frames(1);
  UnsubscribeAppState(token);
  world->SetFocus(false);
  Frames(1);
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace hr::sdk::bannernet
