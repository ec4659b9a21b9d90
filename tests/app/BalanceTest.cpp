/*
 * Checks the balance report from its parts up to a real run: the median, the JSON line per level
 * and bot, the seeds, and PlayBalanceRun itself. The first three use fixed values, while the last
 * plays levels through.
 */
#include "app/Balance.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/time/Time.h"

namespace hr::app {
namespace {

TEST(Balance, MedianOfOddAndEvenCountsAndOfNone) {
  struct Case {
    std::vector<double> values;
    std::optional<double> median;
  };
  // An even count takes the mean of the middle two: 2, 4, 6, 8 gives (4 + 6) / 2 = 5.
  const Case cases[] = {
      {{}, std::nullopt}, {{4}, 4.0}, {{9, 1, 5}, 5.0}, {{8, 2, 4, 6}, 5.0}, {{1, 1, 1, 40}, 1.0},
  };
  for (const auto& c : cases) EXPECT_EQ(Median(c.values), c.median) << c.values.size();
}

TEST(Balance, OneLinePerLevelAndBotWithMediansOfTheWonRuns) {
  // The lost run counts in "runs" but not in the medians. With its 12.0 included, the median time
  // would be 41.2 instead of 41.4.
  const std::vector<BalanceRun> runs = {{true, 41.0, 60}, {false, 12.0, 0}, {true, 41.4, 66}, {true, 50.0, 63}};
  EXPECT_EQ(BalanceLine(0, 3, BalanceBot::casual, runs),
            R"({"mode":0,"level":3,"bot":"casual","runs":4,"wins":3,"median_seconds":41.4,"median_health":63})");
  // Without a win there is nothing to take a median of, so both are null.
  EXPECT_EQ(BalanceLine(1, 9, BalanceBot::expert, {{false, 30.0, 0}}),
            R"({"mode":1,"level":9,"bot":"expert","runs":1,"wins":0,"median_seconds":null,"median_health":null})");
}

TEST(Balance, EveryRunOfAReportHasItsOwnSeedAndTheSameSeedGivesTheSameSeeds) {
  std::set<std::uint64_t> seen;
  for (int mode = 0; mode < 2; ++mode)
    for (int level = 0; level < 10; ++level)
      for (int run = 0; run < 50; ++run) seen.insert(BalanceSeed(7, mode, level, run));
  // 2 modes x 10 levels x 50 runs; one collision would make the set smaller.
  EXPECT_EQ(seen.size(), 1000u);
  EXPECT_EQ(BalanceSeed(7, 1, 2, 3), BalanceSeed(7, 1, 2, 3));
  EXPECT_NE(BalanceSeed(7, 1, 2, 3), BalanceSeed(8, 1, 2, 3));
}

TEST(Balance, ARunPlaysTheLevelToItsEndAndTheSameSeedPlaysTheSameWay) {
  const BalanceRun a = PlayBalanceRun(0, 0, BalanceBot::casual, 11);
  const BalanceRun b = PlayBalanceRun(0, 0, BalanceBot::casual, 11);
  EXPECT_TRUE(a.won);
  EXPECT_GT(a.seconds, 1.0);
  EXPECT_EQ(a.won, b.won);
  EXPECT_DOUBLE_EQ(a.seconds, b.seconds);
  EXPECT_EQ(a.health, b.health);
  // A level that does not end by the limit is lost.
  const BalanceRun cut = PlayBalanceRun(1, 9, BalanceBot::expert, 11, 2.0);
  EXPECT_FALSE(cut.won);
  EXPECT_NEAR(cut.seconds, 2.0, 0.01);
}

}  // namespace
}  // namespace hr::app
