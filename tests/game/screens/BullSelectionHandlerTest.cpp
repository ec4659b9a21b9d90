/*
 * Drives the bull selection screen through its buttons, and through its handler where no button
 * leads to the case, then checks the selection, coins, lock state, saved record and ad calls. A
 * purchase goes from a bull button to Buy, which either takes the price and saves at once or shows
 * an offer instead. Rewards arrive through the game manager or the AwardCoins event, apart from
 * the press that asked for the video. The tests prepare the record before entering the scene where
 * its start state matters, and empty the list of ad calls before the step they measure.
 */
#include <limits>

#include "engine/input/Input.h"
#include "game/screens/MenuWorld.h"
#include "screens/BullSelectionHandler.h"

namespace menutest {
namespace {

// Adds to the shared menu fixture a way to reach the handler, the lock state of a bull and the one
// preview on show.
class Bulls : public MenuWorld {
 protected:
  // The instance belongs to the scene, so the tests call this only after entering BullSelection.
  BullSelectionHandler& bulls() { return *BullSelectionHandler::instance; }
  bool Unlocked(int i) { return data().bulls[static_cast<std::size_t>(i)].isUnlocked; }
  // Gives the number of the one active preview, -1 when none is active and -2 when several are. A
  // preview left on by mistake therefore cannot pass for the right one.
  int ShownModel() {
    int shown = -1;
    for (int i = 0; i < 4; ++i)
      if (Active("BullModel" + std::to_string(i))) {
        if (shown != -1) return -2;  // more than one
        shown = i;
      }
    return shown;
  }
  /// The saved record, as the next run will read it.
  std::string Saved() { return hr::Prefs::GetString("GameData"); }
};

TEST_F(Bulls, EnteringSelectsBullZeroShowsItAndTheBalanceAndSendsTheHook) {
  // A selection other than 0 is set first, so the check below proves that entering resets it.
  gm().BullSelected = 2;
  data().Coins = 345;
  Enter("BullSelection");
  EXPECT_EQ(gm().BullSelected, 0);
  EXPECT_EQ(ShownModel(), 0);
  EXPECT_TRUE(Active("Bull0Mark"));
  EXPECT_FALSE(Active("Bull2Mark"));
  EXPECT_EQ(TextOf("Coins"), "345");
  EXPECT_FALSE(Active("UnlockBtn"));
  EXPECT_FALSE(Active("bullprice"));
  EXPECT_TRUE(ButtonOf("Play").IsClickable());
  EXPECT_EQ(ads().Take(), (Calls{"ShowBanner", "HideBigBanner"}));
  EXPECT_FALSE(GA::Shared().CharacterSelection) << "this screen sends no analytics event";
}

TEST_F(Bulls, SelectingShowsThatBullAndItsLockStateAndPrice) {
  // Bull 2 is opened in the record before the scene starts, which gives the cases a second
  // unlocked bull besides bull 0.
  data().bulls[2].isUnlocked = true;
  Enter("BullSelection");
  struct Case {
    int bull;
    bool locked;
    const char* price;
  };
  // Locked after unlocked and the other way round, so that no state is carried over unseen.
  const Case cases[] = {{1, true, "60"}, {0, false, ""}, {3, true, "10000"}, {2, false, ""}, {1, true, "60"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bull);
    ASSERT_TRUE(Press("Bull" + std::to_string(c.bull)));
    EXPECT_EQ(gm().BullSelected, c.bull);
    EXPECT_EQ(ShownModel(), c.bull);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Active("Bull" + std::to_string(i) + "Mark"), i == c.bull) << i;
    EXPECT_EQ(Active("UnlockBtn"), c.locked);
    EXPECT_EQ(Active("bullprice"), c.locked);
    EXPECT_EQ(ButtonOf("Play").IsClickable(), !c.locked);
    // The price label is hidden for an unlocked bull, so its text is compared only for a locked
    // one.
    if (c.locked) {
      EXPECT_EQ(TextOf("Price"), c.price);
    }
  }
}

TEST_F(Bulls, BuyingTakesThePriceOnlyWhenTheBalanceCoversIt) {
  struct Case {
    int bull;
    std::int32_t coins;
    bool bought;
    const char* offer;  // what is shown instead when the coins do not pay
  };
  // Each price is tried at its exact value and one coin below: 60, 1000 and 10000. Bull 1 leads to
  // the video panel when coins are short, the other two to the warning. The negative balances must
  // be refused like any other that is too small, even the lowest one, from which no price could be
  // subtracted without overflow.
  const Case cases[] = {
      {1, 60, true, nullptr},
      {1, 59, false, "RewardVideoPanel"},
      {2, 1000, true, nullptr},
      {2, 999, false, "NotEnoughCoins"},
      {3, 10000, true, nullptr},
      {3, 9999, false, "NotEnoughCoins"},
      {3, 25000, true, nullptr},
      {2, -50, false, "NotEnoughCoins"},
      {1, std::numeric_limits<std::int32_t>::min(), false, "RewardVideoPanel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "bull " << c.bull << " with " << c.coins);
    // All rows share one fixture, so the bulls bought in earlier rows are locked again here.
    data().bulls = GameData::ShippedBulls();
    data().Coins = c.coins;
    Enter("BullSelection");
    ASSERT_TRUE(Press("Bull" + std::to_string(c.bull)));
    // Taken after the selection and just before Buy, so any difference found later comes from the
    // purchase.
    const std::string before = Saved();
    ASSERT_TRUE(Press("Buy"));
    const std::int32_t price = BullSelectionHandler::kBullPrices[static_cast<std::size_t>(c.bull)];
    EXPECT_EQ(Unlocked(c.bull), c.bought);
    // Only a successful purchase takes the price: 25000 coins become 15000 after bull 3, while
    // 9999 stay 9999.
    EXPECT_EQ(data().Coins, c.bought ? c.coins - price : c.coins);
    EXPECT_EQ(TextOf("Coins"), std::to_string(data().Coins));
    EXPECT_EQ(ButtonOf("Play").IsClickable(), c.bought);
    if (c.bought) {
      EXPECT_FALSE(Active("UnlockBtn"));
      EXPECT_FALSE(Active("bullprice"));
      EXPECT_EQ(ShownModel(), c.bull);
      EXPECT_NE(Saved().find("\"Coins\":" + std::to_string(c.coins - price)), std::string::npos) << Saved();
    } else {
      EXPECT_TRUE(Active(c.offer));
      EXPECT_EQ(Saved(), before) << "a failed purchase writes nothing";
    }
    // Bull 0 is open from the start, so the search for a wrongly opened bull begins at 1.
    for (int other = 1; other < 4; ++other) {
      if (other != c.bull) {
        EXPECT_FALSE(Unlocked(other)) << other;
      }
    }
  }
}

// The handler is called directly because the screen hides the unlock controls for an open bull.
// Bull 3 is already open and costs nothing, bull 2 takes 1000 and leaves 19000, bull 1 takes 60
// and leaves 18940, and asking for bull 1 again takes nothing.
TEST_F(Bulls, ThePricedOperationsLeaveAnUnlockedBullAndItsCoinsAlone) {
  data().Coins = 20000;
  data().bulls[3].isUnlocked = true;
  Enter("BullSelection");
  bulls().UnlockBrownwhiteBull();
  EXPECT_EQ(data().Coins, 20000);
  bulls().UnlockBlackwhiteBull();
  EXPECT_TRUE(Unlocked(2));
  EXPECT_EQ(data().Coins, 19000);
  bulls().UnlockBrownBull();
  EXPECT_EQ(data().Coins, 18940);
  bulls().UnlockBrownBull();
  EXPECT_EQ(data().Coins, 18940);
  EXPECT_TRUE(Unlocked(1));
}

TEST_F(Bulls, BoughtBullsSurviveARestart) {
  // 1100 covers the price of 1000 and leaves 100, the balance expected after the restart.
  data().Coins = 1100;
  Enter("BullSelection");
  ASSERT_TRUE(Press("Bull2"));
  ASSERT_TRUE(Press("Buy"));
  ASSERT_TRUE(Unlocked(2));
  // Ended without the quit notification: the purchase was saved when it was made.
  Restart();
  EXPECT_TRUE(Unlocked(2));
  EXPECT_FALSE(Unlocked(1));
  EXPECT_EQ(data().Coins, 100);
  Enter("BullSelection");
  ASSERT_TRUE(Press("Bull2"));
  EXPECT_TRUE(ButtonOf("Play").IsClickable());
}

TEST_F(Bulls, AWatchedVideoUnlocksBullOneAndASkippedOneChangesNothing) {
  Enter("BullSelection");
  ASSERT_TRUE(Press("Bull1"));
  ASSERT_TRUE(Press("UnlockBtn"));
  EXPECT_TRUE(Active("RewardVideoPanel"));
  EXPECT_TRUE(Active("WatchVideo"));
  EXPECT_EQ(ShownModel(), -1) << "the panel covers the preview";
  // Take also empties the list, so this drops the calls made so far and the next comparison sees
  // only those of the press.
  ads().Take();
  ASSERT_TRUE(Press("WatchVideo"));
  EXPECT_EQ(ads().Take(), Calls{"ShowRewarded"});
  Frames(3);
  EXPECT_FALSE(Unlocked(1)) << "no reward came";
  // The panel is open here, so the button's own interactable flag is read, which tells the lock
  // state apart from being covered.
  EXPECT_FALSE(ButtonOf("Play").interactable);

  // The test reports the finished video itself. Asking for one only records the request, as the
  // three frames without a change show.
  gm().OnWatchVideoSuccess();
  EXPECT_TRUE(Unlocked(1));
  EXPECT_TRUE(ButtonOf("Play").IsClickable());
  EXPECT_FALSE(Active("RewardVideoPanel"));
  EXPECT_FALSE(Active("UnlockBtn"));
  EXPECT_EQ(ShownModel(), 1);
  // The record lists the bulls in order, so this text says that 0 and 1 are open and 2 is not.
  EXPECT_NE(Saved().find("[{\"isUnlocked\":true},{\"isUnlocked\":true},{\"isUnlocked\":false}"), std::string::npos)
      << Saved();
}

// The reward belongs to the bull the video was asked for, not to the one selected when it arrives.
// Bull 1 opens while bull 3 stays selected, so the controls must go on showing a locked bull.
TEST_F(Bulls, ARewardArrivingAfterTheSelectionMovedOnDoesNotOpenALockedBull) {
  Enter("BullSelection");
  ASSERT_TRUE(Press("Bull1"));
  bulls().RewardedAd();
  ASSERT_TRUE(Press("Bull3"));
  gm().OnWatchVideoSuccess();
  EXPECT_TRUE(Unlocked(1));
  EXPECT_FALSE(Unlocked(3));
  EXPECT_FALSE(ButtonOf("Play").interactable) << "bull 3 is still locked";
  EXPECT_TRUE(Active("UnlockBtn"));
}

TEST_F(Bulls, OnlyBullOneOffersAnUnlockVideoAndClosingBringsThePreviewBack) {
  Enter("BullSelection");
  ASSERT_TRUE(Press("Bull2"));
  ASSERT_TRUE(Press("UnlockBtn"));
  EXPECT_TRUE(Active("RewardVideoPanel"));
  // The panel opens for bull 2 as well, but offers only the video for coins.
  EXPECT_FALSE(Active("WatchVideo"));
  EXPECT_TRUE(Active("CoinsVideo"));
  ASSERT_TRUE(Press("CloseVideoPanel"));
  EXPECT_FALSE(Active("RewardVideoPanel"));
  EXPECT_EQ(ShownModel(), 2);
}

TEST_F(Bulls, TheVideoPanelTakesThePlaceOfThePriceAndTheWarningAndClosingBringsThePriceBack) {
  Enter("BullSelection");
  ASSERT_TRUE(Press("Bull2"));
  ASSERT_TRUE(Press("Buy"));
  ASSERT_TRUE(Active("NotEnoughCoins"));
  ASSERT_TRUE(Press("UnlockBtn"));
  EXPECT_FALSE(Active("bullprice"));
  EXPECT_FALSE(Active("UnlockBtn"));
  EXPECT_FALSE(Active("NotEnoughCoins"));
  ASSERT_TRUE(Press("CloseVideoPanel"));
  EXPECT_TRUE(Active("bullprice"));
  EXPECT_TRUE(Active("UnlockBtn"));
  EXPECT_FALSE(Active("NotEnoughCoins")) << "said once, for the press that failed";

  // After the coin video too: bull 2 is still locked, its price shows again.
  ASSERT_TRUE(Press("UnlockBtn"));
  // Raising the event directly has the effect of a finished coin video without going through the
  // ads.
  bulls().AwardCoins.Invoke();
  EXPECT_TRUE(Active("bullprice"));
  EXPECT_TRUE(Active("UnlockBtn"));
}

TEST_F(Bulls, TheCoinVideoRaisesAwardCoinsForTenCoinsSavedAtOnce) {
  data().Coins = 5;
  Enter("BullSelection");
  ASSERT_TRUE(Press("Bull1"));
  ASSERT_TRUE(Press("Buy"));
  ASSERT_TRUE(Active("RewardVideoPanel")) << "too few coins for bull 1 offers the videos";
  ads().Take();
  ASSERT_TRUE(Press("CoinsVideo"));
  EXPECT_EQ(ads().Take(), Calls{"ShowRewarded"});
  // Nothing is paid for asking. The ten coins come with the reward and turn 5 into 15.
  EXPECT_EQ(data().Coins, 5);
  gm().OnWatchVideoSuccess();
  EXPECT_EQ(data().Coins, 15);
  EXPECT_EQ(TextOf("Coins"), "15");
  EXPECT_NE(Saved().find("\"Coins\":15"), std::string::npos);
  EXPECT_FALSE(Active("RewardVideoPanel"));
  EXPECT_EQ(ShownModel(), 1);
  EXPECT_FALSE(Unlocked(1)) << "coins, not the bull";

  // At the top of the range the balance stays there instead of wrapping.
  data().Coins = std::numeric_limits<std::int32_t>::max() - 3;
  bulls().AwardCoins.Invoke();
  EXPECT_EQ(data().Coins, std::numeric_limits<std::int32_t>::max());
}

TEST_F(Bulls, PlayStartsTheLevelThroughLoadingOnlyWithAnUnlockedBull) {
  Enter("BullSelection");
  ads().Take();
  // Set past the buttons, because Play cannot be clicked while a locked bull is selected.
  // StartGame must therefore check the lock itself.
  gm().BullSelected = 3;  // as a script could set it
  bulls().StartGame();
  EXPECT_FALSE(gm().ToGamePlay);
  EXPECT_EQ(Logged("bull 3 is locked"), 1);

  ASSERT_TRUE(Press("Bull0"));
  // Earlier presses may have played the same clip, so the count is compared with this starting
  // value.
  const int clicks = Played("GenericButtonClip");
  ASSERT_TRUE(Press("Play"));
  EXPECT_TRUE(gm().ToGamePlay);
  EXPECT_EQ(Played("GenericButtonClip"), clicks + 1);
  EXPECT_TRUE(ads().Take().empty()) << "no interstitial here";
  Frames(1);
  EXPECT_EQ(Scene(), "Loading");
}

TEST_F(Bulls, EscapeClosesTheVideoPanelBeforeLeaving) {
  Enter("BullSelection");
  ASSERT_TRUE(Press("Bull1"));
  ASSERT_TRUE(Press("UnlockBtn"));
  // One tap must close the panel and go no further. The scene is checked after two frames so that
  // a change of screen would have shown.
  hr::Input::TapKey("escape");
  Frames(2);
  EXPECT_FALSE(Active("RewardVideoPanel"));
  EXPECT_EQ(ShownModel(), 1);
  EXPECT_EQ(Scene(), "BullSelection");
}

TEST_F(Bulls, BackGoesStraightToModeSelectionWithoutASound) {
  Enter("BullSelection");
  const int clicks = Played("GenericButtonClip");
  ASSERT_TRUE(Press("Back"));
  EXPECT_EQ(Played("GenericButtonClip"), clicks);
  Frames(1);
  EXPECT_EQ(Scene(), "ModeSelection");
}

TEST_F(Bulls, UnknownBullNumbersAreRefused) {
  Enter("BullSelection");
  // The values lie just below the range, just above it and at the lowest int. Each must be logged,
  // which makes three lines, and the selection stays on bull 0.
  for (int bad : {-1, 4, std::numeric_limits<int>::min()}) bulls().BullSelected(bad);
  EXPECT_EQ(gm().BullSelected, 0);
  EXPECT_EQ(ShownModel(), 0);
  EXPECT_EQ(Logged("there is no bull"), 3);
}

}  // namespace
}  // namespace menutest
