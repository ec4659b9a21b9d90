/*
 * Runs the whole application inside the test process, with argument lists and string streams in
 * place of a shell, and checks exit codes, messages and what the run leaves behind. Run writes a
 * script to a file and passes it to RunArgs, which builds a fresh App for every run and collects
 * the result. The scripts act on a small scene whose probe component counts clicks and key presses
 * and exposes them as fields and operations. The input state, the preferences and the probe's quit
 * flag are read or reset outside any App, so tests must allow for what an earlier run left in
 * them.
 */
#include "app/App.h"
#include "app/Runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/inspect/Automation.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Widgets.h"
#include "support/TempDir.h"

namespace {

using hr::Json;

class RunnerProbe : public hr::Component {
  HR_COMPONENT(RunnerProbe)

 public:
  // Static, so a test can read it after the run without holding the component. It also outlasts
  // the run, so it must be cleared before each check.
  static inline bool quitNotified = false;
  int clicks = 0;
  int keyDowns = 0;
  bool focus = true;
  int roll = 0;
  // Drawn once from the engine's generator, which makes the effect of --seed visible to a script.
  void Start() override { roll = hr::Random::Range(0, 1000000); }
  void Update() override {
    // Counts the frames in which the key goes down, not those in which it is held: one press
    // followed by three frames still counts 1.
    if (hr::Input::GetKeyDown("space")) ++keyDowns;
  }
  void OnApplicationQuit() override { quitNotified = true; }
  void OnApplicationFocus(bool f) override { focus = f; }
  void Fields(hr::FieldList& f) override {
    Component::Fields(f);
    // These names are the last part of script paths such as RunnerProbe.clicks, so renaming one
    // breaks the scripts below.
    f.Add("clicks", clicks).Add("keyDowns", keyDowns).Add("focus", focus).Add("roll", roll);
  }
  void Operations(hr::OpList& ops) override {
    // Twice returns a value, which call prints; Bump returns nothing and prints no line. The error
    // for an unknown operation lists them in this order.
    ops.Add("Twice", [](int n) { return n * 2; });
    ops.Add("Bump", [this] { ++clicks; });
  }
};

// Besides the button that works, the scene holds one object for each way a press can be refused:
// not interactable, inactive, or without a Button.
void BuildRunnerScene() {
  auto& canvas = hr::GameObject::Create("Canvas");
  canvas.AddComponent<hr::Canvas>();
  auto& probe = hr::GameObject::Create("Probe").AddComponent<RunnerProbe>();
  hr::Ref<RunnerProbe> ref(&probe);
  auto& play = hr::GameObject::Create("PlayButton", &canvas);
  play.AddComponent<hr::Image>();
  // The listener holds a Ref and tests it, so a click after the probe is destroyed does nothing.
  play.AddComponent<hr::Button>().onClick.AddListener([ref] {
    if (ref) ++ref->clicks;
  });
  auto& locked = hr::GameObject::Create("LockedButton", &canvas);
  locked.AddComponent<hr::Button>().interactable = false;
  auto& hidden = hr::GameObject::Create("HiddenButton", &canvas);
  hidden.AddComponent<hr::Button>();
  hidden.SetActive(false);
  hr::GameObject::Create("Plain", &canvas);
}

struct Result {
  int code = -1;
  bool killed = false;
  std::string out, err;
};

class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scene must be registered before App::Run, because --start looks it up by name.
    hr::SceneManager::Register("RunnerTest", BuildRunnerScene);
    RunnerProbe::quitNotified = false;
  }
  // Runs before the fixture's members are destroyed, so the store is closed while dir still
  // exists.
  void TearDown() override { hr::Prefs::Close(); }

  Result Run(const std::string& script, std::vector<std::string> extra = {}) {
    // Script errors begin with this file's name, which is why the expected messages read
    // "t.script:2:".
    const auto file = dir.path() / "t.script";
    { std::ofstream(file) << script; }
    std::vector<std::string> args{"--data-dir", (dir.path() / "data").string(), "--start", "RunnerTest", "--script",
                                  file.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunArgs(args);
  }
  // The input text matters only to runs given "--script -"; the others read their script from a
  // file.
  Result RunArgs(const std::vector<std::string>& args, const std::string& input = "") {
    Result r;
    std::istringstream in(input);
    std::ostringstream out, err;
    hr::app::App app;
    // Stands in for the environment: HOME is the temporary directory and every other variable is
    // empty, so a run without --data-dir stays out of the real home.
    r.code = app.Run(args, in, out, err, [this](const char* name) {
      return std::string(name) == "HOME" ? dir.path().string() : std::string();
    });
    r.killed = app.killed();
    r.out = out.str();
    r.err = err.str();
    return r;
  }

  hrtest::TempDir dir;
};

