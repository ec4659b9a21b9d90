// A process killed in the middle of saving must leave prefs.json whole: the record before the
// save or the one after, never a torn or empty file.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/store/Prefs.h"
#include "support/TempDir.h"

namespace {

std::string Record(int n) {
  // Large enough that a write takes several system calls' worth of bytes.
  nlohmann::json j = {{"TotalScore", n}, {"Coins", n}, {"padding", std::string(8192, 'x')}};
  return j.dump();
}

[[noreturn]] void SaveForever(const std::filesystem::path& dir) {
  hr::Log::SetEcho(false);
  if (!hr::Prefs::Open(dir)) _exit(2);
  for (int n = 1;; ++n) {
    hr::Prefs::SetString("GameData", Record(n));
    hr::Prefs::SetString("GameAnalytics", Record(n));
  }
}

TEST(PrefsUnderKill, AKilledSaverAlwaysLeavesAWholeRecord) {
  hrtest::TempDir dir;
  std::mt19937 rng(20240601);
  std::uniform_int_distribution<int> delayUs(0, 3000);
  int lastSeen = 0;
  int wholeRecords = 0;
  for (int round = 0; round < 1000; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) SaveForever(dir.path());
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself in round " << round;

    std::ifstream in(dir.path() / "prefs.json", std::ios::binary);
    if (!in) continue;  // killed before its first save
    std::stringstream text;
    text << in.rdbuf();
    auto map = hr::Prefs::Parse(text.str());
    ASSERT_TRUE(map.has_value()) << "torn prefs.json in round " << round;
    auto game = nlohmann::json::parse((*map)["GameData"], nullptr, false);
    ASSERT_TRUE(game.is_object()) << "torn GameData in round " << round;
    const int n = game["TotalScore"].get<int>();
    // Each new saver starts again from 1 over the file the last one left.
    EXPECT_EQ(game["Coins"].get<int>(), n);
    if (map->count("GameAnalytics")) {
      auto ga = nlohmann::json::parse((*map)["GameAnalytics"], nullptr, false);
      ASSERT_TRUE(ga.is_object());
      const int m = ga["TotalScore"].get<int>();
      // The second key is written right after the first: the same save or the one before it
      // (or the previous saver's last one, until this saver writes it).
      EXPECT_TRUE(m == n || m == n - 1 || n == 1 || m == lastSeen) << n << " vs " << m;
    }
    lastSeen = n;
    ++wholeRecords;
  }
  EXPECT_GT(wholeRecords, 900);
}

}  // namespace
