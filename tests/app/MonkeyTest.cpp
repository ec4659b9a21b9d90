// Monkey play and the benchmark launch: options, a clean run across the screens, and each
// invariant caught when it breaks.
#include "app/Monkey.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/App.h"
#include "app/CommandLine.h"
#include "engine/core/World.h"
#include "engine/store/Prefs.h"
#include "engine/time/Time.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "game/GameData.h"
#include "scenes/GameScenes.h"
#include "support/TempDir.h"

namespace hr::app {
namespace {

// Answers every variable with an empty text, so the environment of the machine running the tests
// cannot change the parsed options.
const EnvLookup kNoEnv = [](const char*) { return std::string(); };

TEST(MonkeyOptions, AreCheckedLikeEveryOther) {
  // One command line and whether it must parse. The refused ones cover a bad number, two modes at
  // once, an unknown benchmark and an option without the mode it belongs to.
  struct Case {
    std::vector<std::string> args;
    bool ok;
  } cases[] = {
      {{"--monkey", "30", "--seed", "4"}, true},
      {{"--monkey", "0"}, false},
      {{"--monkey", "-5"}, false},
      {{"--monkey", "ten"}, false},
      {{"--monkey", "10", "--script", "a.script"}, false},
      {{"--bench", "crowd", "--people", "300", "--frames", "100"}, true},
      {{"--bench", "city"}, false},
      {{"--people", "30"}, false},
      {{"--bench", "crowd", "--people", "0"}, false},
      {{"--bench", "crowd", "--monkey", "5"}, false},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    // The data directory is added to each case so that its absence cannot be the reason for a
    // refusal.
    args.insert(args.end(), {"--data-dir", "/tmp/x"});
    const auto r = ParseCommandLine(args, kNoEnv);
    EXPECT_EQ(r.error.empty(), c.ok) << args[0] << " " << args[1] << ": " << r.error;
    if (c.ok) {
      // None of the accepted cases passes --headless: monkey play and the benchmark switch it on
      // themselves.
      EXPECT_TRUE(r.options.headless);
    }
  }
  EXPECT_EQ(ParseCommandLine({"--bench", "crowd", "--people", "300", "--data-dir", "/d"}, kNoEnv).options.benchPeople,
            300);
}

class MonkeyRun : public ::testing::Test {
 protected:
  hrtest::TempDir dir;
  // The destructor body runs before the members are destroyed, so the store is closed before dir
  // goes.
  ~MonkeyRun() override { Prefs::Close(); }
  // Runs one whole game with the given options and hands back its output through out and err,
  // replacing what they held. Launches within a test share the data directory. The App is gone
  // before the streams are read.
  int Launch(std::vector<std::string> args, std::string& out, std::string& err) {
    args.insert(args.end(), {"--data-dir", (dir.path() / "data").string()});
    std::istringstream in;
    std::ostringstream o, e;
    int code = 0;
    {
      App app;
      code = app.Run(args, in, o, e, kNoEnv);
    }
    out = o.str();
    err = e.str();
    return code;
  }
};

// The counters after "N frames/s, " (the time differs from run to run, the crowd does not).
std::string Counters(const std::string& line) {
  const auto at = line.find("frames/s, ");
  // 10 is the length of "frames/s, ", so "900 frames/s, 42 x" gives "42 x". A line without the
  // label gives an empty text, which the benchmark test rules out before comparing.
  return at == std::string::npos ? "" : line.substr(at + 10);
}

TEST_F(MonkeyRun, TheCrowdBenchmarkCountsTheSameOnOneThreadAndOnMany) {
  std::string one, err;
  ASSERT_EQ(Launch({"--bench", "crowd", "--people", "100", "--frames", "3000", "--threads", "1"}, one, err), 0) << err;
  ASSERT_NE(Counters(one), "") << one;
  // The first counter must be above zero, or the comparisons below could pass on a crowd that did
  // nothing.
  EXPECT_GT(std::stoll(Counters(one)), 0) << "people reach waypoints in 10 s: " << one;
  for (const char* threads : {"2", "4", "15"}) {
    std::string many;
    ASSERT_EQ(Launch({"--bench", "crowd", "--people", "100", "--frames", "3000", "--threads", threads}, many, err), 0);
    EXPECT_EQ(Counters(many), Counters(one)) << threads << " threads";
  }
  std::string out;
  // A refused option ends the launch with code 2, distinct from the 1 of a broken invariant.
  EXPECT_EQ(Launch({"--bench", "crowd", "--threads", "0"}, out, err), 2);
  EXPECT_NE(err.find("--threads takes a whole number of threads from 1 to 64, not '0'"), std::string::npos) << err;
}

TEST_F(MonkeyRun, PlaysGameAfterGameWithoutBreakingAnInvariant) {
  std::string out, err;
  // Ten minutes of clock time: long enough for quits, restarts and several screens.
  ASSERT_EQ(Launch({"--monkey", "600", "--seed", "11"}, out, err), 0) << err;
  EXPECT_NE(out.find("no invariant broken (seed 11)"), std::string::npos) << out;
  EXPECT_NE(out.find("MainMenu"), std::string::npos) << out;
  EXPECT_NE(out.find("Loading"), std::string::npos) << out;
  // Most of the run is spent in levels, not on the way to them.
  const auto count = [&](const std::string& label) {
    const auto at = out.find(label);
    return at == std::string::npos ? -1LL : std::stoll(out.substr(at + label.size()));
  };
  const long long frames = count("games, "), inLevels = count("GamePlay ");
  ASSERT_GT(frames, 0) << out;
  EXPECT_GE(static_cast<double>(inLevels) / static_cast<double>(frames), 0.4) << out;
  // The sum needs at least one finished or abandoned level. Three missing labels would add up to
  // -3 and fail as well.
  EXPECT_GT(count("levels won ") + count(", lost ") + count(", left "), 0) << out;
  // The records it left are whole.
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "data" / "prefs.json"));
}

