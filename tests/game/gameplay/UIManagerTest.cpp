/*
 * Checks the interface inside a level: the result panels, pausing and resuming, leaving for
 * another scene, and the sound that goes with each. Reports reach the interface through
 * OnLevelComplete and OnLevelFailedEvent, and its panel opens after a delay, when score and coins
 * are added and saved. Pausing and the failed panel slow game time almost to a stop, so waits
 * across them count frames or real seconds and not game time. A fake ad service records its calls,
 * which is how the tests notice a panel or a pause that happened twice.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "audio/AudioClipsSource.h"
#include "audio/SoundManager.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/store/Prefs.h"
#include "game/gameplay/GameplayWorld.h"
#include "game/spine/FakeAds.h"
#include "engine/physics/Collider.h"
#include "gameplay/BullMovement.h"
#include "gameplay/CrowdController.h"
#include "gameplay/EngineLinks.h"
#include "gameplay/HitAndFinish.h"
#include "gameplay/GameplayRules.h"
#include "screens/LevelEnd.h"
#include "screens/PausePannelHandler.h"

namespace gameplaytest {
namespace {

// Counts exact matches, arguments included, so a call recorded with false is not counted as one
// with true.
int Count(const std::vector<std::string>& calls, const std::string& what) {
  return static_cast<int>(std::count(calls.begin(), calls.end(), what));
}

// Steps frames until the condition holds (the result panels pause the game, so game time would
// crawl); false after the cap.
template <class F>
bool FramesUntil(GameplayWorld& w, F done, int cap = 300 * 10) {
  // The condition is tested before each frame, so one that already holds costs no frames. The
  // default cap is 3000 frames, or 10 s at 300 a second.
  for (int i = 0; i < cap && !done(); ++i) w.Frames(1);
  return done();
}

TEST(ResultPanels, CompletePanelAddsScoreCoinsAndABonusRaisesTheCounterAndSaves) {
  struct Case {
    int mode, level, completedBefore;
    // Marks a level opened for one play only, which must not move the counter of completed levels.
    bool temp;
    // The counter rises only when the level played is the first one not yet completed: with 3
    // completed that is index 3, and the counter goes to 4. Replaying index 1 leaves it at 3.
    int completedAfter;
  };
  const Case cases[] = {
      {0, 3, 3, false, 4},  // the highest open level
      {0, 1, 3, false, 3},  // a replay
      {1, 2, 2, true, 2},   // opened by a rewarded video
      {1, 0, 0, false, 1},
  };
  for (const Case& c : cases) {
    GameplayWorld w;
    GameData& data = GameData::Shared();
    // Both modes start from the same count, and the check further down reads only the counter of
    // the mode played.
    data.AttackLevelCompleted = data.SurvivalLevelCompleted = c.completedBefore;
    data.TotalScores = 1000;
    data.Coins = 50;
    w.gm().TempGameplay = c.temp;
    w.Play(c.mode, c.level);
    GamePlayHandler::instance->Score = 321;
    GamePlayHandler::instance->Coins = 7;
    UIManager& ui = *UIManager::Instance;
    ui.OnLevelComplete.Invoke();
    // The complete panel opens 5 s after the report, so at 4.9 s it must still be closed, and the
    // 300 frames allowed next cover the rest.
    w.RunFor(4.9);
    EXPECT_FALSE(ui.LevelCompletePannel->activeSelf());
    ASSERT_TRUE(FramesUntil(
        w, [&] { return ui.LevelCompletePannel->activeSelf(); }, 300));
    const int bonus = ui.lastAwardedCoins();
    EXPECT_GE(bonus, 15);
    EXPECT_LE(bonus, 19);
    EXPECT_EQ(ui.LevelCompleteCointxt->text, std::to_string(bonus));
    EXPECT_EQ(data.TotalScores, 1321);
    // The 7 coins picked up in the level are paid on top of the bonus, so the total lies between
    // 72 and 76.
    EXPECT_EQ(data.Coins, 50 + 7 + bonus);
    const int completed = c.mode == 0 ? data.AttackLevelCompleted : data.SurvivalLevelCompleted;
    EXPECT_EQ(completed, c.completedAfter) << c.mode << " " << c.level;
    EXPECT_FLOAT_EQ(hr::Time::timeScale, 1.0f);  // the complete panel leaves time running
    // Reads the stored text back, so a total that changed only in memory would not pass.
    const std::string saved = hr::Prefs::GetString("GameData", "");
    EXPECT_NE(saved.find("\"TotalScores\":1321"), std::string::npos) << saved;
  }
}

TEST(ResultPanels, CountersSaturateInsteadOfOverflowing) {
  GameplayWorld w;
  GameData::Shared().TotalScores = std::numeric_limits<std::int32_t>::max() - 5;
  // The failed panel pays at least 5 coins, so the sum reaches the top of the range or would pass
  // it. With 5 it lands exactly on the maximum and with 9 it would run over by 4.
  GameData::Shared().Coins = std::numeric_limits<std::int32_t>::max() - 5;
  w.Play(0, 0);
  // The score has only 5 to spare, so adding 1000 without a limit would overflow a signed 32-bit
  // number.
  GamePlayHandler::instance->Score = 1000;
  UIManager::Instance->OnLevelFailedEvent.Invoke();
  ASSERT_TRUE(FramesUntil(w, [] { return UIManager::Instance->LevelFailedPannel->activeSelf(); }));
  EXPECT_EQ(GameData::Shared().TotalScores, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(GameData::Shared().Coins, std::numeric_limits<std::int32_t>::max());
}

TEST(ResultPanels, TheFirstReportDecidesTheLevelAndLaterReportsChangeNothing) {
  // Each report: 'C' completion, 'F' failure, '.' one second of play, '|' until a panel shows.
  struct Case {
    // Read from left to right, one step per character. Letters next to each other are reported
    // with no frame between them, so "CC" is two reports in one frame.
    const char* reports;
    bool won;
    // Part of the log line expected when a report of the other kind comes too late; null where the
    // repeated report is of the same kind and no line is asked for.
    const char* ignoredLine;
  };
  const Case cases[] = {
      {"C.F", true, "failure report is ignored"},  // the bull dies after the winning hit
      {"FFC", false, "completion report is ignored"},
      {"CC", true, nullptr},  // two winning hits in one frame
      {"C..C", true, nullptr},
      {"C|C", true, nullptr},  // a report after the panel is up
      {"F|F", false, nullptr},
  };
  for (const Case& c : cases) {
    GameplayWorld w;
    auto& ads = spinetest::FakeAds::Create();
    w.Play(0, 0);
    UIManager& ui = *UIManager::Instance;
    GamePlayHandler::instance->Score = 100;
    GamePlayHandler::instance->Coins = 3;
    auto panelUp = [&] { return ui.LevelCompletePannel->activeSelf() || ui.LevelFailedPannel->activeSelf(); };
    for (const char* r = c.reports; *r != 0; ++r) {
      if (*r == 'C') ui.OnLevelComplete.Invoke();
      if (*r == 'F') ui.OnLevelFailedEvent.Invoke();
      if (*r == '.') w.RunFor(1.0);
      if (*r == '|') {
        ASSERT_TRUE(FramesUntil(w, panelUp)) << c.reports;
      }
    }
    if (c.ignoredLine != nullptr) {
      EXPECT_TRUE(spinetest::HasLog(c.ignoredLine)) << c.reports;
    }
    // The result isn't checked here, because the panel checks below would fail if nothing had
    // opened. Where the script already waited for the panel, this returns at once.
    FramesUntil(w, panelUp);
    const int coinsAtPanel = GameData::Shared().Coins;
    // Twelve seconds of frames, past the 5 s and 3 s delays of the panels, so on a won level a
    // second panel or payment would have had time to show.
    w.Frames(300 * 12);
    EXPECT_EQ(ui.LevelCompletePannel->activeSelf(), c.won) << c.reports;
    EXPECT_EQ(ui.LevelFailedPannel->activeSelf(), !c.won) << c.reports;
    // Scored, paid, saved and announced once.
    EXPECT_EQ(GameData::Shared().TotalScores, 100) << c.reports;
    EXPECT_EQ(GameData::Shared().Coins, coinsAtPanel) << c.reports;
    // A won level pays its 3 coins and the bonus, a lost one only the consolation, each exactly
    // once.
    EXPECT_EQ(GameData::Shared().Coins, (c.won ? 3 : 0) + ui.lastAwardedCoins()) << c.reports;
    EXPECT_EQ(Count(ads.calls, "ShowInterstitial(true)"), 1) << c.reports;
    EXPECT_EQ(Count(ads.calls, "ShowBigBanner(true)"), 1) << c.reports;
  }
}

TEST(ResultPanels, FailedPanelKeepsTheScoreButNotTheLevelCoinsAndHidesTheBullInterface) {
  GameplayWorld w;
  w.Play(0, 0);
  GamePlayHandler::instance->Score = 55;
  GamePlayHandler::instance->Coins = 4;
  UIManager::Instance->OnLevelFailedEvent.Invoke();
  ASSERT_TRUE(FramesUntil(w, [] { return UIManager::Instance->LevelFailedPannel->activeSelf(); }));
  EXPECT_EQ(GameData::Shared().TotalScores, 55);
  // The 4 coins collected in the level are missing from the total: only the coins awarded by the
  // panel are paid after a loss.
  EXPECT_EQ(GameData::Shared().Coins, UIManager::Instance->lastAwardedCoins());
  EXPECT_FALSE(GameplayWorld::Object("BullUI").activeSelf());
  EXPECT_FALSE(GameplayWorld::Object("HUD").activeSelf());
  // The complete panel leaves time running, but this one pauses the game.
  EXPECT_FLOAT_EQ(hr::Time::timeScale, GameManager::kPausedTimeScale);
}

TEST(InLevelUi, GameplayReachesTheLevelEndOfTheScenesInterfaceUntilTheSceneGoes) {
  GameplayWorld w;
  // Nothing is set before the scene loads, so the value seen after Play comes from this level's
  // interface.
  ASSERT_EQ(LevelEnd::Instance.get(), nullptr);
  w.Play(0, 0);
  ASSERT_NE(UIManager::Instance.get(), nullptr);
  // The cast gives the LevelEnd part of the same object, so the two pointers can be compared as
  // one type.
  EXPECT_EQ(LevelEnd::Instance.get(), static_cast<LevelEnd*>(UIManager::Instance.get()));
  EXPECT_EQ(LevelEnd::Instance->KillsTxt.get(), UIManager::Instance->KillsTxt.get());
  // A second interface in the scene leaves the channel with the first.
  auto& second = hr::GameObject::Create("SecondUi").AddComponent<UIManager>();
  w.Frames(1);
  EXPECT_NE(LevelEnd::Instance.get(), static_cast<LevelEnd*>(&second));
  EXPECT_EQ(LevelEnd::Instance.get(), static_cast<LevelEnd*>(UIManager::Instance.get()));
  // Leaving the scene must clear both pointers, or the next scene could reach an interface that is
  // already destroyed.
  hr::SceneManager::LoadScene("MainMenu");
  w.Frames(2);
  EXPECT_EQ(UIManager::Instance.get(), nullptr);
  EXPECT_EQ(LevelEnd::Instance.get(), nullptr) << "no channel outside a level";
}

TEST(InLevelUi, KillCounterShowsInAttackOnly) {
  for (int mode : {0, 1}) {
    GameplayWorld w;
    w.Play(mode, 0);
    EXPECT_EQ(GameplayWorld::Object("Kills").activeSelf(), mode == 0);
  }
}

// Sets the level's figures by hand and compares the exact lines on the panel, so a change of
// wording or number format shows up here.
TEST(ResultPanels, TheCompletePanelTellsTheLevelHowItWentTheScoreAndTheCoins) {
  struct Case {
    int mode, level;
    const char* levelLine;
  };
  // Level indices start at 0 and the text counts from 1, so index 3 reads "Level 4".
  for (const Case& c : {Case{0, 3, "Attack - Level 4"}, Case{1, 0, "Survival - Level 1"}}) {
    GameplayWorld w;
    w.Play(c.mode, c.level);
    w.RunFor(2.0);
    GamePlayHandler& level = *GamePlayHandler::instance;
    level.Score = 4321;
    level.Coins = 6;
    // Set to the target so that both numbers of the kills line are known.
    level.CrowdDeadCounter = GameplayWorld::Level().NoOfEnemiesToKill;
    // 61.6 is shown as 62, which tells rounding apart from cutting off the fraction.
    gameplay::SetSharedPlayerHealth(61.6f);
    UIManager& ui = *UIManager::Instance;
    ui.OnLevelComplete.Invoke();
    ASSERT_TRUE(FramesUntil(w, [&] { return ui.LevelCompletePannel->activeSelf(); }));
    EXPECT_EQ(ui.LevelCompleteLevelTxt->text, c.levelLine);
    if (c.mode == 0) {
      const std::string target = std::to_string(GameplayWorld::Level().NoOfEnemiesToKill);
      EXPECT_EQ(ui.LevelCompleteOutcomeTxt->text, "Kills " + target + " / " + target);
    } else {
      // Two seconds of play before the report; the five of the panel's delay do not count.
      EXPECT_EQ(ui.LevelCompleteOutcomeTxt->text, "Time 2.0 s   Health 62");
    }
    EXPECT_EQ(ui.LevelCompleteScoreTxt->text, "Score 4321");
    EXPECT_EQ(ui.LevelCompleteLevelCoinsTxt->text, "+ 6 coins from the level");
    EXPECT_EQ(ui.LevelCompleteCointxt->text, std::to_string(ui.lastAwardedCoins()));
    EXPECT_TRUE(GameplayWorld::Object("LevelCompleteOutcomeTxt").activeInHierarchy());
  }
}

// Each loss comes from the gameplay side, through the finish marker or through damage, so the
// cause has to travel from there to the panel's text.
TEST(ResultPanels, TheFailedPanelSaysWhyTheLevelWasLost) {
  enum class How { Escapes, BullDown, Caught };
  struct Case {
    How how;
    int mode;
    const char* reason;
  };
  const Case cases[] = {
      {How::Escapes, 0, "4 escaped"},
      {How::BullDown, 0, "Your bull is down"},
      {How::Caught, 1, "Caught by the bulls"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    GameplayWorld w;
    w.Play(c.mode, 0);
    UIManager& ui = *UIManager::Instance;
    if (c.how == How::Escapes) {
      // Level 0: five people, two to knock down, so the fourth to escape loses it.
      auto& finish = GameplayWorld::On<FinishPoint>("Marker");
      for (int i = 0; i < 4; ++i)
        finish.OnTriggerEnter(*GameplayWorld::Object("Person" + std::to_string(i)).GetComponent<hr::CapsuleCollider>());
    } else if (c.how == How::BullDown) {
      // Far more damage than needed, so a single call ends the level whatever health the bull
      // starts with.
      BullMovement::instance->TakeDamage(1000);
    } else {
      GameplayWorld::On<PlayerDamage>("Player").TakeDamage(1000);
    }
    // The cause must be known as soon as the level is lost, before the panel opens.
    EXPECT_EQ(ui.failCause() == screens::FailCause::None, false);
    ASSERT_TRUE(FramesUntil(w, [&] { return ui.LevelFailedPannel->activeSelf(); }));
    EXPECT_EQ(ui.LevelFailedReasonTxt->text, c.reason);
    EXPECT_EQ(ui.LevelFailedLevelTxt->text, c.mode == 0 ? "Attack - Level 1" : "Survival - Level 1");
    // Only the start of the line is fixed, because in Survival the time that follows depends on
    // the run.
    EXPECT_EQ(ui.LevelFailedOutcomeTxt->text.rfind(c.mode == 0 ? "Kills 0 / 2" : "Time ", 0), 0u)
        << ui.LevelFailedOutcomeTxt->text;
    if (c.mode == 1) {
      // The blow of 1000 must show as 0 and not as a negative number.
      EXPECT_NE(ui.LevelFailedOutcomeTxt->text.find("Health 0"), std::string::npos);
    }
    EXPECT_EQ(ui.LevelFailedScoreTxt->text, "Score 0");
    EXPECT_EQ(ui.LevelFailedCointxt->text, std::to_string(ui.lastAwardedCoins()));
  }
}

// Goes through the real buttons, so their wiring is tested along with the pause itself.
TEST(InLevelUi, PauseAndResumeSetTheTimeScaleAndTheInterface) {
  GameplayWorld w;
  auto& ads = spinetest::FakeAds::Create();
  w.Play(0, 0);
  auto* bullCanvas = GameplayWorld::Object("BullUI").GetComponent<hr::Canvas>();
  ASSERT_TRUE(GameplayWorld::Object("PauseButton").GetComponent<hr::Button>()->Click());
  EXPECT_TRUE(UIManager::Instance->PausePannel->activeSelf());
  // Paused time runs at a ten-thousandth of its speed and doesn't stop altogether, so anything
  // that has to move during a pause must use real time.
  EXPECT_FLOAT_EQ(hr::Time::timeScale, 0.0001f);
  EXPECT_FALSE(bullCanvas->enabled());
  EXPECT_EQ(Count(ads.calls, "ShowInterstitial(true)"), 1);
  // The buttons grow in over 0.75 s of real time, then the game is paused again and an ad asked for.
  w.Seconds(0.8);
  EXPECT_FLOAT_EQ(GameplayWorld::Object("MainMenu").transform().localScale.x, 1.0f);
  // The count is now two: one ad when the panel opens and one when the buttons have settled.
  EXPECT_EQ(Count(ads.calls, "ShowInterstitial(true)"), 2);
  ASSERT_TRUE(GameplayWorld::Object("Resume").GetComponent<hr::Button>()->Click());
  EXPECT_FLOAT_EQ(hr::Time::timeScale, 1.0f);
  EXPECT_FALSE(UIManager::Instance->PausePannel->activeSelf());
  EXPECT_TRUE(bullCanvas->enabled());
}

// Both ways in must end in the same state as the pause button, and Escape is also the way out.
TEST(InLevelUi, LosingFocusOrEscapePausesAsThePauseButtonDoes) {
  for (bool byFocus : {true, false}) {
    SCOPED_TRACE(byFocus ? "focus lost" : "escape");
    GameplayWorld w;
    w.Play(0, 0);
    w.Frames(2);
    if (byFocus) {
      // A change of focus is acted on within the call, while a key press needs the frame in the
      // other branch to be noticed.
      w.world().SetFocus(false);
    } else {
      hr::Input::TapKey("escape");
      w.Frames(1);
    }
    EXPECT_TRUE(UIManager::Instance->PausePannel->activeSelf());
    EXPECT_FLOAT_EQ(hr::Time::timeScale, 0.0001f);
    // Getting focus back must not resume by itself. If it did, the Escape below would pause the
    // game again and the panel would be open at the end.
    if (byFocus) w.world().SetFocus(true);
    // Escape on the open pause panel resumes.
    w.Seconds(0.8);
    hr::Input::TapKey("escape");
    w.Frames(2);
    EXPECT_FALSE(UIManager::Instance->PausePannel->activeSelf());
    EXPECT_FLOAT_EQ(hr::Time::timeScale, 1.0f);
  }
}

// Tries every way of pausing against both result panels. A pause on top of one would change its
// time scale and ask for another ad.
TEST(InLevelUi, NothingOpensThePausePanelOverAResultPanel) {
  enum class Way { Escape, Focus, Button };
  for (const bool won : {true, false})
    for (const Way way : {Way::Escape, Way::Focus, Way::Button}) {
      SCOPED_TRACE(std::string(won ? "complete" : "failed") + " panel, way " + std::to_string(static_cast<int>(way)));
      GameplayWorld w;
      auto& ads = spinetest::FakeAds::Create();
      w.Play(0, 0);
      UIManager& ui = *UIManager::Instance;
      (won ? ui.OnLevelComplete : ui.OnLevelFailedEvent).Invoke();
      hr::GameObject& panel = won ? *ui.LevelCompletePannel : *ui.LevelFailedPannel;
      ASSERT_TRUE(FramesUntil(w, [&] { return panel.activeSelf(); }));
      // The two panels leave different scales, 1 after a win and nearly 0 after a loss, so the
      // value is remembered and not written into the check.
      const float scale = hr::Time::timeScale;
      // The result panel has asked for its own ad by now, so only a rise from this count would
      // point to a pause.
      const int interstitials = Count(ads.calls, "ShowInterstitial(true)");
      EXPECT_FALSE(ui.CanPause());
      if (way == Way::Escape) {
        hr::Input::TapKey("escape");
        w.Frames(2);
      } else if (way == Way::Focus) {
        w.world().SetFocus(false);
        w.world().SetFocus(true);
      } else if (auto* pause = GameplayWorld::Object("PauseButton").GetComponent<hr::Button>()) {
        pause->Click();  // only reachable while the first child of the interface is still up
      }
      // Longer than the 0.75 s the pause buttons take to settle, so a pause that came late would
      // show as well.
      w.Seconds(1.0);
      EXPECT_FALSE(ui.PausePannel->activeSelf());
      EXPECT_TRUE(panel.activeSelf());
      EXPECT_FLOAT_EQ(hr::Time::timeScale, scale);
      EXPECT_EQ(Count(ads.calls, "ShowInterstitial(true)"), interstitials);
    }
}

TEST(InLevelUi, LosingFocusWhilePausedPausesNoMoreAndAsksNoMoreAds) {
  GameplayWorld w;
  auto& ads = spinetest::FakeAds::Create();
  w.Play(0, 0);
  w.Frames(2);
  w.world().SetFocus(false);
  w.Seconds(1.0);  // the pause buttons settle: the pause and its two ads
  EXPECT_EQ(Count(ads.calls, "ShowInterstitial(true)"), 2);
  // Each round gives focus back and takes it away again while the pause panel stays open. If every
  // loss paused anew, the count would climb by two a round.
  for (int i = 0; i < 5; ++i) {
    w.world().SetFocus(true);
    w.Frames(2);
    w.world().SetFocus(false);
    w.Seconds(1.0);
  }
  EXPECT_EQ(Count(ads.calls, "ShowInterstitial(true)"), 2);
  EXPECT_TRUE(UIManager::Instance->PausePannel->activeSelf());
  EXPECT_FLOAT_EQ(hr::Time::timeScale, 0.0001f);
  // Resuming and losing focus again is a fresh pause.
  ASSERT_TRUE(GameplayWorld::Object("Resume").GetComponent<hr::Button>()->Click());
  w.world().SetFocus(true);
  w.Frames(2);
  w.world().SetFocus(false);
  w.Seconds(1.0);
  // The two ads of the first pause and two more for the new one.
  EXPECT_EQ(Count(ads.calls, "ShowInterstitial(true)"), 4);
}

TEST(InLevelUi, LosingFocusOutsidePlayPausesNothing) {
  GameplayWorld w;
  w.Load(0, 0, 0);  // the objective panel is up: not in play yet
  w.Frames(2);
  w.world().SetFocus(false);
  // Before OK there is no play to pause, so neither the panel nor the time scale may change.
  EXPECT_FALSE(UIManager::Instance->PausePannel->activeSelf());
  EXPECT_FLOAT_EQ(hr::Time::timeScale, 1.0f);
}

TEST(InLevelUi, ResumingBeforeThePauseButtonsSettleKeepsTheGameRunning) {
  GameplayWorld w;
  auto& ads = spinetest::FakeAds::Create();
  w.Play(0, 0);
  GameplayWorld::Object("PauseButton").GetComponent<hr::Button>()->Click();
  // The buttons need 0.75 s, so the resume comes while they are still growing and their closing
  // step, which pauses again, is still to come.
  w.Seconds(0.3);
  UIManager::Instance->OnGameResume();
  w.Seconds(1.0);
  EXPECT_FLOAT_EQ(hr::Time::timeScale, 1.0f);
  // The second ad belongs to that closing step, so after an early resume only the first one is
  // asked for.
  EXPECT_EQ(Count(ads.calls, "ShowInterstitial(true)"), 1);
  EXPECT_TRUE(spinetest::HasLog("the game keeps running"));
}

TEST(InLevelUi, LeavingTheLevelWhileThePauseButtonsSettleNeverCarriesThePauseAlong) {
  // The buttons take three quarter seconds to settle, in real time; the press lands on every frame
  // around the end of that, the one where the chain ends included.
  for (const char* button : {"Restart", "MainMenu"}) {
    // At 300 frames a second, 0.75 s is 225 frames. The range from 218 to 232 puts the press up to
    // seven frames before or after that moment.
    for (int frames = 218; frames <= 232; ++frames) {
      SCOPED_TRACE(std::string(button) + " after " + std::to_string(frames) + " frames");
      GameplayWorld w;
      w.Play(0, 0);
      GameplayWorld::Object("PauseButton").GetComponent<hr::Button>()->Click();
      w.Frames(frames);
      GameplayWorld::Object(button).GetComponent<hr::Button>()->Click();
      w.Frames(2);
      // The scene is checked too, since a button press that did nothing would make the checks
      // below meaningless.
      EXPECT_EQ(hr::SceneManager::GetActiveScene().name, std::string(button) == "Restart" ? "GamePlay" : "MainMenu");
      EXPECT_FLOAT_EQ(hr::Time::timeScale, 1.0f);
      // The pause flag belongs to the game manager and not to the scene, so loading a scene
      // doesn't clear it by itself.
      EXPECT_FALSE(w.gm().gamePaused());
    }
  }
  // The window losing focus in the very frame the player leaves from the settled pause panel.
  for (const char* button : {"Restart", "MainMenu"}) {
    SCOPED_TRACE(std::string(button) + " with focus lost");
    GameplayWorld w;
    w.Play(0, 0);
    GameplayWorld::Object("PauseButton").GetComponent<hr::Button>()->Click();
    w.Seconds(1.0);
    ASSERT_TRUE(GameplayWorld::Object(button).GetComponent<hr::Button>()->Click());
    // Focus goes before the next frame runs, when the player has chosen to leave but the old level
    // hasn't been stepped again.
    w.world().SetFocus(false);
    w.Frames(2);
    EXPECT_FLOAT_EQ(hr::Time::timeScale, 1.0f);
    EXPECT_FALSE(w.gm().gamePaused());
  }
}

TEST(InLevelUi, NextLevelRestartAndMainMenuLoadTheirScenes) {
  struct Case {
    int mode, level;
    const char* scene;
    int after;
  };
  // From index 3 the next is 4 in the same scene. Index 9 is the last, so the selection stays at 9
  // and the level list opens instead.
  for (const Case& c : {Case{0, 3, "GamePlay", 4}, Case{0, 9, "LevelSelection", 9}, Case{1, 8, "GamePlay", 9},
                        Case{1, 9, "LevelSelection", 9}}) {
    GameplayWorld w;
    w.Play(c.mode, c.level);
    // Paused beforehand so that the time scale check shows the move to the next level lifts the
    // pause.
    w.gm().isGamePaused(true);
    UIManager::Instance->OnNextLevel();
    w.Frames(1);
    EXPECT_EQ(hr::SceneManager::GetActiveScene().name, c.scene);
    EXPECT_EQ(c.mode == 0 ? w.gm().AttackLevelSelected : w.gm().SurvivalLevelSelected, c.after);
    EXPECT_FLOAT_EQ(hr::Time::timeScale, 1.0f);
  }
  GameplayWorld w;
  w.Play(0, 2);
  // A count left from the old run, which the restart has to bring back to 0.
  GamePlayHandler::instance->CrowdDeadCounter = 3;
  UIManager::Instance->OnRestartLevel();
  w.Frames(2);
  EXPECT_EQ(hr::SceneManager::GetActiveScene().name, "GamePlay");
  EXPECT_EQ(GamePlayHandler::instance->CrowdDeadCounter, 0);
  EXPECT_EQ(w.gm().AttackLevelSelected, 2);
  // The kit's interface object that survives scene changes goes with the level.
  auto& kitUi = hr::GameObject::Create(UIManager::kKitInterfaceName);
  // Marked to survive scene loads, so it is gone at the end only if leaving for the menu removes
  // it on purpose.
  hr::GameObject::DontDestroyOnLoad(kitUi);
  auto& ads = spinetest::FakeAds::Create();
  UIManager::Instance->OnMainMenuButtonClick();
  w.Frames(1);
  EXPECT_EQ(hr::SceneManager::GetActiveScene().name, "MainMenu");
  EXPECT_EQ(hr::GameObject::Find(UIManager::kKitInterfaceName), nullptr);
  EXPECT_EQ(Count(ads.calls, "ShowInterstitial(true)"), 1);
}

TEST(InLevelUi, PlayBeginsWithTheMusicOnAndThePanelsPlayTheirClipsThenSilenceTheGame) {
  GameplayWorld w;
  w.Play(0, 0);
  // The lambda returns the log by value, so each call gives a fresh copy that later frames don't
  // change.
  auto log = [&] { return w.world().GetSystem<hr::AudioSystem>().playLog(); };
  // Looks for the clip's name anywhere in an entry, so it holds whatever else the entry contains.
  auto played = [&](const std::string& clip) {
    const auto l = log();
    return std::any_of(l.begin(), l.end(), [&](const std::string& e) { return e.find(clip) != std::string::npos; });
  };
  SoundManager* sound = SoundManager::Instance();
  ASSERT_NE(sound, nullptr);
  EXPECT_TRUE(sound->EnableSounds());
  EXPECT_TRUE(played(AudioClipsSource::Instance->GamePlayClip->name));
  EXPECT_TRUE(played(AudioClipsSource::Instance->GenericButtonClip->name));  // the OK button
  UIManager::Instance->OnLevelComplete.Invoke();
  ASSERT_TRUE(FramesUntil(w, [] { return UIManager::Instance->LevelCompletePannel->activeSelf(); }));
  EXPECT_TRUE(played(AudioClipsSource::Instance->LevelSuccessClip->name));
  // The clip must be in the log although sounds are now off, so it was started before the sound
  // was switched off.
  EXPECT_FALSE(sound->EnableSounds());
}

// What the effects source sends out over the next `seconds` (the device pulls it; the frame
// clock stands still meanwhile).
float HeardEnergy(GameplayWorld& w, double seconds) {
  auto& sys = w.world().GetSystem<hr::AudioSystem>();
  // The output is attached only around this one mix, so the samples are pulled here and nowhere
  // else.
  sys.SetOutputAttached(true);
  // One float per sample at 22050 a second: 0.02 s gives 441 of them. They start at zero, so
  // anything else comes from the mix.
  std::vector<float> out(static_cast<std::size_t>(seconds * 22050), 0.0f);
  sys.Mix(out.data(), static_cast<int>(out.size()), 22050);
  sys.SetOutputAttached(false);
  float energy = 0;
  // A plain sum of squares, so silence gives exactly 0 and a longer stretch gives more. The bounds
  // in the tests suit the length each one asks for.
  for (float v : out) energy += v * v;
  return energy;
}

// Asks what the source is sounding at this moment, unlike the play log, which also keeps clips
// that have ended.
bool Sounds(hr::AudioSource* s, const std::string& clip) {
  const auto now = s->sounding();
  return std::find(now.begin(), now.end(), clip) != now.end();
}

TEST(InLevelSound, ThePauseClickIsHeardBeforeTheSoundGoesOffAndTheMusicCarriesOnAfterResume) {
  GameplayWorld w;
  w.Play(0, 0);
  SoundManager& sound = *SoundManager::Instance();
  w.Seconds(1);
  // The place in the music just before the pause, to compare with where it carries on.
  const float musicAt = sound.musicSource()->time();
  ASSERT_GT(musicAt, 0.9f);
  // No frame runs between the pause and the next checks, so they describe the state the call
  // itself leaves: music stopped, new sounds refused, click still sounding.
  UIManager::Instance->OnGamePausePannelShow();
  EXPECT_FALSE(sound.EnableSounds()) << "no new sounds while paused";
  EXPECT_FALSE(sound.musicSource()->isPlaying()) << "the music stops at once";
  EXPECT_TRUE(Sounds(sound.effectsSource(), "GenericButtonClip")) << "the click still sounds";
  EXPECT_GT(HeardEnergy(w, 0.02), 0.01f) << "and reaches the device";
  // Long enough for the short click to finish, after which both sources are switched off.
  w.Seconds(0.2);
  EXPECT_FALSE(sound.effectsSource()->enabled()) << "once the click is over the sound is off";
  EXPECT_FALSE(sound.musicSource()->enabled());
  EXPECT_EQ(HeardEnergy(w, 0.02), 0.0f);

  UIManager::Instance->OnGameResume();
  EXPECT_TRUE(sound.musicSource()->isPlaying());
  EXPECT_EQ(sound.musicSource()->clip, AudioClipsSource::Instance->GamePlayClip);
  // Music started anew would stand near 0 and miss the saved position, which is above 0.9 s, by
  // far more than the tolerance.
  EXPECT_NEAR(sound.musicSource()->time(), musicAt, 0.05f) << "carried on where it stopped";
  w.Seconds(1);
  EXPECT_TRUE(sound.musicSource()->isPlaying());
}

// The pause leaves a switch-off waiting for the end of the click. Resuming must cancel it, or the
// sound would go off in the middle of play.
TEST(InLevelSound, AResumeBeforeThePauseClickEndsKeepsTheSoundOn) {
  GameplayWorld w;
  w.Play(1, 0);
  SoundManager& sound = *SoundManager::Instance();
  UIManager::Instance->OnGamePausePannelShow();
  UIManager::Instance->OnGameResume();
  w.Seconds(0.5);
  EXPECT_TRUE(sound.EnableSounds());
  EXPECT_TRUE(sound.effectsSource()->enabled());
  EXPECT_TRUE(sound.musicSource()->isPlaying());
}

// Covers both results: the sting has to outlast the moment when new sounds are refused, and the
// sources go off only when it has ended.
TEST(InLevelSound, EachResultStingIsHeardOutThenTheSoundGoesOff) {
  struct Case {
    bool win;
    const char* sting;
  };
  for (const Case c : {Case{true, "LevelSuccessClip"}, Case{false, "LevelFailedClip"}}) {
    SCOPED_TRACE(c.sting);
    GameplayWorld w;
    w.Play(0, 0);
    SoundManager& sound = *SoundManager::Instance();
    UIManager& ui = *UIManager::Instance;
    if (c.win) ui.OnLevelComplete.Invoke();
    else ui.OnLevelFailedEvent.Invoke();
    hr::GameObject& panel = c.win ? *ui.LevelCompletePannel : *ui.LevelFailedPannel;
    ASSERT_TRUE(FramesUntil(w, [&] { return panel.activeSelf(); }));
    EXPECT_FALSE(sound.EnableSounds());
    EXPECT_FALSE(sound.musicSource()->isPlaying());
    EXPECT_TRUE(Sounds(sound.effectsSource(), c.sting));
    EXPECT_GT(HeardEnergy(w, 0.5), 1.0f);
    // The length is taken from the clip, so the waits below still fit if the clip is replaced.
    const float length = AudioClipsSource::Instance->Slot(c.sting)->length();
    w.Seconds(length * 0.5);
    EXPECT_TRUE(sound.effectsSource()->enabled()) << "half way through the sting";
    // The second half and 0.1 s to spare, for the step that notices the end of the sting and
    // switches the source off.
    w.Seconds(length * 0.5 + 0.1);
    EXPECT_FALSE(sound.effectsSource()->enabled());
    EXPECT_FALSE(Sounds(sound.effectsSource(), c.sting));
  }
}

TEST(InLevelSound, RestartAndNextLevelStartTheMusicAgainFromItsBeginning) {
  for (const bool next : {false, true}) {
    SCOPED_TRACE(next ? "next level" : "restart");
    GameplayWorld w;
    w.Play(0, 0);
    // Puts the music 2 s in, so that music which merely carried on would be past the limits
    // checked below.
    w.Seconds(2);
    UIManager::Instance->OnLevelComplete.Invoke();
    ASSERT_TRUE(FramesUntil(w, [] { return UIManager::Instance->LevelCompletePannel->activeSelf(); }));
    w.Seconds(5);
    if (next) UIManager::Instance->OnNextLevel();
    else UIManager::Instance->OnRestartLevel();
    // Enough frames for the scene to change and the new level to start its music, but short of the
    // half second allowed below.
    w.Frames(3);
    ASSERT_EQ(hr::SceneManager::GetActiveScene().name, "GamePlay");
    SoundManager& sound = *SoundManager::Instance();
    hr::AudioSource& music = *sound.musicSource();
    EXPECT_TRUE(music.isPlaying()) << "the level's music plays before OK";
    EXPECT_EQ(music.clip, AudioClipsSource::Instance->GamePlayClip);
    EXPECT_LT(music.time(), 0.5f) << "from its beginning";
    w.Confirm();
    w.Seconds(1);
    EXPECT_TRUE(music.isPlaying());
    // OK and one more second of play must leave the music little more than a second in, so it is
    // still the run that began with this level.
    EXPECT_LT(music.time(), 1.5f);
  }
}

}  // namespace
}  // namespace gameplaytest