TEST_F(RunnerTest, ExitCodesAndMessagesNameTheLine) {
  struct Case {
    const char* script;
    int code;
    const char* err;  // a fragment of standard error, "" for none
  };
  // The numbers follow from the headless rate of 300 frames a second: "wait 1 until frame > 1000"
  // gives up with 300 found. A control character in a command is shown as '?' in the message.
  const Case cases[] = {
      {"frames 3\nexpect frame == 3\n", 0, ""},
      {"frames 3\nexpect frame == 4\n", 1, "t.script:2: expect failed: frame == 4; found 3"},
      {"# a comment\n\nexpect object.Nobody.text == x\n", 1,
       "t.script:3: expect failed: object.Nobody.text == x; found null (no object named 'Nobody')"},
      {"wait 1 until frame > 1000\n", 1,
       "t.script:1: wait failed: after 1.000 s frame > 1000 does not hold; found 300"},
      {"frobnicate\n", 2, "t.script:1: unknown command 'frobnicate'"},
      {"frames -1\n", 2, "t.script:1: frames takes a whole number"},
      {"frames 1 2\n", 2, "usage: frames N"},
      {"wait 1 when frame > 3\n", 2, "usage: wait S until"},
      {"expect frame ~ 3\n", 2, "unknown comparison '~'"},
      {"expect frame < abc\n", 2, "'<' needs a number"},
      {"expect frame count x has 3\n", 2, "a count compares"},
      {"echo \"open\n", 2, "unterminated quote"},
      {"fr\x01mes 1\n", 2, "unknown command 'fr?mes' [fr?mes 1]"},
      {"load Nowhere\n", 2, "t.script:1: no scene named 'Nowhere'"},
      {"pointer at 2000 5\n", 2, "pointer at takes"},
      {"touch down 10 5 5\n", 2, "a finger's ID is a whole number from 0 to 9, not '10'"},
      {"touch at 0 5 1081\n", 2, "touch takes X from 0 to 1920"},
      {"touch up\n", 2, "usage: touch down ID X Y"},
      {"touch down 1 5\n", 2, "usage: touch down ID X Y"},
      {"axis Horizontal 2\n", 2, "an axis takes a number from -1 to 1"},
      {"focus away\n", 2, "usage: focus lost | focus gained"},
      {"quit now\n", 2, "quit takes nothing"},
      {"press Nobody\n", 2, "t.script:1: press: no object named 'Nobody'"},
      {"press Plain\n", 2, "has no Button"},
      {"press HiddenButton\n", 2, "is inactive"},
      {"press LockedButton\n", 2, "is not interactable"},
      {"set object.Probe.RunnerProbe.clicks many\n", 2, "expected a number"},
      {"set scene MainMenu\n", 2, "read-only"},
      {"call RunnerProbe.Nope\n", 2, "has no operation 'Nope' (it has: Twice, Bump)"},
      {"call RunnerProbe.Twice\n", 2, "takes one argument"},
      {"call RunnerProbe.Bump 1\n", 2, "takes no argument"},
      {"call RunnerProbe.Twice \"x\"\n", 2, "expected a number"},
      {"call RunnerProbe.Twice word\n", 2, "quoted text"},
      {"call NoSuchType.Op\n", 2, "no type or component named 'NoSuchType'"},
      {"call object.Nobody.Button.Click\n", 2, "no object named 'Nobody'"},
      {"call object.Probe.RunnerProbe.clicks.Op\n", 2, "'clicks' is a plain value"},
      {"call object.Probe\n", 2, "call needs TYPE.OPERATION"},
  };
  for (const auto& c : cases) {
    const Result r = Run(c.script);
    EXPECT_EQ(r.code, c.code) << c.script << r.err;
    // An empty fragment is found at position 0 of any text, so the "" case passes this check
    // whatever standard error holds.
    EXPECT_NE(r.err.find(c.err), std::string::npos) << c.script << "stderr: " << r.err;
  }
}

