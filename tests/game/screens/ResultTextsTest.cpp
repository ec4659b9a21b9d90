/*
 * Pins down the exact wording of the result screen's lines. Attack and Survival build a
 * ResultFacts for mode 0 and mode 1, tests adjust single fields, and the screens functions turn
 * the facts into strings that are compared whole.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "screens/ResultTexts.h"

namespace {

using screens::FailCause;
using screens::ResultFacts;

ResultFacts Attack(int level, int kills, int target) {
  ResultFacts f;
  f.mode = 0;
  f.level = level;
  f.kills = kills;
  f.killTarget = target;
  return f;
}

ResultFacts Survival(int level, double seconds, float health) {
  ResultFacts f;
  f.mode = 1;
  f.level = level;
  f.seconds = seconds;
  f.health = health;
  return f;
}

TEST(ResultTexts, TheLevelCountsFromOneAndNamesTheMode) {
  EXPECT_EQ(screens::LevelLine(Attack(0, 0, 2)), "Attack - Level 1");
  EXPECT_EQ(screens::LevelLine(Survival(9, 0, 0)), "Survival - Level 10");
  // The shown level is the stored one plus one, so the largest int must give 2147483648, which
  // needs a wider type. Mode 7 has no name, so the prefix is dropped.
  ResultFacts odd = Attack(std::numeric_limits<int>::max(), 0, 0);
  odd.mode = 7;
  EXPECT_EQ(screens::LevelLine(odd), "Level 2147483648");  // no overflow past the table
}

TEST(ResultTexts, AttackCountsKillsAgainstTheTargetSurvivalTimeAndHealth) {
  struct Case {
    ResultFacts facts;
    const char* line;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // 41.25 is exact in binary and its tie goes to the even digit, 41.2, while 41.26 gives 41.3.
  // Health rounds to the nearest whole number, so 63.4 and 62.6 both read 63, and it is held
  // within 0 to 100, with NaN shown as 0.
  const Case cases[] = {
      {Attack(3, 6, 6), "Kills 6 / 6"},
      {Attack(0, 1, 2), "Kills 1 / 2"},
      {Survival(2, 41.25, 63.4f), "Time 41.2 s   Health 63"},
      {Survival(2, 41.26, 62.6f), "Time 41.3 s   Health 63"},
      {Survival(0, 0, 100), "Time 0.0 s   Health 100"},
      {Survival(0, 12, -3), "Time 12.0 s   Health 0"},  // health below 0 reads as none left
      {Survival(0, -1, nan), "Time 0.0 s   Health 0"},
      {Survival(0, 1e12, 250), "Time 359999.9 s   Health 100"},
  };
  for (const Case& c : cases) EXPECT_EQ(screens::OutcomeLine(c.facts), c.line);
}

TEST(ResultTexts, TheLossSaysWhy) {
  struct Case {
    FailCause cause;
    int escaped;
    const char* line;
  };
  // The cause picks the line and the count matters only for Escaped: None with 2 escaped still
  // gives an empty string.
  const Case cases[] = {
      {FailCause::Escaped, 3, "3 escaped"},
      {FailCause::Escaped, 4, "4 escaped"},
      {FailCause::BullDown, 0, "Your bull is down"},
      {FailCause::Caught, 0, "Caught by the bulls"},
      {FailCause::None, 2, ""},
  };
  for (const Case& c : cases) {
    ResultFacts f = Attack(0, 0, 2);
    f.cause = c.cause;
    f.escaped = c.escaped;
    EXPECT_EQ(screens::FailReasonLine(f), c.line);
  }
}

TEST(ResultTexts, ScoreAndLevelCoins) {
  ResultFacts f = Attack(0, 2, 2);
  f.score = 1234;
  f.levelCoins = 1;
  EXPECT_EQ(screens::ScoreLine(f), "Score 1234");
  EXPECT_EQ(screens::LevelCoinsLine(f), "+ 1 coin from the level");
  f.levelCoins = 7;
  EXPECT_EQ(screens::LevelCoinsLine(f), "+ 7 coins from the level");
}

}  // namespace
