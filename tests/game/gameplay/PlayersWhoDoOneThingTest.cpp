// The courses ask something of a player: from level 3 on, a runner who only holds forward runs
// into a fence and is caught, and a bull driven straight ahead while hit is pressed four times a
// second lets the crowd escape; standing still never wins, and is caught on every Survival level.
#include <gtest/gtest.h>

#include "engine/ui/Widgets.h"
#include "game/gameplay/GameplayWorld.h"
#include "gameplay/BullMovement.h"
#include "gameplay/CrowdController.h"
#include "gameplay/EngineLinks.h"

namespace gameplaytest {
namespace {

enum class Habit { holdForward, holdForwardAndHit, standStill };

struct Outcome {
  bool won = false;
  bool failed = false;
  double seconds = 0;
  int kills = 0;
  float health = 0;  // the runner's, in Survival
};

// Plays the level with one habit for at most `limit` game seconds after the objective.
Outcome PlayWithHabit(int mode, int level, Habit habit, double limit) {
  GameplayWorld w;
  w.Play(mode, level);
  UIManager* ui = UIManager::Instance.get();
  const double start = hr::Time::time;
  double nextPress = start;
  hr::Button* hit = GameplayWorld::Object("HitButton").GetComponent<hr::Button>();
  while (!ui->levelWon() && !ui->levelFailed() && hr::Time::time - start < limit) {
    if (habit != Habit::standStill) hr::Input::SetAxis("Vertical", 1.0f);
    if (habit == Habit::holdForwardAndHit && hr::Time::time >= nextPress) {
      if (hit->IsClickable()) hit->Click();
      nextPress += 0.25;
    }
    w.Frames(1);
  }
  hr::Input::SetAxis("Vertical", 0.0f);
  return {ui->levelWon(), ui->levelFailed(), hr::Time::time - start, GamePlayHandler::instance->CrowdDeadCounter,
          gameplay::SharedPlayerHealth()};
}

class HoldingForward : public ::testing::TestWithParam<int> {};

TEST_P(HoldingForward, LosesTheSurvivalLevel) {
  const Outcome o = PlayWithHabit(1, GetParam(), Habit::holdForward, 180);
  EXPECT_FALSE(o.won);
  EXPECT_TRUE(o.failed) << "still running after " << o.seconds << " s, health " << o.health;
}

TEST_P(HoldingForward, WhilePressingHitFourTimesASecondLosesTheAttackLevel) {
  const Outcome o = PlayWithHabit(0, GetParam(), Habit::holdForwardAndHit, 180);
  EXPECT_FALSE(o.won) << "kills " << o.kills;
  EXPECT_TRUE(o.failed) << "kills " << o.kills << " after " << o.seconds << " s";
}

INSTANTIATE_TEST_SUITE_P(FromLevelThreeOn, HoldingForward, ::testing::Range(3, 10));

class StandingStill : public ::testing::TestWithParam<int> {};

TEST_P(StandingStill, IsCaughtOnTheSurvivalLevel) {
  const Outcome o = PlayWithHabit(1, GetParam(), Habit::standStill, 180);
  EXPECT_FALSE(o.won);
  EXPECT_TRUE(o.failed) << "still standing after " << o.seconds << " s, health " << o.health;
}

TEST_P(StandingStill, NeverWinsTheAttackLevel) {
  const Outcome o = PlayWithHabit(0, GetParam(), Habit::standStill, 120);
  EXPECT_FALSE(o.won);
  EXPECT_FALSE(o.failed);
  EXPECT_EQ(o.kills, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, StandingStill, ::testing::Range(0, 10));

}  // namespace
}  // namespace gameplaytest