TEST_F(RunnerTest, AScriptFileIsCheckedBeforeAnythingRuns) {
  const Result r = Run("echo before\nset prefs.touched \"yes\"\nframes 1 1\n");
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.out.find("before"), std::string::npos);
  EXPECT_NE(r.err.find("t.script:3:"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "data" / "prefs.json"));
}

TEST_F(RunnerTest, StandardInputRunsEachLineAsItArrives) {
  const Result r = RunArgs({"--data-dir", (dir.path() / "data").string(), "--start", "RunnerTest", "--script", "-"},
                           "echo first\nframes 2\ndump frame\nbogus\necho never\n");
  EXPECT_EQ(r.code, 2);
  // Unlike a script file, the lines before the bad one have already run and printed, and the one
  // after it never does.
  EXPECT_EQ(r.out, "first\n2\n");
  EXPECT_NE(r.err.find("stdin:4: unknown command 'bogus'"), std::string::npos);
}

TEST_F(RunnerTest, WaitCountsUnscaledClockTime) {
  // Pause's time scale must not stretch a wait: 1 s is 300 headless frames whatever the scale.
  EXPECT_EQ(
      Run("set timeScale 0.0001\nwait 1\nexpect frame == 300\nexpect time < 0.001\nexpect unscaledTime == 1\n").code,
      0);
  // At 60 frames a second a wait of 1 is 60 frames, and a wait of 0 adds none.
  EXPECT_EQ(Run("wait 1\nexpect frame == 60\nwait 0\nexpect frame == 60\n", {"--fps", "60"}).code, 0);
  // The condition is tested before each frame and the wait ends as soon as it holds.
  EXPECT_EQ(Run("wait 0 until frame == 0\nwait 10 until frame >= 7\nexpect frame == 7\n").code, 0);
  // Half a second is 150 frames, short of the 201 the condition needs, so the message reports 150.
  const Result late = Run("wait 0.5 until frame > 200\n");
  EXPECT_EQ(late.code, 1);
  EXPECT_NE(late.err.find("found 150"), std::string::npos) << late.err;
}

TEST_F(RunnerTest, PressClicksAButtonAndCallRunsOperations) {
  const Result r =
      Run("press PlayButton\nexpect RunnerProbe.clicks == 1\n"
          "call RunnerProbe.Bump\nexpect object.Probe.RunnerProbe.clicks == 2\n"
          "call RunnerProbe.Twice 21\n"
          "call object.Probe.RunnerProbe.Twice 2\n"
          "call object.PlayButton.Button.Click\nexpect RunnerProbe.clicks == 3\n");
  EXPECT_EQ(r.code, 0) << r.err;
  // The lines are 21 doubled, 2 doubled, and the value returned by Button.Click. The press and the
  // Bump print nothing.
  EXPECT_EQ(r.out, "42\n4\ntrue\n");
}

// A key sent by a script is seen only in the next frame, so the count is still 0 before "frames
// 1". It then stays at 1, because later frames are not new presses.
TEST_F(RunnerTest, InputCommandsReachTheGame) {
  const Result r =
      Run("key Space\nexpect RunnerProbe.keyDowns == 0\nframes 1\nexpect RunnerProbe.keyDowns == 1\nframes 2\n"
          "expect RunnerProbe.keyDowns == 1\n"
          "focus lost\nexpect RunnerProbe.focus == false\nfocus gained\nexpect RunnerProbe.focus == true\n"
          "axis Horizontal -0.5\npointer at 960 540\npointer down\nframes 1\npointer up\n"
          "touch at 3 10 10\ntouch up 4\ntouch down 2 100 200\ntouch down 5 300 400\nframes 1\n"
          "touch at 5 310 420\ntouch up 2\nframes 1\n");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(hr::Input::GetTouch(3), nullptr) << "moving a finger that is not down does nothing";
  EXPECT_EQ(hr::Input::GetTouch(4), nullptr);
  // A lifted finger may be gone already or still be listed as ended; either is accepted.
  const hr::Touch* lifted = hr::Input::GetTouch(2);
  EXPECT_TRUE(lifted == nullptr || lifted->ended);
  // An assertion, because the next line dereferences the result.
  ASSERT_NE(hr::Input::GetTouch(5), nullptr);
  EXPECT_EQ(hr::Input::GetTouch(5)->position, glm::vec2(310, 420));
  EXPECT_FLOAT_EQ(hr::Input::GetAxis("Horizontal"), -0.5f);
  // Finger 2 went down first, at 100, 200, which replaced the earlier pointer position of 960,
  // 540. Finger 5 moved later without dragging the pointer along.
  EXPECT_EQ(hr::Input::pointerPosition(), glm::vec2(100, 200)) << "the first finger down took the pointer";
}

