// The whole game, headless, from an empty data directory: splash to main menu (3,000 frames at
// the game's 300 frames per second), then quit. Once as a separate hornrush process (what a
// player or CI pays, start-up included) and once in this process (the game's own share).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/App.h"
#include "engine/log/Log.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kScript = "frames 3000\nexpect scene == MainMenu\n";

// HORNRUSH_BIN is taken as it stands, without a check; the caller tests that the file exists. The
// fallback needs Linux's /proc, and read_symlink throws if the link cannot be read.
fs::path Hornrush() {
  if (const char* bin = std::getenv("HORNRUSH_BIN")) return bin;
  // The benchmarks build next to the executable: build/bench/X and build/app/hornrush.
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "app" / "hornrush";
}

// Owns a temporary directory holding the script and the data directory, and removes it all when it
// goes out of scope.
struct Scratch {
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "hornrush-bench-XXXXXX").string();
    // mkdtemp writes the final name over the X's in the string itself, so root may be set only
    // after this call.
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    root = pattern;
    script = root / "splash.script";
    // The unnamed stream closes at the end of this statement, so the script is on file before a
    // run reads it.
    std::ofstream(script) << kScript;
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  // Removes the directory without creating it again, so every run starts with no earlier save.
  // Both benchmarks call it with the timing paused.
  fs::path FreshData() {
    std::error_code ec;
    fs::remove_all(root / "data", ec);
    return root / "data";
  }
  fs::path root, script;
};

// Returns the program's exit code, or -1 if it could not be started or waited for, or was ended by
// a signal.
int Spawn(const fs::path& bin, const std::vector<std::string>& args) {
  std::vector<std::string> all{bin.string()};
  all.insert(all.end(), args.begin(), args.end());
  // These pointers lead into the strings of all, which must not change or grow until the spawn is
  // done. The list has to end in a null pointer.
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The game's log goes to standard error; keep it out of the figures.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, all[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_ProcessSplashToMainMenu(benchmark::State& state) {
  const fs::path bin = Hornrush();
  if (!fs::exists(bin)) {
    state.SkipWithError(("no hornrush at " + bin.string() + " (set HORNRUSH_BIN)").c_str());
    return;
  }
  Scratch scratch;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path data = scratch.FreshData();
    state.ResumeTiming();
    const int code =
        Spawn(bin, {"--headless", "--data-dir", data.string(), "--seed", "1", "--script", scratch.script.string()});
    if (code != 0) {
      // SkipWithError only marks the run as failed; the return is what leaves the loop.
      state.SkipWithError(
          ("hornrush exited with " + std::to_string(code) + "; the splash did not reach MainMenu").c_str());
      return;
    }
  }
}
// The work happens in a child process, which this process's CPU time leaves out, so wall time is
// the figure to use.
BENCHMARK(BM_ProcessSplashToMainMenu)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_InProcessSplashToMainMenu(benchmark::State& state) {
  hr::Log::SetEcho(false);
  Scratch scratch;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path data = scratch.FreshData();
    std::istringstream in;
    std::ostringstream out, err;
    state.ResumeTiming();
    // Declared outside the block so that the exit code outlives app, whose destruction is part of
    // the timed share.
    int code = 0;
    {
      hr::app::App app;
      code = app.Run({"--headless", "--data-dir", data.string(), "--seed", "1", "--script", scratch.script.string()},
                     in, out, err, [](const char*) { return std::string(); });
    }
    if (code != 0) {
      state.SkipWithError(("the run exited with " + std::to_string(code) + ": " + err.str().substr(0, 300)).c_str());
      return;
    }
  }
}
BENCHMARK(BM_InProcessSplashToMainMenu)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
