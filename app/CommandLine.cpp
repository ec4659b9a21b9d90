/*
 * Turns the argument list into Options or one error text, and supplies the usage and version
 * texts. ParseCommandLine makes one pass over the arguments, checking each value by itself, then
 * tests which options go together, derives headless from them and fills in the data directory
 * last. Nothing is printed here: a problem travels back as text in the result. The environment is
 * read through the EnvLookup passed in; the user's password entry is asked directly, as the
 * fallback for an empty HOME.
 */
#include "app/CommandLine.h"

#include <algorithm>

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "app/Script.h"

#ifndef HORNRUSH_VERSION
// Used when the build passes no version of its own.
#define HORNRUSH_VERSION "0.0.0"
#endif

namespace hr::app {

std::filesystem::path DefaultDataDir(const EnvLookup& env) {
  // Relative XDG paths are to be ignored, as the base-directory rules say.
  const std::string xdg = env("XDG_DATA_HOME");
  // "/srv/data" gives "/srv/data/hornrush"; an unset variable or a relative "data" falls through
  // to the home directory.
  if (!xdg.empty() && xdg[0] == '/') return std::filesystem::path(xdg) / "hornrush";
  std::string home = env("HOME");
  // HOME unset and HOME set to nothing look alike here. A user id without a password entry makes
  // getpwuid return null, and home then stays empty.
  if (home.empty()) {
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) home = pw->pw_dir;
  }
  // The empty path is the signal ParseCommandLine turns into an error; joining onto an empty home
  // would give a path relative to the working directory.
  if (home.empty()) return {};
  return std::filesystem::path(home) / ".local" / "share" / "hornrush";
}

// Splits at the first lower-case x: "1280x720" gives 1280 and 720, while "1280X720" has no
// separator and is refused. Whatever follows that x, a second one included, goes to ParseInteger
// whole.
std::optional<std::pair<int, int>> ParseSize(const std::string& text) {
  const auto x = text.find('x');
  if (x == std::string::npos) return std::nullopt;
  auto w = ParseInteger(text.substr(0, x), 1, 16384);
  auto h = ParseInteger(text.substr(x + 1), 1, 16384);
  if (!w || !h) return std::nullopt;
  return std::pair<int, int>{static_cast<int>(*w), static_cast<int>(*h)};
}

