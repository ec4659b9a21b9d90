/*
 * Covers the mode screen and the level screen as one path. A mode press stores the mode and goes
 * through Loading to the levels, and a level press stores the level, then leads to bull selection
 * in mode 0 or straight to play in mode 1. The flags for the next screen live on the game manager
 * and outlast a scene, so tests that go round twice clear them first. Further tests cover the
 * levels opened by progress, the locked level played once after a video, and the theme music that
 * runs on between screens.
 */
#include <limits>

#include "audio/AudioClipsSource.h"
#include "audio/SoundManager.h"

#include "engine/input/Input.h"
#include "game/screens/MenuWorld.h"
#include "screens/GameModeHandler.h"
#include "screens/LevelSelectionHandler.h"

namespace menutest {
namespace {

// Adds access to the level handler, whose instance is there only once the LevelSelection scene has
// been loaded.
class ModeAndLevels : public MenuWorld {
 protected:
  LevelSelectionHandler& levels() { return *LevelSelectionHandler::instance; }
};

TEST_F(ModeAndLevels, ModeScreenSendsItsHooksAndHandsTheModeOnThroughLoading) {
  struct Case {
    const char* press;
    int mode;
  };
  for (const Case c : {Case{"ModeFight", 0}, Case{"ModeSurvival", 1}}) {
    SCOPED_TRACE(c.press);
    // Mode 7 matches neither button, so the value read later must come from the press. The flag is
    // cleared for the same reason, as the first round leaves it set.
    gm().GameMode = 7;
    gm().ToLevelSelection = false;
    Enter("ModeSelection");
    EXPECT_TRUE(GA::Shared().ModeSelection);
    EXPECT_EQ(ads().Take(), (Calls{"ShowBanner", "HideBigBanner"}));
    ASSERT_TRUE(Press(c.press));
    EXPECT_EQ(gm().GameMode, c.mode);
    EXPECT_TRUE(gm().ToLevelSelection);
    EXPECT_TRUE(ads().Take().empty()) << "no interstitial on a mode choice";
    Frames(1);
    EXPECT_EQ(Scene(), "Loading");
  }
}

TEST_F(ModeAndLevels, AnUnknownModeNumberIsRefusedAndNothingMoves) {
  Enter("ModeSelection");
  auto* handler = hr::FindObjectOfType<GameModeHandler>();
  ASSERT_NE(handler, nullptr);
  // The numbers lie on both sides of the valid 0 and 1. Each gives one log line and leaves the
  // mode at 0.
  for (int bad : {-1, 2, std::numeric_limits<int>::max()}) handler->ModeSelection(bad);
  EXPECT_EQ(gm().GameMode, 0);
  EXPECT_FALSE(gm().ToLevelSelection);
  EXPECT_EQ(Logged("there is no game mode"), 3);
  Frames(1);
  EXPECT_EQ(Scene(), "ModeSelection");
}

TEST_F(ModeAndLevels, BackButtonsGoStraightToTheirScreens) {
  Enter("ModeSelection");
  ASSERT_TRUE(Press("Back"));
  Frames(1);
  EXPECT_EQ(Scene(), "MainMenu");

  Enter("LevelSelection");
  // Drops the calls made by the level screen, so that the list below holds only what follows the
  // press.
  ads().Take();
  ASSERT_TRUE(Press("Back"));
  Frames(2);
  EXPECT_EQ(Scene(), "ModeSelection");
  EXPECT_EQ(ads().Take(), (Calls{"ShowBanner", "HideBigBanner"})) << "only mode selection's own start hook";
}

TEST_F(ModeAndLevels, EscapeGoesBackLikeTheBackButtons) {
  struct Case {
    const char* from;
    const char* to;
  };
  for (const Case c : {Case{"ModeSelection", "MainMenu"}, Case{"LevelSelection", "ModeSelection"},
                       Case{"BullSelection", "ModeSelection"}}) {
    SCOPED_TRACE(c.from);
    Enter(c.from);
    hr::Input::TapKey("escape");
    Frames(2);
    EXPECT_EQ(Scene(), c.to);
  }
}

// One level more than the completed count is open, between none and ten. 3 completed opens levels
// 0 to 3, 9 and 10 both open all ten, and -4 opens none. The largest count must also give ten,
// where adding one to it first would overflow.
TEST_F(ModeAndLevels, TheLevelsUpToTheCompletedCountOpen) {
  struct Case {
    int mode;
    std::int32_t completed;
    int open;
  };
  const Case cases[] = {
      {0, 0, 1},  {0, 3, 4}, {0, 9, 10}, {0, 10, 10}, {0, std::numeric_limits<std::int32_t>::max(), 10},
      {0, -4, 0}, {1, 0, 1}, {1, 2, 3},  {1, 25, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", completed " << c.completed);
    gm().GameMode = c.mode;
    // The other mode's count is set to 0, so a screen that read the wrong one would open a
    // different number of levels in most rows.
    data().AttackLevelCompleted = c.mode == 0 ? c.completed : 0;
    data().SurvivalLevelCompleted = c.mode == 1 ? c.completed : 0;
    Enter("LevelSelection");
    const std::string prefix = c.mode == 0 ? "Attack" : "Survival";
    EXPECT_TRUE(Active(c.mode == 0 ? "AttackPanel" : "SurvivalPanel"));
    EXPECT_FALSE(Active(c.mode == 0 ? "SurvivalPanel" : "AttackPanel"));
    for (int i = 0; i < 10; ++i) {
      const std::string n = std::to_string(i);
      const bool open = i < c.open;
      EXPECT_EQ(ButtonOf(prefix + "Level" + n).interactable, open) << i;
      EXPECT_EQ(Active(prefix + "Lock" + n), !open) << i;
      // Only the attack levels are checked for a watch button, which shows exactly while the level
      // is locked.
      if (c.mode == 0) {
        EXPECT_EQ(Active("AttackWatch" + n), !open) << i;
      }
    }
    // With 4 levels open this looks at level 4, the first locked one. With all ten open there is
    // no level 10, so the minimum picks level 9, which must be clickable.
    EXPECT_EQ(ButtonOf(prefix + "Level" + std::to_string(std::min(c.open, 9))).IsClickable(), c.open == 10)
        << "the first locked level (or the last one) can only be pressed when open";
  }
}

TEST_F(ModeAndLevels, TheOpenLevelsCanBePressedInTheScenesFirstFrame) {
  gm().GameMode = 0;
  gm().TempGameplay = true;
  // Loads the scene without running a frame. The buttons and the play-once flag must be ready by
  // then, while the analytics hook goes out with the first frame.
  world().LoadSceneNow("LevelSelection");
  EXPECT_FALSE(gm().TempGameplay);
  EXPECT_TRUE(ButtonOf("AttackLevel0").IsClickable());
  EXPECT_FALSE(GA::Shared().LevelSelection) << "the hooks wait for the start";
  Frames(1);
  EXPECT_TRUE(GA::Shared().LevelSelection);
  EXPECT_EQ(Logged("no panel"), 0);
}

TEST_F(ModeAndLevels, ChoosingALevelStoresItRoutesAndThenAsksForAnInterstitial) {
  // Five completed levels in each mode open 0 to 5, so both levels pressed below can be used.
  data().AttackLevelCompleted = 5;
  data().SurvivalLevelCompleted = 5;

  gm().GameMode = 0;
  Enter("LevelSelection");
  ads().Take();
  ASSERT_TRUE(Press("AttackLevel3"));
  EXPECT_EQ(gm().AttackLevelSelected, 3);
  EXPECT_TRUE(gm().ToBullSelection);
  EXPECT_FALSE(gm().ToGamePlay);
  EXPECT_EQ(ads().Take(), Calls{"ShowInterstitial"});
  Frames(1);
  EXPECT_EQ(Scene(), "Loading");

  // Left over from the first half. Cleared here so that the survival press can show that it does
  // not set it.
  gm().ToBullSelection = false;
  gm().GameMode = 1;
  Enter("LevelSelection");
  ads().Take();
  ASSERT_TRUE(Press("SurvivalLevel4"));
  EXPECT_EQ(gm().SurvivalLevelSelected, 4);
  // The attack choice is kept when a survival level is chosen, since each mode stores its own.
  EXPECT_EQ(gm().AttackLevelSelected, 3);
  EXPECT_TRUE(gm().ToGamePlay);
  EXPECT_FALSE(gm().ToBullSelection) << "a Survival level never passes bull selection";
  EXPECT_EQ(ads().Take(), Calls{"ShowInterstitial"});
}

TEST_F(ModeAndLevels, ALockedLevelPlaysOnceAfterAWatchedVideo) {
  gm().GameMode = 0;
  Enter("LevelSelection");
  ads().Take();
  ASSERT_TRUE(Press("AttackWatch5"));
  // The handler remembers the level until the reward arrives. Nothing else changes before then.
  EXPECT_EQ(levels().WatchSelectedLevel, 5);
  EXPECT_EQ(ads().Take(), Calls{"ShowRewarded"});
  // No reward yet: the screen stays as it was.
  Frames(3);
  EXPECT_EQ(Scene(), "LevelSelection");
  EXPECT_FALSE(gm().TempGameplay);

  gm().OnWatchVideoSuccess();
  EXPECT_TRUE(gm().TempGameplay);
  // The reward takes the same way as pressing an open level: it stores the level, sets the route
  // and then asks for an interstitial.
  EXPECT_EQ(gm().AttackLevelSelected, 5);
  EXPECT_TRUE(gm().ToBullSelection);
  EXPECT_EQ(ads().Take(), Calls{"ShowInterstitial"});
  EXPECT_EQ(data().AttackLevelCompleted, 0) << "nothing is unlocked by a video";
  Frames(1);
  EXPECT_EQ(Scene(), "Loading");

  // Coming back clears the play-once flag, and level 5 is locked again.
  Enter("LevelSelection");
  EXPECT_FALSE(gm().TempGameplay);
  EXPECT_FALSE(ButtonOf("AttackLevel5").interactable);
}

// There is room for one waiting level, so the last watch press decides which one the reward plays.
TEST_F(ModeAndLevels, ASecondWatchBeforeTheRewardReplacesTheLevel) {
  gm().GameMode = 0;
  Enter("LevelSelection");
  ASSERT_TRUE(Press("AttackWatch2"));
  ASSERT_TRUE(Press("AttackWatch7"));
  gm().OnWatchVideoSuccess();
  EXPECT_EQ(gm().AttackLevelSelected, 7);
}

TEST_F(ModeAndLevels, UnknownLevelsAreRefusedWithoutLeavingThePlayOnceFlag) {
  gm().GameMode = 0;
  Enter("LevelSelection");
  ads().Take();
  levels().AttackModeSelected(10);
  levels().SurvivalModeSelected(-1);
  levels().WatchVideo(12);
  EXPECT_TRUE(ads().Take().empty());
  // WatchVideo refuses a bad number before storing it, so the field is set by hand to reach the
  // check made when the reward comes. With the three calls above this makes four log lines.
  levels().WatchSelectedLevel = 40;
  levels().OnWatchVideoSuccess();
  EXPECT_FALSE(gm().TempGameplay);
  EXPECT_FALSE(gm().ToBullSelection);
  EXPECT_FALSE(gm().ToGamePlay);
  EXPECT_EQ(Logged("there is no level"), 4);
  Frames(1);
  EXPECT_EQ(Scene(), "LevelSelection");
}

TEST_F(ModeAndLevels, AModeWithoutAPanelShowsNoneAndOpensNothing) {
  // Only modes 0 and 1 have a panel. The screen must log any other once and leave the levels shut.
  gm().GameMode = 5;
  Enter("LevelSelection");
  EXPECT_FALSE(Active("AttackPanel"));
  EXPECT_FALSE(Active("SurvivalPanel"));
  EXPECT_EQ(Logged("no panel for game mode 5"), 1);
  EXPECT_FALSE(ButtonOf("AttackLevel0").interactable);
}

TEST_F(ModeAndLevels, TheLevelScreenPlaysItsOwnThemeWhichCarriesOnIntoBullSelection) {
  Enter("MainMenu");
  Enter("ModeSelection");
  hr::AudioSource* music = SoundManager::Instance()->musicSource();
  ASSERT_NE(music, nullptr);
  ASSERT_NE(music->clip, nullptr);
  EXPECT_EQ(music->clip->name, "MainMenuClip") << "mode selection keeps the menu's theme";
  // Starts are counted from here, which tells a theme that plays on apart from one started again
  // with the same clip.
  const int starts = Played("LevelSelectionClip");
  Enter("LevelSelection");
  ASSERT_NE(AudioClipsSource::Instance->LevelSelectionClip, nullptr);
  ASSERT_NE(music->clip, nullptr);
  EXPECT_EQ(music->clip->name, "LevelSelectionClip");
  EXPECT_TRUE(music->loop);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(Played("LevelSelectionClip"), starts + 1);
  // Lets the theme run well past its beginning, so that the time below 0.1 at the end can only
  // mean a new start.
  Frames(60);
  Enter("BullSelection");
  EXPECT_EQ(music->clip->name, "LevelSelectionClip");
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(Played("LevelSelectionClip"), starts + 1) << "not started again on the next screen";
  // Coming back to the level screen starts its theme from the beginning.
  Enter("LevelSelection");
  EXPECT_EQ(Played("LevelSelectionClip"), starts + 2);
  EXPECT_LT(music->time(), 0.1);
}

TEST_F(ModeAndLevels, WithTheMusicSwitchedOffTheLevelScreenStartsNoTheme) {
  Enter("MainMenu");
  // Switched off before the level screen is entered, since it is the entry that would start the
  // theme.
  SoundManager::Instance()->MusicEnabled(false);
  const int starts = Played("LevelSelectionClip");
  Enter("LevelSelection");
  EXPECT_EQ(Played("LevelSelectionClip"), starts);
  hr::AudioSource* music = SoundManager::Instance()->musicSource();
  ASSERT_NE(music, nullptr);
  EXPECT_FALSE(music->isPlaying());
}

}  // namespace
}  // namespace menutest
