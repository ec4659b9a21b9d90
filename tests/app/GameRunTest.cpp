// The whole game through the runner, in this process: runs that share a data directory, as a
// player's successive launches do.
#include "app/App.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/store/Prefs.h"
#include "support/TempDir.h"

namespace {

// What one launch left behind. The code starts at -1, so a result that was never filled in cannot
// pass for the 0 of a clean exit.
struct Launched {
  int code = -1;
  bool killed = false;
  std::string out, err;
};

class GameRunTest : public ::testing::Test {
 protected:
  // Closes the store before the fixture's members go, so it is no longer open when the TempDir is
  // destroyed.
  void TearDown() override { hr::Prefs::Close(); }

  // Feeds the script through the input stream, which "--script -" selects. Each call uses the same
  // data directory, so a second launch finds what the first stored. The inner block destroys the
  // App before the streams are read, so text written during its destruction is captured too.
  Launched Launch(const std::string& script) {
    Launched r;
    std::istringstream in(script);
    std::ostringstream out, err;
    {
      hr::app::App app;
      r.code = app.Run({"--data-dir", (dir.path() / "data").string(), "--seed", "3", "--script", "-"}, in, out, err,
                       [](const char*) { return std::string(); });
      r.killed = app.killed();
    }
    r.out = out.str();
    r.err = err.str();
    return r;
  }

  // Reads the file itself and not the open store, so it shows what reached the disk. The text is
  // decoded twice: prefs.json maps keys to texts, and each text is a JSON document of its own. A
  // missing key gives null.
  hr::Json Stored(const std::string& key) {
    std::ifstream f(dir.path() / "data" / "prefs.json");
    const auto all = hr::Prefs::Parse(std::string(std::istreambuf_iterator<char>(f), {}));
    if (!all || !all->count(key)) return nullptr;
    return hr::Json::parse(all->at(key), nullptr, false);
  }

  hrtest::TempDir dir;
};

TEST_F(GameRunTest, QuittingWritesBothRecordsAndASecondRunNeitherResetsNorSendsFirstLoadingAgain) {
  const Launched first = Launch(
      "wait 10 until scene == MainMenu\n"
      "expect analytics == [\"start:First_Loading\"]\n"
      "set GameData.Coins 25\n"
      "quit\n");
  ASSERT_EQ(first.code, 0) << first.err;
  EXPECT_EQ(Stored("GameData")["Coins"], 25);
  EXPECT_EQ(Stored("GameData")["FirstTime"], false);
  EXPECT_EQ(Stored("GameAnalytics")["FirstLoading"], true);

  const Launched second = Launch(
      "frames 1\n"
      "expect GameData.Coins == 25\n"
      "wait 1.1\n"
      "expect GameData.Coins == 25\n"
      "expect GameData.FirstTime == false\n"
      "wait 10 until scene == MainMenu\n"
      "expect analytics count First_Loading == 0\n");
  EXPECT_EQ(second.code, 0) << second.err;
}

TEST_F(GameRunTest, KillSkipsTheQuitSaveSoOnlySavePointsSurvive) {
  const Launched killed = Launch(
      "wait 10 until scene == MainMenu\n"
      "set GameData.Coins 25\n"
      "kill\n");
  ASSERT_EQ(killed.code, 0) << killed.err;
  EXPECT_TRUE(killed.killed);
  // The first screen event's save point wrote the analytics flags; nothing has saved the progress
  // record since it was loaded, so the coins never reached the store.
  EXPECT_EQ(Stored("GameAnalytics")["FirstLoading"], true);
  // Null here means the key is absent: the line above showed that the file parses, and a broken
  // text would give a discarded value, which is not null.
  EXPECT_TRUE(Stored("GameData").is_null());
}

TEST_F(GameRunTest, PlayingWithoutAScriptTellsTheSplashAndReachesTheMenu) {
  hr::app::App app;
  std::istringstream in;
  std::ostringstream out, err;
  const int code = app.Run({"--headless", "--data-dir", (dir.path() / "data").string(), "--seed", "3"}, in, out, err,
                           [](const char*) { return std::string(); });
  EXPECT_EQ(code, 0) << err.str();
  const std::string text = out.str();
  EXPECT_NE(text.find("[frame 0, 0.000 s] scene Splash"), std::string::npos) << text;
  EXPECT_NE(text.find("analytics start:First_Loading"), std::string::npos) << text;
  // The clock steps 300 frames a second, so frame 3000 falls at 3000 / 300 = 10 s.
  EXPECT_NE(text.find("[frame 3000, 10.000 s] scene MainMenu"), std::string::npos) << text;
  EXPECT_NE(text.find("reached MainMenu; quitting"), std::string::npos) << text;
}

}  // namespace