// The first problem found ends the parse. The options then hold just what was read up to there,
// without the derived headless and data directory, so test error before using them.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args, const EnvLookup& env) {
  ParsedCommandLine out;
  Options& o = out.options;
  bool dataDirGiven = false;
  std::vector<std::string> seen;
  // Returns a copy of the result with the message set, so that each check can end the parse in one
  // statement.
  auto fail = [&](std::string message) {
    out.error = std::move(message);
    return out;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inlineValue;
    // The cut is at the first '=', so "--script=a=b" gives the value "a=b". Single-dash names are
    // not split: "-h=1" stays whole and is unknown.
    if (name.rfind("--", 0) == 0) {
      if (auto eq = name.find('='); eq != std::string::npos) {
        inlineValue = name.substr(eq + 1);
        name = name.substr(0, eq);
      }
    }
    // A new option has to be entered in one of these two lists and also get its branch below.
    // Listed here without a branch, its value would be accepted and dropped; listed as a flag
    // without one, it would switch on help.
    const bool takesValue = name == "--script" || name == "--data-dir" || name == "--fps" || name == "--seed" ||
                            name == "--start" || name == "--ads-config-url" || name == "--monkey" ||
                            name == "--bench" || name == "--people" || name == "--frames" || name == "--threads" ||
                            name == "--size" || name == "--runs";
    const bool flag = name == "--headless" || name == "--window" || name == "--help" || name == "-h" ||
                      name == "--version" || name == "--balance";
    if (!takesValue && !flag) {
      // A lone "-" is reported as an argument, not as an option; it has a meaning just as the
      // value of --script.
      if (name.rfind('-', 0) == 0 && name != "-") return fail("unknown option '" + name + "'");
      return fail("unexpected argument '" + args[i] + "'");
    }
    // Names are compared after the cut, so "--seed 1 --seed=2" is caught. "-h" and "--help" count
    // as two different names.
    for (const auto& s : seen)
      if (s == name) return fail("option " + name + " given twice");
    seen.push_back(name);
    if (flag) {
      // Tests that a value is present, not what it holds: "--headless=" is refused too.
      if (inlineValue) return fail("option " + name + " takes no value");
      if (name == "--headless") o.headless = true;
      else if (name == "--window") o.window = true;
      else if (name == "--version") o.version = true;
      else if (name == "--balance") o.balance = true;
      else o.help = true;
      continue;
    }
    std::string value;
    if (inlineValue) {
      value = *inlineValue;
    } else {
      if (i + 1 >= args.size()) return fail("option " + name + " needs a value");
      // The next argument is taken whatever it looks like, which lets "--script -" through.
      // Advancing i keeps the loop from reading the value as an option.
      value = args[++i];
    }
    if (name == "--script") {
      // Reached with "--script=" or an empty argument.
      if (value.empty()) return fail("--script needs a file name, or - for standard input");
      o.script = value;
    } else if (name == "--data-dir") {
      if (value.empty()) return fail("--data-dir needs a directory");
      o.dataDir = value;
      dataDirGiven = true;
    } else if (name == "--fps") {
      // The range given to ParseInteger also keeps the cast to int lossless, here and in the
      // options below.
      auto n = ParseInteger(value, 1, 100000);
      if (!n) return fail("--fps takes a whole number of frames per second from 1 to 100000, not '" + value + "'");
      o.fps = static_cast<int>(*n);
    } else if (name == "--seed") {
      // Any 64-bit unsigned number; strtoull would take "-1" quietly, so check the digits first.
      if (value.empty() || value.size() > 20 || value.find_first_not_of("0123456789") != std::string::npos)
        return fail("--seed takes a whole number from 0 to 18446744073709551615, not '" + value + "'");
      // strtoull sets errno on failure but does not clear it on success, so an old ERANGE would
      // refuse a good seed. The check is needed because 20 digits can still be too large:
      // 99999999999999999999 passes the digit test and overflows.
      errno = 0;
      char* end = nullptr;
      const unsigned long long s = std::strtoull(value.c_str(), &end, 10);
      if (errno == ERANGE || end != value.c_str() + value.size())
        return fail("--seed takes a whole number from 0 to 18446744073709551615, not '" + value + "'");
      o.seed = static_cast<std::uint64_t>(s);
    } else if (name == "--start") {
      if (value.empty()) return fail("--start needs a scene name");
      o.start = value;
    } else if (name == "--monkey") {
      auto n = ParseInteger(value, 1, 100000000);
      if (!n) return fail("--monkey takes a whole number of seconds from 1 to 100000000, not '" + value + "'");
      // At least 1 by the range above, so monkeySeconds > 0 means "--monkey was given" in the
      // checks after the loop.
      o.monkeySeconds = static_cast<double>(*n);
    } else if (name == "--bench") {
      if (value != "crowd") return fail("--bench knows the scene 'crowd', not '" + value + "'");
      o.bench = value;
    } else if (name == "--people") {
      auto n = ParseInteger(value, 1, 100000);
      if (!n) return fail("--people takes a whole number from 1 to 100000, not '" + value + "'");
      o.benchPeople = static_cast<int>(*n);
    } else if (name == "--frames") {
      auto n = ParseInteger(value, 1, 100000000);
      if (!n) return fail("--frames takes a whole number from 1 to 100000000, not '" + value + "'");
      o.benchFrames = static_cast<int>(*n);
    } else if (name == "--threads") {
      auto n = ParseInteger(value, 1, 64);
      if (!n) return fail("--threads takes a whole number of threads from 1 to 64, not '" + value + "'");
      o.threads = static_cast<int>(*n);
    } else if (name == "--size") {
      auto size = ParseSize(value);
      if (!size)
        return fail(
            "--size takes WIDTHxHEIGHT in pixels, each a whole number from 1 to 16384 (such as 1280x720), not '" +
            value + "'");
      o.width = size->first;
      o.height = size->second;
    } else if (name == "--runs") {
      auto n = ParseInteger(value, 1, 1000);
      if (!n) return fail("--runs takes a whole number of runs from 1 to 1000, not '" + value + "'");
      o.balanceRuns = static_cast<int>(*n);
    } else if (name == "--ads-config-url") {
      // The scheme is checked when the document is fetched: a refused address means the defaults.
      o.adsConfigUrl = value;
    }
  }
  // The combinations are checked once everything is read, so the order of the options makes no
  // difference.
  if (o.monkeySeconds > 0 && o.script) return fail("--monkey and --script cannot be used together");
  if (o.bench && (o.script || o.monkeySeconds > 0)) return fail("--bench runs alone, without --script or --monkey");
  // benchPeople and benchFrames have defaults, so their values cannot tell whether the option was
  // given: "--people 30" looks like none at all. The list of seen names can.
  if (!o.bench && (std::find(seen.begin(), seen.end(), "--people") != seen.end() ||
                   std::find(seen.begin(), seen.end(), "--frames") != seen.end()))
    return fail("--people and --frames go with --bench crowd");
  // --people and --frames need no mention: without --bench they were refused just above.
  if (o.balance && (o.script || o.monkeySeconds > 0 || o.bench || o.window || o.fps || o.start))
    return fail(
        "--balance goes with --runs, --seed and --threads, not with --script, --monkey, --bench, --window, --fps or "
        "--start");
  // balanceRuns has a default as well, hence the look at the seen names.
  if (!o.balance && std::find(seen.begin(), seen.end(), "--runs") != seen.end())
    return fail("--runs goes with --balance");
  if (o.window && (o.headless || o.monkeySeconds > 0 || o.bench))
    return fail("--window goes with --script only, not with --headless, --monkey or --bench");
  // A script (unless --window asks for one), the monkey and benchmarks run without a window.
  if ((o.script && !o.window) || o.monkeySeconds > 0 || o.bench || o.balance) o.headless = true;
  // The environment is consulted just when --data-dir is absent, so a user without a home can
  // still run by passing one. --help and --version get by without a directory.
  if (!dataDirGiven) {
    o.dataDir = DefaultDataDir(env);
    if (o.dataDir.empty() && !o.help && !o.version)
      return fail("no data directory: set HOME or XDG_DATA_HOME, or pass --data-dir DIR");
  }
  return out;
}

