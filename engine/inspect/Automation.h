// Extension points of the automation runner: script commands and path roots that modules below
// the executable (sdk stand-ins, game systems) add, so the runner never has to know them. A
// module registers once at start-up; a later registration under the same name replaces the
// earlier one.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/inspect/Fields.h"

namespace hr {

/// One word of a script line. Quoted words are always text, whatever they look like.
struct ScriptWord {
  std::string text;
  bool quoted = false;
};

/// What a command may ask of the runner while it runs.
struct AutomationContext {
  /// Runs one frame; false once the game has quit (the command should stop then).
  std::function<bool()> frame;
};

struct AutomationResult {
  /// Non-empty: the line cannot be carried out; the run ends with exit code 2.
  std::string error;
  /// Printed on standard output as one line of JSON.
  std::optional<Json> output;
};

struct AutomationCommand {
  /// Shown in messages, e.g. "sdk KEY VALUE".
  std::string usage;
  /// Checks the words after the command's name before the script runs (optional); returns an
  /// error text, empty when the words are acceptable.
  std::function<std::string(const std::vector<ScriptWord>& args)> check;
  std::function<AutomationResult(const std::vector<ScriptWord>& args, AutomationContext& ctx)> run;
};

/// A path root such as `sdk`: the runner hands it the segments after the root's name.
struct AutomationPath {
  /// The value there, or nullopt with a reason when nothing is there (reads as null).
  std::function<std::optional<Json>(const std::vector<std::string>& rest, std::string& reason)> get;
  /// Optional: sets the value; false with a reason when it cannot.
  std::function<bool(const std::vector<std::string>& rest, const Json& value, std::string& error)> set;
};

class Automation {
 public:
  static void AddCommand(const std::string& name, AutomationCommand command);
  static const AutomationCommand* FindCommand(std::string_view name);
  static void AddPathRoot(const std::string& name, AutomationPath path);
  static const AutomationPath* FindPathRoot(std::string_view name);
  /// An inspectable as a path root: `.FIELD[.SUB...]` walks its fields like any other path.
  static void AddInspectableRoot(const std::string& name, std::function<Inspectable*()> target);
  static std::function<Inspectable*()> FindInspectableRoot(std::string_view name);
};

}  // namespace hr
