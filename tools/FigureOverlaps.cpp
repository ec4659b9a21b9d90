// hornrush-overlaps: plays levels as the balance report does (same bots, same seeds) and prints,
// for each mode, level and bot, how deep the figures sank into each other and into the
// obstacles, frame by frame as they would be drawn.
//
//   hornrush-overlaps [--runs N] [--seed S] [--mode M] [--level L] [--bot expert|casual]
//
// Without --mode, --level or --bot it plays them all. One line per mode, level and bot, then
// the worst of all.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Balance.h"
#include "engine/time/Time.h"
#include "gameplay/FigureOverlaps.h"
#include "gameplay/GameplayRules.h"

namespace {

bool Number(const char* text, long long low, long long high, long long& out) {
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || v < low || v > high) return false;
  out = v;
  return true;
}

int Usage(const std::string& why) {
  std::fprintf(stderr,
               "hornrush-overlaps: %s\nusage: hornrush-overlaps [--runs N] [--seed S] [--mode 0|1] [--level 0-9] "
               "[--bot expert|casual]\n",
               why.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  long long runs = 3, seed = 1, mode = -1, level = -1;
  std::vector<hr::app::BalanceBot> bots{hr::app::BalanceBot::expert, hr::app::BalanceBot::casual};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage(arg + " needs a value");
    const char* value = argv[++i];
    bool ok = true;
    if (arg == "--runs") ok = Number(value, 1, 1000, runs);
    else if (arg == "--seed") ok = Number(value, 0, INT64_MAX, seed);
    else if (arg == "--mode") ok = Number(value, 0, 1, mode);
    else if (arg == "--level") ok = Number(value, 0, gameplay::kLevelsPerMode - 1, level);
    else if (arg == "--bot") {
      const std::string bot = value;
      if (bot == "expert") bots = {hr::app::BalanceBot::expert};
      else if (bot == "casual") bots = {hr::app::BalanceBot::casual};
      else ok = false;
    } else return Usage("unknown option " + arg);
    if (!ok) return Usage("bad value for " + arg + ": " + value);
  }
  gameplay::OverlapTally all;
  for (int m = 0; m < 2; ++m) {
    if (mode >= 0 && m != mode) continue;
    for (int l = 0; l < gameplay::kLevelsPerMode; ++l) {
      if (level >= 0 && l != level) continue;
      for (hr::app::BalanceBot bot : bots) {
        gameplay::OverlapTally tally;
        int wins = 0;
        for (int r = 0; r < runs; ++r) {
          const auto run =
              hr::app::PlayBalanceRun(m, l, bot, hr::app::BalanceSeed(static_cast<std::uint64_t>(seed), m, l, r), 180.0,
                                      [&] { tally.Measure(hr::Time::deltaTime, hr::Time::time); });
          wins += run.won ? 1 : 0;
        }
        std::printf("mode %d level %d %s wins %d/%lld: %s\n", m, l, hr::app::BalanceBotName(bot), wins, runs,
                    tally.Line().c_str());
        std::fflush(stdout);
        all.Merge(tally);
      }
    }
  }
  std::printf("all: %s\n", all.Line().c_str());
  return 0;
}
