// The balance report: every level of both modes played many times by the expert and the casual
// bot, one JSON line per mode, level and bot. Each (mode, level, bot) runs in a process of its
// own, forked before any game state exists, because the engine's clock, registries and shared
// records are process-wide; as many run at once as the machine has cores.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace hr::app {

enum class BalanceBot { expert, casual };
const char* BalanceBotName(BalanceBot bot);

struct BalanceRun {
  bool won = false;
  /// Game seconds from the confirmed objective to the end (or to the limit).
  double seconds = 0;
  /// Health left at the end, in percent of full: the runner's, or the bull's in Attack.
  int health = 0;
};

/// Plays one level once in this process on a fresh world (Attack with the first bull) and says how
/// it ended; a level that has not ended after `limit` game seconds counts as lost. `eachFrame`, when
/// given, runs after every frame of play (to watch the run; it must not change it).
BalanceRun PlayBalanceRun(int mode, int level, BalanceBot bot, std::uint64_t seed, double limit = 180.0,
                          const std::function<void()>& eachFrame = {});

/// The seed of one run, derived from the report's seed; both bots get the same seeds.
std::uint64_t BalanceSeed(std::uint64_t base, int mode, int level, int run);

/// One report line: runs, wins, and the medians of time and health over the won runs (null when
/// none was won).
std::string BalanceLine(int mode, int level, BalanceBot bot, const std::vector<BalanceRun>& runs);

/// Median of values; nullopt for none.
std::optional<double> Median(std::vector<double> values);

/// The whole report on `out`: 40 lines, then a one-line summary. Exit code 0, or 3 when a run
/// process failed.
int RunBalance(int runs, std::uint64_t seed, std::ostream& out, std::ostream& err);

}  // namespace hr::app
