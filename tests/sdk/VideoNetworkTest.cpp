/*
 * Drives the video ad network and compares the notifications it sends with an expected list of
 * lines. One Recorder plays all three listener roles, so a single list shows the order across
 * initialising, loading and showing. A placement has to be loaded after initialisation before it
 * can be shown. Each test also checks, as it is torn down, that notifications came through the
 * dispatcher.
 */
#include "sdk/VideoNetwork.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SdkTestSupport.h"
#include "sdk/MainThreadDispatcher.h"
#include "sdk/SdkControl.h"

namespace hr::sdk::videonet {
namespace {

/// Writes every notification it hears as one line.
/// Also checks that each one arrives through the dispatcher.
struct Recorder final : InitializationListener, LoadListener, ShowListener {
  std::vector<std::string> heard;
  // Notifications that arrived while the dispatcher was not draining. They are counted here and
  // checked in TearDown, so individual tests need not do it.
  int offDispatcher = 0;
  // Every listener method ends here, so the dispatcher check covers all of them.
  void Heard(std::string what) {
    if (!MainThreadDispatcher::Get().draining()) ++offDispatcher;
    heard.push_back(std::move(what));
  }
  void OnInitializationComplete() override { Heard("init"); }
  void OnInitializationFailed(InitializationError, const std::string&) override { Heard("init-failed"); }
  void OnPlacementLoaded(const std::string& id) override { Heard("loaded " + id); }
  void OnPlacementFailedToLoad(const std::string& id, LoadError, const std::string&) override {
    Heard("load-failed " + id);
  }
  void OnShowFailure(const std::string& id, ShowError, const std::string&) override { Heard("show-failed " + id); }
  void OnShowStart(const std::string& id) override { Heard("start " + id); }
  void OnShowClick(const std::string& id) override { Heard("click " + id); }
  // Any state other than completed or skipped is written as "unknown".
  void OnShowComplete(const std::string& id, ShowCompletionState s) override {
    Heard("complete " + id +
          (s == ShowCompletionState::Completed ? " completed"
           : s == ShowCompletionState::Skipped ? " skipped"
                                               : " unknown"));
  }
};

class VideoNetwork : public test::SdkWorld {
 protected:
  void SetUp() override {
    SdkWorld::SetUp();
    rec = std::make_shared<Recorder>();
  }
  // Waits out the initialisation delay and then the load time, and clears the list so that a test
  // sees only what its own shows produce. The count of stray notifications is kept.
  void InitAndLoad() {
    Initialize("game", true, rec);
    RunFor(0.5);
    Load("Interstitial", rec);
    Load("Rewarded", rec);
    RunFor(1.0);
    rec->heard.clear();
  }
  void TearDown() override {
    // A test may give up its recorder, which leaves nothing to check. The check comes before the
    // world is destroyed.
    if (rec) {
      EXPECT_EQ(rec->offDispatcher, 0) << "a notification bypassed the dispatcher";
    }
    SdkWorld::TearDown();
  }
  std::shared_ptr<Recorder> rec;
};

TEST_F(VideoNetwork, InitialisationSucceedsFailsOrNeverAnswers) {
  struct Case {
    const char* setting;
    std::vector<std::string> heard;
  };
  for (const Case& c : {Case{"ok", {"init"}}, Case{"fail", {"init-failed"}}, Case{"never", {}}}) {
    // A fresh world per case, since a network that was initialised once would spoil the "fail" and
    // "never" cases.
    world.reset();
    world = std::make_unique<World>();
    rec->heard.clear();
    ASSERT_EQ(ApplySdkSetting("video.init", c.setting), "");
    Initialize("game", false, rec);
    RunFor(10);
    EXPECT_EQ(rec->heard, c.heard) << c.setting;
    // The comparison needs a std::string on one side; two char pointers would compare addresses
    // instead of text.
    EXPECT_EQ(IsInitialized(), c.setting == std::string("ok"));
  }
}

TEST_F(VideoNetwork, LoadsNeedInitialisationAKnownPlacementAndFill) {
  // Loaded before initialisation, so it fails, although the same placement loads later on.
  Load("Rewarded", rec);
  RunFor(1.0);
  Initialize("game", true, rec);
  RunFor(0.5);
  // Both loads run in the same second and are answered in the order of the calls. The unknown
  // placement fails without holding up the known one.
  Load("Nope", rec);
  Load("Rewarded", rec);
  RunFor(1.0);
  ASSERT_EQ(ApplySdkSetting("video.fill", "off"), "");
  Load("Interstitial", rec);
  RunFor(1.0);
  EXPECT_EQ(rec->heard, (std::vector<std::string>{"load-failed Rewarded", "init", "load-failed Nope", "loaded Rewarded",
                                                  "load-failed Interstitial"}));
}

TEST_F(VideoNetwork, ALoadedPlacementCanBeShownAgainWithoutANewLoad) {
  InitAndLoad();
  // A show does not use up the load: the second one succeeds just like the first, and both are
  // listed as shown.
  Show("Interstitial", rec);
  Frames(2);
  Show("Interstitial", rec);
  Frames(2);
  EXPECT_EQ(rec->heard, (std::vector<std::string>{"start Interstitial", "complete Interstitial completed",
                                                  "start Interstitial", "complete Interstitial completed"}));
  EXPECT_EQ(ShownAds(), (std::vector<std::string>{"video:interstitial", "video:interstitial"}));
}

TEST_F(VideoNetwork, RewardedShowsEndAsTheRewardSettingSays) {
  InitAndLoad();
  // The setting is applied before each show, so one load serves all three outcomes: "earn" gives
  // completed, "skip" gives skipped and "close" gives unknown.
  for (const char* setting : {"earn", "skip", "close"}) {
    ASSERT_EQ(ApplySdkSetting("reward", setting), "");
    Show("Rewarded", rec);
    Frames(2);
  }
  EXPECT_EQ(rec->heard,
            (std::vector<std::string>{"start Rewarded", "complete Rewarded completed", "start Rewarded",
                                      "complete Rewarded skipped", "start Rewarded", "complete Rewarded unknown"}));
  EXPECT_EQ(ShownAds().back(), "video:rewarded");
}

TEST_F(VideoNetwork, ShowingAPlacementThatIsNotLoadedFails) {
  Initialize("game", true, rec);
  RunFor(0.5);
  rec->heard.clear();
  // The network is ready but this placement was never loaded, so the show fails and is not listed
  // as shown.
  Show("Rewarded", rec);
  Frames(1);
  EXPECT_EQ(rec->heard, std::vector<std::string>{"show-failed Rewarded"});
  EXPECT_TRUE(ShownAds().empty());
}

TEST_F(VideoNetwork, AListenerThatIsGoneHearsNothingAndNothingBreaks) {
  Initialize("game", true, rec);
  std::weak_ptr<Recorder> weak = rec;
  // The test held the only lasting owner. The expired weak pointer shows that the network does not
  // keep its listener alive, while initialisation still completes without one.
  rec.reset();
  RunFor(1.0);
  EXPECT_TRUE(weak.expired());
  EXPECT_TRUE(IsInitialized());
}

}  // namespace
}  // namespace hr::sdk::videonet
