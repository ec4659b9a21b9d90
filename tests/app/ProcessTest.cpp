// The hornrush executable as the outside world sees it: exit codes, standard output, and kill
// ending the process without the quit save.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/store/Prefs.h"
#include "support/TempDir.h"

// Start hands this to posix_spawn, so the child runs with the same environment as the test
// process.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The code stays -1 when the spawn fails or a signal ends the child. An exit status read from
// waitpid lies between 0 and 255, so -1 can never pass for a real one.
struct Exited {
  int code = -1;
  std::string out, err;
};

// The path comes from the running binary, not from the working directory, so the tests may be
// started from anywhere. Moving either binary in the build tree breaks it.
fs::path Hornrush() {
  // Tests build next to the executable: build/tests/app_tests and build/app/hornrush.
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "app" / "hornrush";
}

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadAll(const fs::path& p) {
  std::ifstream f(p);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fs::exists(Hornrush())) << Hornrush() << " is built with the tests"; }

  /// Runs hornrush with args; the script text (if any) is its standard input.
  Exited Start(std::vector<std::string> args, const std::string& input = "") {
    // Output goes to files, not pipes, so a child that prints a lot cannot block while the parent
    // sits in waitpid.
    const fs::path in = dir.path() / "stdin.txt", out = dir.path() / "stdout.txt", err = dir.path() / "stderr.txt";
    { std::ofstream(in) << input; }
    std::vector<std::string> all{Hornrush().string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers refer to the strings inside all, so all must neither grow nor go away before
    // the spawn.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    Exited r;
    const int rc = posix_spawn(&pid, all[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number directly. There is no child to wait for then, and r
    // still holds -1.
    if (rc != 0) return r;
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.code = WEXITSTATUS(status);
    r.out = ReadAll(out);
    r.err = ReadAll(err);
    return r;
  }
  Exited Script(const std::string& script) {
    return Start({"--data-dir", data().string(), "--seed", "1", "--script", "-"}, script);
  }
  fs::path data() const { return dir.path() / "data"; }
  // The preferences file maps each key to a string that is itself JSON, hence two parses. A
  // missing key gives null, which the kill test relies on; a malformed record gives a discarded
  // value instead of throwing.
  nlohmann::json Stored(const std::string& key) {
    const auto all = hr::Prefs::Parse(ReadAll(data() / "prefs.json"));
    if (!all || !all->count(key)) return nullptr;
    return nlohmann::json::parse(all->at(key), nullptr, false);
  }

  hrtest::TempDir dir;
};

TEST_F(ProcessTest, ExitCodesReachTheShell) {
  struct Case {
    std::vector<std::string> args;
    const char* input;
    int code;
  };
  const std::string d = (dir.path() / "data").string();
  // A failed expect or wait ends with 1, while a malformed line, an unknown option or an unknown
  // scene ends with 2.
  const Case cases[] = {
      {{"--data-dir", d, "--script", "-"}, "frames 3\nexpect frame == 3\n", 0},
      {{"--data-dir", d, "--script", "-"}, "frames 3\nexpect frame == 4\n", 1},
      {{"--data-dir", d, "--script", "-"}, "wait 0.1 until scene == Nowhere\n", 1},
      {{"--data-dir", d, "--script", "-"}, "frames x\n", 2},
      {{"--data-dir", d, "--bogus"}, "", 2},
      {{"--data-dir", d, "--start", "Nowhere"}, "", 2},
      {{"--data-dir", d, "--script", "-"}, "kill\n", 0},
      {{"--help"}, "", 0},
  };
  for (const auto& c : cases) {
    const Exited r = Start(c.args, c.input);
    EXPECT_EQ(r.code, c.code) << c.input << r.err;
  }
}

TEST_F(ProcessTest, OutputIsOneLinePerEchoDumpAndCall) {
  const Exited r =
      Script("echo \"start here\"\nframes 2\ndump frame\ncall GameManager.isGamePaused true\ndump timeScale\n");
  ASSERT_EQ(r.code, 0) << r.err;
  // The call prints nothing here; its effect shows in the last line, where the paused game's time
  // scale is 0.0001.
  EXPECT_EQ(r.out, "start here\n2\n0.0001\n");
  const Exited v = Start({"--version"});
  EXPECT_EQ(v.out.rfind("hornrush ", 0), 0u);
}

TEST_F(ProcessTest, QuitSavesBothRecordsAndKillSavesNothing) {
  const Exited quit = Script("wait 10 until scene == MainMenu\nset GameData.Coins 25\nquit\n");
  ASSERT_EQ(quit.code, 0) << quit.err;
  // If the record is missing, indexing the null gives another null, so the comparison fails
  // without a crash.
  EXPECT_EQ(Stored("GameData")["Coins"], 25);
  EXPECT_EQ(Stored("GameAnalytics")["FirstLoading"], true);

  // Without this the 25 coins saved by the first run would still be on disk and the null check
  // below would fail.
  fs::remove_all(data());
  const Exited kill = Script("wait 10 until scene == MainMenu\nset GameData.Coins 25\nkill\n");
  ASSERT_EQ(kill.code, 0) << kill.err;
  EXPECT_TRUE(Stored("GameData").is_null());
  EXPECT_EQ(Stored("GameAnalytics")["FirstLoading"], true);  // written by its save point at 3 s
}

TEST_F(ProcessTest, WithoutAScriptTheHeadlessGamePlaysToTheMenu) {
  // Start waits for the child to exit, so this passes only if the game ends by itself.
  const Exited r = Start({"--headless", "--data-dir", data().string(), "--seed", "1"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("scene MainMenu"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::exists(data() / "hornrush.log"));
}

}  // namespace

namespace {

TEST_F(ProcessTest, BalanceReportsEveryLevelOfBothModesForBothBotsAndSavesNothing) {
  const Exited r = Start({"--headless", "--balance", "--runs", "1", "--seed", "5", "--data-dir", data().string()});
  ASSERT_EQ(r.code, 0) << r.err;
  std::istringstream lines(r.out);
  std::string line;
  std::vector<nlohmann::json> rows;
  std::string summary;
  while (std::getline(lines, line)) {
    // Any line that is not a JSON object replaces summary, so it ends up holding the last such
    // line.
    if (!line.empty() && line[0] == '{') rows.push_back(nlohmann::json::parse(line));
    else summary = line;
  }
  // Two modes of ten levels with two bots make 40 rows. The assertion must stop the test here,
  // since the loop below indexes rows without a check.
  ASSERT_EQ(rows.size(), 40u) << r.out;
  int i = 0;
  for (int mode = 0; mode < 2; ++mode)
    for (int level = 0; level < 10; ++level)
      for (const char* bot : {"expert", "casual"}) {
        const nlohmann::json& row = rows[static_cast<std::size_t>(i++)];
        EXPECT_EQ(row["mode"], mode);
        EXPECT_EQ(row["level"], level);
        EXPECT_EQ(row["bot"], bot);
        EXPECT_EQ(row["runs"], 1);
        EXPECT_TRUE(row["wins"] == 0 || row["wins"] == 1) << row;
        // With one run the medians exist exactly when that run was won.
        EXPECT_EQ(row["wins"] == 1, row["median_seconds"].is_number()) << row;
        EXPECT_EQ(row["wins"] == 1, row["median_health"].is_number()) << row;
        // The expert wins everywhere.
        if (std::string(bot) == "expert") {
          EXPECT_EQ(row["wins"], 1) << row;
        }
      }
  // The prefix stops before the casual bot's count, which is left free; the expert's 20 is two
  // modes of ten levels.
  EXPECT_EQ(summary.rfind("balance: 1 runs per level and bot, seed 5: expert won 20 of 20, casual ", 0), 0u) << summary;
  // The runs keep no progress.
  EXPECT_FALSE(fs::exists(data() / "prefs.json"));

  const Exited bad = Start({"--balance", "--runs", "0", "--data-dir", data().string()});
  EXPECT_EQ(bad.code, 2);
  EXPECT_NE(bad.err.find("--runs takes"), std::string::npos) << bad.err;
}

}  // namespace
