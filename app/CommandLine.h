// The command line of hornrush: options, their checks and the usage text.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hr::app {

struct Options {
  bool headless = false;
  /// Runs the script in a real window instead of headless.
  bool window = false;
  /// FILE, or "-" for standard input.
  std::optional<std::string> script;
  std::filesystem::path dataDir;
  /// Fixed frames per second for the whole run. [1, 100000]
  std::optional<int> fps;
  std::optional<std::uint64_t> seed;
  std::optional<std::string> start;
  /// Address of the ads configuration document; empty: no download, the defaults apply.
  std::string adsConfigUrl;
  /// Monkey play for this many seconds of unscaled clock time (0: no monkey). [> 0]
  double monkeySeconds = 0;
  /// A benchmark scene to run instead of the game ("crowd").
  std::optional<std::string> bench;
  /// People in the crowd benchmark. [1, 100000]
  int benchPeople = 30;
  /// Measured frames of a benchmark (after its warm-up). [1, 100000000]
  int benchFrames = 3000;
  /// Threads of the crowd step, the main thread included; unset: the machine's cores, at most
  /// 8. [1, 64]
  std::optional<int> threads;
  /// The window's size in pixels (headless: the screen the interface lays out on). [1, 16384]
  int width = 1280;
  int height = 720;
  /// The balance report: every level of both modes played by both bots.
  bool balance = false;
  /// Runs per mode, level and bot of the balance report. [1, 1000]
  int balanceRuns = 20;
  bool help = false;
  bool version = false;
};

struct ParsedCommandLine {
  Options options;
  /// Non-empty: the command line is wrong (exit code 2).
  std::string error;
};

/// Reads an environment variable; empty when unset.
using EnvLookup = std::function<std::string(const char*)>;

/// args excludes the program name.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args, const EnvLookup& env);
/// "WxH" as two whole numbers from 1 to 16384; nullopt for anything else.
std::optional<std::pair<int, int>> ParseSize(const std::string& text);
/// $XDG_DATA_HOME/hornrush, else ~/.local/share/hornrush; empty if neither can be found.
std::filesystem::path DefaultDataDir(const EnvLookup& env);
std::string UsageText();
std::string VersionText();

}  // namespace hr::app