TEST_F(RunnerTest, QuitNotifiesKillDoesNotAndTheEndOfAScriptQuits) {
  struct Case {
    const char* script;
    bool notified, killed;
  };
  const Case cases[] = {
      {"frames 1\nquit\necho not reached\n", true, false},
      {"frames 1\n", true, false},
      {"frames 1\nkill\necho not reached\n", false, true},
  };
  for (const auto& c : cases) {
    // SetUp runs once for the whole test, not once for each case, so a flag set by one case would
    // carry over to the kill case.
    RunnerProbe::quitNotified = false;
    const Result r = Run(c.script);
    EXPECT_EQ(r.code, 0) << c.script;
    EXPECT_EQ(RunnerProbe::quitNotified, c.notified) << c.script;
    EXPECT_EQ(r.killed, c.killed) << c.script;
    EXPECT_EQ(r.out.find("not reached"), std::string::npos) << c.script;
  }
}

TEST_F(RunnerTest, DumpAndEchoPrintOneLineEach) {
  // A path to a value prints that value, a path to a component prints an object of its fields, and
  // dump alone prints the whole state.
  const Result r = Run("echo \"-- marker --\"\ndump object.PlayButton.active\ndump RunnerProbe\ndump\n");
  ASSERT_EQ(r.code, 0) << r.err;
  std::istringstream lines(r.out);
  std::string marker, active, probe, all;
  std::getline(lines, marker);
  std::getline(lines, active);
  std::getline(lines, probe);
  std::getline(lines, all);
  EXPECT_EQ(marker, "-- marker --");
  EXPECT_EQ(active, "true");
  EXPECT_EQ(Json::parse(probe)["clicks"], 0);
  const Json state = Json::parse(all);
  EXPECT_EQ(state["scene"], "RunnerTest");
  EXPECT_FALSE(state["objects"].empty());
}

// The line after load must already see the new scene, with no frames command between them, and the
// old scene's probe must read as inactive.
TEST_F(RunnerTest, LoadChangesSceneBeforeTheNextLine) {
  EXPECT_EQ(
      Run("expect scene == RunnerTest\nload MainMenu\nexpect scene == MainMenu\nexpect object.Probe.active == false\n")
          .code,
      0);
}

TEST_F(RunnerTest, LogAndPrefsPathsSeeTheRun) {
  const Result r =
      Run("set prefs.sounds_settings_key \"False\"\nexpect prefs.sounds_settings_key == False\n"
          "expect log has \"random seed 5\"\nexpect log count \"random seed\" == 1\n",
          {"--seed", "5"});
  EXPECT_EQ(r.code, 0) << r.err;
  // Reads the file itself once the run is over, so the check covers what reached the disk and not
  // only what the store held in memory.
  auto stored = hr::Prefs::Parse([&] {
    std::ifstream f(dir.path() / "data" / "prefs.json");
    return std::string(std::istreambuf_iterator<char>(f), {});
  }());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->at("sounds_settings_key"), "False");
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "data" / "hornrush.log"));
}

TEST_F(RunnerTest, TheSeedMakesARunRepeatable) {
  // Each call is a complete run with its own App, so equal results come from the seed and not from
  // a generator carried on from the run before.
  auto roll = [&](const char* seed) {
    const Result r = Run("frames 1\ndump RunnerProbe.roll\n", {"--seed", seed});
    EXPECT_EQ(r.code, 0) << r.err;
    return r.out;
  };
  EXPECT_EQ(roll("7"), roll("7"));
  EXPECT_NE(roll("7"), roll("8"));
}

