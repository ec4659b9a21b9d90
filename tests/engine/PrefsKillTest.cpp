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

pid_t StartSaver(const std::filesystem::path& dir) {
  const pid_t child = fork();
  if (child == 0) SaveForever(dir);
  return child;
}

TEST(PrefsUnderKill, AKilledSaverAlwaysLeavesAWholeRecord) {
  hrtest::TempDir dir;
  const auto file = dir.path() / "prefs.json";

  // The first saver runs until its first save is on disk; how long that took sets the range of
  // kill moments, so that a slow disk (a loaded machine) still sees kills mid-save.
  const auto begin = std::chrono::steady_clock::now();
  pid_t first = StartSaver(dir.path());
  ASSERT_GE(first, 0);
  while (!std::filesystem::exists(file) && std::chrono::steady_clock::now() - begin < std::chrono::seconds(20))
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  const auto firstSave =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin);
  ::kill(first, SIGKILL);
  ::waitpid(first, nullptr, 0);
  ASSERT_TRUE(std::filesystem::exists(file)) << "the first save never reached the disk";

  std::mt19937 rng(20240601);
  std::uniform_int_distribution<long long> delayUs(0, std::max<long long>(3000, 3 * firstSave.count()));
  int lastSeen = 0;
  int changed = 0;
  for (int round = 0; round < 1000; ++round) {
    const pid_t child = StartSaver(dir.path());
    ASSERT_GE(child, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself in round " << round;

    // The file is never removed, only replaced: it must be there and whole.
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << "prefs.json missing after round " << round;
    std::stringstream text;
    text << in.rdbuf();
    auto map = hr::Prefs::Parse(text.str());
    ASSERT_TRUE(map.has_value()) << "torn prefs.json in round " << round;
    auto game = nlohmann::json::parse((*map)["GameData"], nullptr, false);
    ASSERT_TRUE(game.is_object()) << "torn GameData in round " << round;
    const int n = game["TotalScore"].get<int>();
    EXPECT_EQ(game["Coins"].get<int>(), n);
    if (map->count("GameAnalytics")) {
      auto ga = nlohmann::json::parse((*map)["GameAnalytics"], nullptr, false);
      ASSERT_TRUE(ga.is_object());
      const int m = ga["TotalScore"].get<int>();
      // The second key is written right after the first: the same save or the one before it,
      // or, while a new saver has written only its first key, what the last saver left.
      EXPECT_TRUE(m == n || m == n - 1 || n == 1 || m == lastSeen) << n << " vs " << m;
    }
    if (n != lastSeen) ++changed;
    lastSeen = n;
  }
  // Kills land before, during and after saves: the record moved on in some rounds.
  EXPECT_GT(changed, 0);
}

}  // namespace
