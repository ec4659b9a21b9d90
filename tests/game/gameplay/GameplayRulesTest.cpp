/*
 * Feeds plain numbers to the gameplay rule functions and checks what comes back, without loading a
 * scene or a world. The tests share nothing but two constants, so they can run in any order. Many
 * of them walk a table of inputs and expected results, and several print the inputs when a row
 * fails. The values crowd around the limits, because an off-by-one or a changed comparison shows
 * there first.
 */
#include "gameplay/GameplayRules.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace gameplay {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(GameplayRules, CountersSaturateAtTheThirtyTwoBitLimits) {
  struct Case {
    std::int32_t a, b, sum, diff;
  };
  // Results past a limit are held at it. kMax - 5 plus 10 would be five too high and gives kMax,
  // and 0 - kMin would be one more than kMax, so it gives kMax too.
  const Case cases[] = {
      {2, 3, 5, -1},
      {kMax, 1, kMax, kMax - 1},
      {kMax - 5, 10, kMax, kMax - 15},
      {kMin, -1, kMin, kMin + 1},
      {kMin, 1, kMin + 1, kMin},
      {kMax, kMax, kMax, 0},
      {0, kMin, kMin, kMax},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SaturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
    EXPECT_EQ(SaturatingSub(c.a, c.b), c.diff) << c.a << " - " << c.b;
  }
}

TEST(GameplayRules, SpeedRampsByTwoHundredthsPerFrameToTenAndDropsToFiveAtRest) {
  float speed = 2;
  // No input sets the speed to 5 from either side: 2 rises to it here, and 9 drops to it in the
  // last check.
  speed = RampSpeed(speed, 0.0f);
  EXPECT_FLOAT_EQ(speed, 5.0f);
  int frames = 0;
  // The cap of 1000 frames turns a ramp that never reaches 10 into a failed bound instead of a
  // hang.
  while (speed < 10.0f && frames < 1000) {
    speed = RampSpeed(speed, 1.0f);
    ++frames;
  }
  // 5 / 0.02 = 250 frames in exact arithmetic; float steps may need one more.
  EXPECT_GE(frames, 249);
  EXPECT_LE(frames, 251);
  EXPECT_FLOAT_EQ(RampSpeed(10.0f, 1.0f), 10.0f);
  EXPECT_FLOAT_EQ(RampSpeed(7.0f, 0.4f), 7.0f);  // 0.4 is not above 0.4
  EXPECT_FLOAT_EQ(RampSpeed(7.0f, 0.3f), 7.0f);
  EXPECT_FLOAT_EQ(RampSpeed(7.0f, -1.0f), 7.0f);  // backwards keeps the speed
  // 0.41 is just past the threshold, so a single step of 0.02 is added: 7 becomes 7.02.
  EXPECT_FLOAT_EQ(RampSpeed(7.0f, 0.41f), 7.02f);
  EXPECT_FLOAT_EQ(RampSpeed(9.0f, 0.0f), 5.0f);
}

TEST(GameplayRules, EnemySpeedsFollowTheLevelTableNearAndAreFixedFar) {
  struct Row {
    int level;
    float anim, agent;
  };
  const Row rows[] = {{0, 1.2f, 4.5f}, {1, 1.2f, 4.5f}, {2, 1.22f, 5.0f}, {3, 1.3f, 5.2f}, {4, 1.3f, 5.3f},
                      {5, 1.3f, 5.4f}, {6, 1.3f, 5.5f}, {7, 1.3f, 5.5f},  {8, 1.3f, 5.5f}, {9, 1.3f, 5.6f}};
  for (const Row& r : rows) {
    auto s = EnemyNearSpeed(r.level);
    // The result may be empty, so the assert stops the test before the pointer access below. Only
    // levels 0 to 9 have a row.
    ASSERT_TRUE(s) << r.level;
    EXPECT_FLOAT_EQ(s->anim, r.anim) << r.level;
    EXPECT_FLOAT_EQ(s->agent, r.agent) << r.level;
  }
  EXPECT_FALSE(EnemyNearSpeed(-1));
  EXPECT_FALSE(EnemyNearSpeed(10));

  const EnemySpeed level5 = *EnemyNearSpeed(5);
  EXPECT_FLOAT_EQ(EnemySpeedFor(10.0f, level5).agent, 5.4f);
  EXPECT_FLOAT_EQ(EnemySpeedFor(20.0f, level5).agent, 5.4f);  // 20 itself is still near
  EXPECT_FLOAT_EQ(EnemySpeedFor(20.01f, level5).agent, 5.7f);
  EXPECT_FLOAT_EQ(EnemySpeedFor(25.0f, level5).anim, 1.3f);
}

TEST(GameplayRules, HitScoreRangesByBullAndNoneForUnknownBulls) {
  struct Row {
    int bull, lo, hi;
  };
  // The upper bound is exclusive: bull 0 can score 10 to 49, but not 50.
  for (const Row& r : {Row{0, 10, 50}, Row{1, 100, 200}, Row{2, 300, 500}, Row{3, 500, 800}}) {
    auto range = HitScoreRange(r.bull);
    ASSERT_TRUE(range);
    EXPECT_EQ(range->minInclusive, r.lo);
    EXPECT_EQ(range->maxExclusive, r.hi);
  }
  EXPECT_FALSE(HitScoreRange(4));
  EXPECT_FALSE(HitScoreRange(-1));
}