TEST_F(RunnerTest, RegisteredCommandsRunWithTheirOwnChecks) {
  // Static, so the command's lambda can use it without a capture; the registered command then
  // holds no reference to a local that ends with this test.
  static std::vector<std::string> seen;
  // A static keeps its contents if the test is repeated in the same process.
  seen.clear();
  hr::Automation::AddCommand(
      "testcmd", {.usage = "testcmd KEY VALUE",
                  .check = [](const std::vector<hr::ScriptWord>& a) { return a.size() == 2 ? "" : "two words"; },
                  .run =
                      [](const std::vector<hr::ScriptWord>& a, hr::AutomationContext& ctx) {
                        // Indexing a[1] is valid only because the check has already refused any
                        // call without exactly two words.
                        seen.push_back(a[0].text + "=" + a[1].text);
                        // Advances the game by one frame, which the script confirms with "expect
                        // frame == 1".
                        ctx.frame();
                        return hr::AutomationResult{.error = a[1].text == "bad" ? "refused" : "",
                                                    .output = Json(a[0].text)};
                      }});
  const Result ok = Run("testcmd fill true\nexpect frame == 1\n");
  EXPECT_EQ(ok.code, 0) << ok.err;
  // The output is printed as JSON, so a text value keeps its quotes.
  EXPECT_EQ(ok.out, "\"fill\"\n");
  EXPECT_EQ(seen, std::vector<std::string>{"fill=true"});

  const Result unchecked = Run("testcmd fill\n");
  EXPECT_EQ(unchecked.code, 2);
  EXPECT_NE(unchecked.err.find("t.script:1: two words (usage: testcmd KEY VALUE)"), std::string::npos) << unchecked.err;
  // This one passes the check and is refused by the command itself; both kinds of refusal exit
  // with 2.
  EXPECT_EQ(Run("testcmd fill bad\n").code, 2);
}

TEST_F(RunnerTest, AnInternalErrorExitsWithThreeAndNamesTheLine) {
  // With a null check the arguments are not examined, so the script gets as far as running the
  // command.
  hr::Automation::AddCommand(
      "explode", {.usage = "explode",
                  .check = nullptr,
                  .run = [](const std::vector<hr::ScriptWord>&, hr::AutomationContext&) -> hr::AutomationResult {
                    throw std::runtime_error("boom");
                  }});
  const Result r = Run("frames 1\nexplode\necho not reached\n");
  // An exception thrown by a command is caught and turned into its own exit code, apart from 1 for
  // a failed expectation and 2 for bad input.
  EXPECT_EQ(r.code, 3);
  EXPECT_NE(r.err.find("t.script:2: internal error: boom"), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("not reached"), std::string::npos);
}

TEST_F(RunnerTest, CommandLineErrorsExitWithTwo) {
  const std::string data = (dir.path() / "data").string();
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* mentions;
  };
  // /proc/version is a regular file, so no directory can be made below it, whatever rights the
  // test runs with.
  const Case cases[] = {
      {{"--fps", "zero"}, 2, "--fps takes"},
      {{"--data-dir", data, "--start", "Nowhere"}, 2, "--start: no scene named 'Nowhere'"},
      {{"--data-dir", data, "--script", (dir.path() / "missing.script").string()}, 2, "cannot read script"},
      {{"--data-dir", "/proc/version/x", "--script", "-"}, 2, "cannot use data directory"},
      {{"--data-dir", data, "--script", dir.path().string()}, 2, "it is a directory"},
  };
  for (const auto& c : cases) {
    const Result r = RunArgs(c.args);
    EXPECT_EQ(r.code, c.code) << c.args[0];
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
  }
  const Result help = RunArgs({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("--script FILE"), std::string::npos);
  EXPECT_EQ(RunArgs({"--version"}).out.rfind("hornrush ", 0), 0u);
}

TEST_F(RunnerTest, TheDataDirectoryIsCreatedAndDefaultsUnderHome) {
  const auto nested = dir.path() / "a" / "b";
  // Neither a nor b exists beforehand, so the run has to create both levels.
  EXPECT_EQ(RunArgs({"--data-dir", nested.string(), "--start", "RunnerTest", "--script", "-"}, "frames 1\n").code, 0);
  EXPECT_TRUE(std::filesystem::is_directory(nested));
  // With no --data-dir the path is built from the HOME that RunArgs supplies. The script sets a
  // preference so that there is something to save when it ends.
  EXPECT_EQ(RunArgs({"--start", "RunnerTest", "--script", "-"}, "set prefs.k \"v\"\n").code, 0);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / ".local" / "share" / "hornrush" / "prefs.json"));
}

}  // namespace