TEST_F(MonkeyRun, TheSameSeedPlaysTheSameRun) {
  std::string out1, out2, err;
  ASSERT_EQ(Launch({"--monkey", "120", "--seed", "5"}, out1, err), 0) << err;
  // The second run must start without the records the first one saved; otherwise the two would not
  // begin from the same state.
  std::filesystem::remove_all(dir.path() / "data");
  ASSERT_EQ(Launch({"--monkey", "120", "--seed", "5"}, out2, err), 0) << err;
  EXPECT_EQ(out1, out2);
}

TEST_F(MonkeyRun, CountsEveryReloadOfALevelAsANewLevel) {
  // A reloaded level's interface is often built at the address the last one was freed from:
  // each reload must still count as leaving one level and entering the next.
  game::RegisterGameScenes();
  game::ResetSharedState();
  Platform::SetDataDirectory(dir.path() / "data");
  ASSERT_TRUE(Prefs::Open(dir.path() / "data"));
  {
    World world;
    game::CreateLongLivedManagers();
    Monkey monkey(7);
    constexpr int kReloads = 6;
    // The first pass, i = 0, enters a level without leaving one, so left is 0. Each later pass
    // leaves the level before it, up to 6 at i = 6.
    for (int i = 0; i <= kReloads; ++i) {
      world.LoadSceneNow("GamePlay");
      world.Frame();
      monkey.FollowScene();
      EXPECT_EQ(monkey.outcomes().left, i) << "reload " << i;
    }
    world.LoadSceneNow("MainMenu");
    world.Frame();
    monkey.FollowScene();
    // Going to the menu leaves the seventh level, hence kReloads + 1. Levels abandoned this way
    // count as neither won nor lost.
    EXPECT_EQ(monkey.outcomes().left, kReloads + 1);
    EXPECT_EQ(monkey.outcomes().won + monkey.outcomes().lost, 0);
  }
  game::ResetSharedState();
}

TEST_F(MonkeyRun, ABrokenInvariantEndsTheRunWithItsSeedAndFrame) {
  game::RegisterGameScenes();
  // An empty scene that the scene manager can load but that is not among the game's own, for the
  // last case below.
  SceneManager::Register("Elsewhere", [] {});
  // One way to break the game: apply runs after each frame and does its damage at a chosen one,
  // and what must then appear in the error output.
  struct Break {
    const char* what;
    std::function<void(long long)> apply;
  } breaks[] = {
      {"coins below zero",
       [](long long f) {
         if (f == 400) GameData::Shared().Coins = -1;
       }},
      {"time scale",
       [](long long f) {
         if (f == 400) Time::timeScale = 0.5f;
       }},
      {"completed levels out of 0..10",
       [](long long f) {
         if (f == 400) GameData::Shared().AttackLevelCompleted = 11;
       }},
      {"completed levels fell",
       [](long long f) {
         // Both values lie within 0..10, so the range check stays quiet and the drop from 4 to 3
         // is what gets caught.
         if (f == 300) GameData::Shared().SurvivalLevelCompleted = 4;
         if (f == 400) GameData::Shared().SurvivalLevelCompleted = 3;
       }},
      {"a stored record is unreadable",
       [](long long f) {
         // The stored text is cut off inside a key, so it is not valid JSON.
         if (f == 400) Prefs::SetString("GameAnalytics", "{\"Main");
       }},
      {"is not one of the game's",
       [](long long f) {
         if (f == 400) World::Current().LoadSceneNow("Elsewhere");
       }},
  };
  for (const auto& b : breaks) {
    std::filesystem::remove_all(dir.path() / "data");
    std::unique_ptr<World> world;
    // Builds a fresh game for the monkey. The old world goes first, then the shared state is reset
    // and the store opened, so that the first scene loads against clean state and an open store.
    // The test keeps ownership; the monkey gets a plain pointer.
    auto start = [&]() -> World* {
      world.reset();
      game::ResetSharedState();
      Platform::SetDataDirectory(dir.path() / "data");
      EXPECT_TRUE(Prefs::Open(dir.path() / "data"));
      world = std::make_unique<World>();
      world->LoadSceneNow(game::kFirstScene);
      return world.get();
    };
    auto end = [&] { world.reset(); };
    Monkey monkey(3);
    monkey.afterFrame = b.apply;
    std::ostringstream out, err;
    EXPECT_EQ(monkey.Run(60, start, end, out, err), 1) << b.what;
    EXPECT_NE(err.str().find(b.what), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("seed 3"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find(", frame "), std::string::npos) << err.str();
    // The time scale is static, so the 0.5 one case writes is put back before the next case
    // starts.
    Time::timeScale = 1;
  }
  game::ResetSharedState();
}

}  // namespace
}  // namespace hr::app