// HORNRUSH_VERSION must expand to a string literal. The std::string in front makes + join texts,
// which two plain literals would not do.
std::string VersionText() { return std::string("hornrush ") + HORNRUSH_VERSION; }

// The defaults shown (1280x720, 30, 3000, 20) are copied by hand from the initializers in Options,
// and the ranges from the checks above; change them together.
std::string UsageText() {
  return "usage: hornrush [options]\n"
         "\n"
         "  --headless         run without a window\n"
         "  --script FILE      follow an automation script (- for standard input); implies --headless\n"
         "  --window           run the script in a real window\n"
         "  --data-dir DIR     preferences, analytics and logs (created if missing;\n"
         "                     default $XDG_DATA_HOME/hornrush, else ~/.local/share/hornrush)\n"
         "  --fps N            every frame is 1/N s of clock time for the whole run\n"
         "  --seed N           seed of the game's random source\n"
         "  --start SCENE      create the long-lived managers, then load SCENE instead of the splash\n"
         "  --ads-config-url URL  address (http or https) of the ads configuration document\n"
         "  --size WxH         window size in pixels (1280x720; at most the screen, same shape);\n"
         "                     headless, the screen the interface lays out on\n"
         "  --monkey SECONDS   random play across every screen for SECONDS of clock time, checking the\n"
         "                     game's invariants every frame (with --seed to replay a run)\n"
         "  --bench crowd      the reference crowd scene: --people N (30), --frames F (3000) after\n"
         "                     300 frames of warm-up; prints us/frame, frames/s and its counters\n"
         "  --threads N        threads of the crowd step, 1 to 64 (default: the machine's cores, at\n"
         "                     most 8); 1 keeps it on the main thread; the results are the same\n"
         "  --balance          play every level of both modes with the expert and the casual bot and\n"
         "                     print one JSON line per mode, level and bot, then a summary:\n"
         "                     --runs N (20) per level and bot, on seeds derived from --seed\n"
         "  --help             this text\n"
         "  --version          the version\n"
         "\n"
         "Exit codes: 0 finished, 1 an expect failed, 2 bad command line or script line,\n"
         "3 internal error. Script commands: see README.md, section Command line.\n";
}

}  // namespace hr::app
