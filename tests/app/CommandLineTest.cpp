/*
 * Pins down how ParseCommandLine turns arguments and an environment lookup into Options or an
 * error text. An empty error means the line was accepted, so the tests check it before they trust
 * the options. Accepted values are tried at the edges of their ranges, and the table of rejected
 * lines holds the values just outside them. The environment is passed in as a function, which
 * keeps the results independent of the machine.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <map>

namespace hr::app {
namespace {

EnvLookup Env(std::map<std::string, std::string> vars) {
  return [vars](const char* name) {
    auto it = vars.find(name);
    return it == vars.end() ? std::string() : it->second;
  };
}

// Enough for tests that do not care about the environment: with HOME set, a default data directory
// can be worked out.
const EnvLookup kHome = Env({{"HOME", "/home/player"}});

TEST(CommandLine, ReadsEveryOptionInBothForms) {
  auto r = ParseCommandLine({"--headless", "--script", "run.script", "--data-dir", "/tmp/d", "--fps", "60", "--seed",
                             "18446744073709551615", "--start", "MainMenu"},
                            kHome);
  // Stops here on an error, as the options would then say nothing useful.
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.script, "run.script");
  EXPECT_EQ(r.options.dataDir, "/tmp/d");
  EXPECT_EQ(r.options.fps, 60);
  // The largest 64-bit unsigned value, 2^64 - 1. Parsing through a signed type or a double would
  // lose it.
  EXPECT_EQ(r.options.seed, 18446744073709551615ull);
  EXPECT_EQ(r.options.start, "MainMenu");
  EXPECT_EQ(r.options.adsConfigUrl, "");
  EXPECT_EQ(ParseCommandLine({"--ads-config-url", "http://127.0.0.1:8080/ads.json"}, kHome).options.adsConfigUrl,
            "http://127.0.0.1:8080/ads.json");
  EXPECT_EQ(ParseCommandLine({"--ads-config-url=https://x/a"}, kHome).options.adsConfigUrl, "https://x/a");
  // An option that takes a value must not be accepted as the last word without one.
  EXPECT_NE(ParseCommandLine({"--ads-config-url"}, kHome).error, "");

  // The same options joined by "=". A lone "-" is a valid script name and 0 a valid seed, so
  // neither may be taken for a missing value.
  auto eq = ParseCommandLine({"--script=-", "--fps=300", "--seed=0"}, kHome);
  ASSERT_EQ(eq.error, "");
  EXPECT_EQ(eq.options.script, "-");
  EXPECT_EQ(eq.options.fps, 300);
  EXPECT_EQ(eq.options.seed, 0u);
}

TEST(CommandLine, ThreadsGoWithTheGameAndTheBenchmarkAndDefaultToUnset) {
  // Unset is kept apart from any number, so the code that reads the option can tell that nobody
  // chose a thread count.
  EXPECT_FALSE(ParseCommandLine({}, kHome).options.threads.has_value());
  struct Case {
    std::vector<std::string> args;
    int threads;
  };
  // 1 and 64 are the ends of the accepted range; 0 and 65 are among the rejected lines below. The
  // last case shows that the option may be combined with a benchmark.
  for (const Case& c : {Case{{"--threads", "1"}, 1}, Case{{"--threads=8"}, 8}, Case{{"--threads", "64"}, 64},
                        Case{{"--headless", "--bench", "crowd", "--threads", "4"}, 4}}) {
    const auto r = ParseCommandLine(c.args, kHome);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.options.threads, c.threads);
  }
}

TEST(CommandLine, SizeSetsTheWindowAndDefaultsTo1280x720) {
  const Options defaults = ParseCommandLine({}, kHome).options;
  EXPECT_EQ(defaults.width, 1280);
  EXPECT_EQ(defaults.height, 720);
  auto r = ParseCommandLine({"--size", "800x600"}, kHome);
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.width, 800);
  EXPECT_EQ(r.options.height, 600);
  auto eq = ParseCommandLine({"--size=2560x1080", "--headless"}, kHome);
  ASSERT_EQ(eq.error, "");
  EXPECT_EQ(eq.options.width, 2560);
  EXPECT_EQ(eq.options.height, 1080);
  // Calls the size parser directly at both limits: a side may be as small as 1 and as large as
  // 16384. The table of bad options has 0 and 16385.
  EXPECT_EQ(ParseSize("1x16384"), (std::pair<int, int>{1, 16384}));
}

TEST(CommandLine, AScriptImpliesHeadless) {
  // No --headless is given here; the script alone switches it on.
  EXPECT_TRUE(ParseCommandLine({"--script", "-"}, kHome).options.headless);
  EXPECT_FALSE(ParseCommandLine({}, kHome).options.headless);
}

// --window cancels the headless mode that --script would otherwise imply. It is refused together
// with an explicit --headless or with --monkey.
TEST(CommandLine, WindowRunsTheScriptInAWindow) {
  auto r = ParseCommandLine({"--window", "--script", "a.script"}, kHome);
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.window);
  EXPECT_FALSE(r.options.headless);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--window", "--headless"}, std::vector<std::string>{"--window", "--monkey", "5"}})
    EXPECT_NE(ParseCommandLine(args, kHome).error.find("--window goes with --script only"), std::string::npos);
  // A plain switch refuses any "=value", even one that looks like "on".
  EXPECT_NE(ParseCommandLine({"--window=1"}, kHome).error.find("takes no value"), std::string::npos);
}

TEST(CommandLine, RejectsBadOptionsWithAReason) {
  struct Case {
    std::vector<std::string> args;
    // Part of the expected error text. Often only its start is given, so the rest of the wording
    // can change without touching the table.
    const char* mentions;
  };
  // Each row has one thing wrong. A missing value and an empty one give different messages, as for
  // --script. The seed 18446744073709551616 is one above the 64-bit maximum, "12ab" must not be
  // read as 12, and the twenty-digit width must be refused instead of wrapping round to a small
  // number.
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"stray"}, "unexpected argument 'stray'"},
      {{"--script"}, "--script needs a value"},
      {{"--script", ""}, "--script needs a file name"},
      {{"--fps", "0"}, "--fps takes"},
      {{"--fps", "60.5"}, "--fps takes"},
      {{"--fps", "-5"}, "--fps takes"},
      {{"--fps", "1000000"}, "--fps takes"},
      {{"--seed", "-1"}, "--seed takes"},
      {{"--seed", "18446744073709551616"}, "--seed takes"},
      {{"--seed", "12ab"}, "--seed takes"},
      {{"--headless=yes"}, "takes no value"},
      {{"--fps", "60", "--fps", "30"}, "given twice"},
      {{"--data-dir", ""}, "--data-dir needs a directory"},
      {{"--start"}, "--start needs a value"},
      {{"--threads", "0"}, "--threads takes a whole number of threads from 1 to 64, not '0'"},
      {{"--threads", "65"}, "--threads takes"},
      {{"--threads", "-2"}, "--threads takes"},
      {{"--threads", "four"}, "--threads takes"},
      {{"--threads", "2.5"}, "--threads takes"},
      {{"--threads"}, "--threads needs a value"},
      {{"--threads", "2", "--threads", "3"}, "given twice"},
      {{"--size", "800"}, "--size takes WIDTHxHEIGHT"},
      {{"--size", "0x600"}, "--size takes"},
      {{"--size", "800x-600"}, "--size takes"},
      {{"--size", "800x600x2"}, "--size takes"},
      {{"--size", "16385x600"}, "--size takes"},
      {{"--size", "99999999999999999999x600"}, "--size takes"},
      {{"--size", "x"}, "--size takes"},
      {{"--size"}, "--size needs a value"},
      {{"--balance", "--runs", "0"}, "--runs takes a whole number of runs from 1 to 1000, not '0'"},
      {{"--balance", "--runs", "1001"}, "--runs takes"},
      {{"--balance", "--runs", "ten"}, "--runs takes"},
      {{"--balance", "--runs"}, "--runs needs a value"},
      {{"--runs", "5"}, "--runs goes with --balance"},
      {{"--balance=1"}, "takes no value"},
      {{"--balance", "--script", "a.script"}, "--balance goes with --runs, --seed and --threads"},
      {{"--balance", "--monkey", "5"}, "--balance goes with"},
      {{"--balance", "--bench", "crowd"}, "--balance goes with"},
      {{"--balance", "--fps", "60"}, "--balance goes with"},
      {{"--balance", "--start", "MainMenu"}, "--balance goes with"},
  };
  for (const auto& c : cases) {
    auto r = ParseCommandLine(c.args, kHome);
    // An accepted line fails here too: its error is empty, so the search finds nothing.
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << c.args[0] << " -> '" << r.error << "'";
  }
}

// --balance implies --headless, yet giving both is allowed. The run count falls back to 20, and 1
// and 1000 are the ends of its range.
TEST(CommandLine, BalanceRunsHeadlessTwentyTimesUnlessTold) {
  auto plain = ParseCommandLine({"--balance"}, kHome);
  ASSERT_EQ(plain.error, "");
  EXPECT_TRUE(plain.options.balance);
  EXPECT_TRUE(plain.options.headless);
  EXPECT_EQ(plain.options.balanceRuns, 20);
  auto told = ParseCommandLine({"--headless", "--balance", "--runs", "1000", "--seed=7"}, kHome);
  ASSERT_EQ(told.error, "");
  EXPECT_EQ(told.options.balanceRuns, 1000);
  EXPECT_EQ(told.options.seed, 7u);
  EXPECT_EQ(ParseCommandLine({"--balance", "--runs=1"}, kHome).options.balanceRuns, 1);
  EXPECT_FALSE(ParseCommandLine({}, kHome).options.balance);
}

// The order of choice is --data-dir, then an absolute XDG_DATA_HOME, then .local/share under HOME.
// The program's own folder name is added to the last two only; a directory given by option is
// taken as it stands, even a relative one.
TEST(CommandLine, DataDirectoryDefaultsToTheXdgDataHome) {
  EXPECT_EQ(ParseCommandLine({}, Env({{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/h"}})).options.dataDir,
            "/x/data/hornrush");
  EXPECT_EQ(ParseCommandLine({}, Env({{"HOME", "/h"}})).options.dataDir, "/h/.local/share/hornrush");
  // A relative XDG_DATA_HOME is ignored.
  EXPECT_EQ(ParseCommandLine({}, Env({{"XDG_DATA_HOME", "rel"}, {"HOME", "/h"}})).options.dataDir,
            "/h/.local/share/hornrush");
  EXPECT_EQ(ParseCommandLine({"--data-dir", "mine"}, Env({{"HOME", "/h"}})).options.dataDir, "mine");
}

TEST(CommandLine, HelpAndVersion) {
  EXPECT_TRUE(ParseCommandLine({"--help"}, kHome).options.help);
  EXPECT_TRUE(ParseCommandLine({"-h"}, kHome).options.help);
  EXPECT_TRUE(ParseCommandLine({"--version"}, kHome).options.version);
  // Catches an option from this list that drops out of the usage text.
  for (const char* option : {"--script", "--data-dir", "--fps", "--seed", "--start", "--headless", "--ads-config-url",
                             "--balance", "--runs"})
    EXPECT_NE(UsageText().find(option), std::string::npos) << option;
  // A test for "starts with": searching backwards from position 0 can match only at the very
  // start.
  EXPECT_EQ(VersionText().rfind("hornrush ", 0), 0u);
}

}  // namespace
}  // namespace hr::app