TEST(GameplayRules, FinishCoinsTablePaysThreeAtLevelFiveAndTheSceneValueOutside) {
  // Entries are found by zero-based level index, so index 5 pays 3. The fallback 99 is not in the
  // table, which keeps the two sources apart.
  const std::int32_t table[] = {1, 2, 3, 4, 5, 3, 8, 10, 15, 20};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(FinishCoins(i, 99), table[i]) << i;
  EXPECT_EQ(FinishCoins(10, 99), 99);
  EXPECT_EQ(FinishCoins(-1, 7), 7);
}

TEST(GameplayRules, EscapeLimitIsCrowdMinusTargetAndFailsOnlyWhenExceeded) {
  EXPECT_EQ(EscapeLimit(12, 8), 4);
  EXPECT_EQ(EscapeLimit(12, 12), 0);
  EXPECT_EQ(EscapeLimit(12, 14), -2);
  // -kMax is one above kMin, so this result still fits and needs no holding.
  EXPECT_EQ(EscapeLimit(0, kMax), -kMax);
  EXPECT_EQ(EscapeLimit(5, kMin + 1), kMax);  // held, not wrapped

  // Reaching the limit is still allowed: with a limit of 2, the third escape fails. A limit of -1,
  // from a target above the crowd size, is exceeded before anybody escapes.
  EXPECT_FALSE(TooManyEscaped(2, 2));
  EXPECT_TRUE(TooManyEscaped(3, 2));
  EXPECT_TRUE(TooManyEscaped(1, 0));
  EXPECT_TRUE(TooManyEscaped(0, -1));
}

TEST(GameplayRules, CompletedCounterRisesByOneOnlyForTheFrontierLevel) {
  struct Case {
    std::int32_t completed, played;
    bool temp;
    std::int32_t after;
  };
  // In the last row the played index plus one would overflow, so the counter stays at kMax.
  const Case cases[] = {
      {0, 0, false, 1},  // first level
      {3, 3, false, 4},  // the highest open one
      {3, 1, false, 3},  // a replay
      {3, 3, true, 3},   // opened by a rewarded video
      {3, 5, false, 6},  // a level above the counter takes its own index + 1
      {0, kMax, false, kMax},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CompletedAfterWin(c.completed, c.played, c.temp), c.after) << c.completed << " " << c.played;
}

TEST(GameplayRules, NextLevelStopsAfterTheTenth) {
  EXPECT_EQ(NextLevel(0), 1);
  EXPECT_EQ(NextLevel(8), 9);
  // Index 9 is the tenth level and has no successor. The kMax row shows that a huge index gives no
  // level either, rather than wrapping to a negative one.
  EXPECT_FALSE(NextLevel(9));
  EXPECT_FALSE(NextLevel(kMax));
}

TEST(GameplayRules, WrapLerpTakesTheShortWayRound) {
  struct Case {
    float a, b, t, out;
  };
  const Case cases[] = {
      {350, 10, 0.5f, 360},                                          // +10, not back through 180
      {10, 350, 0.5f, 0},   {0, 90, 0.5f, 45},   {0, 90, 2.0f, 90},  // t clamped
      {0, 90, -1.0f, 0},    {0, 180, 1.0f, 180}, {0, 181, 1.0f, -179}, {5, 5, 0.3f, 5},
  };
  // The result is start plus a signed step and is not brought back into 0 to 360. From 350 to 10
  // the step is +20, so halfway is 360, not 0; from 0 to 181 it is -179.
  for (const Case& c : cases) EXPECT_NEAR(WrapLerp(c.a, c.b, c.t), c.out, 1e-4) << c.a << "->" << c.b;
}

TEST(GameplayRules, ClampAngleWrapsOnceEachWayThenClamps) {
  EXPECT_FLOAT_EQ(ClampAngle(-370, -20, 80), -10);
  EXPECT_FLOAT_EQ(ClampAngle(370, -20, 80), 10);
  // Only one turn is taken off: 725 becomes 365, where a second would give 5. The wide limits keep
  // the clamp out of the result.
  EXPECT_FLOAT_EQ(ClampAngle(725, -1000, 1000), 365);
  EXPECT_FLOAT_EQ(ClampAngle(350, -20, 80), 80);  // a camera pitched up reads 350 and clamps high
  EXPECT_FLOAT_EQ(ClampAngle(-30, -20, 80), -20);
}

TEST(GameplayRules, ChaseCameraTurnsAHundredDegreesOnlyWhenReversingFasterThanHalfAUnit) {
  // The threshold is strict: exactly -0.5 keeps the heading, while -0.51 adds 100 degrees, from 30
  // to 130.
  EXPECT_FLOAT_EQ(ChaseHeading(30, -0.5f), 30);
  EXPECT_FLOAT_EQ(ChaseHeading(30, -0.51f), 130);
  EXPECT_FLOAT_EQ(ChaseHeading(30, 4.0f), 30);
  EXPECT_FLOAT_EQ(ChaseFieldOfView(60, 0, 2, 0.02f), 60);
  // The last three arguments multiply to 10 * 2 * 0.02 = 0.4, which is added to the base of 60.
  EXPECT_FLOAT_EQ(ChaseFieldOfView(60, 10, 2, 0.02f), 60.4f);
}

}  // namespace
}  // namespace gameplay
