// The automation runner: compiles script lines into commands and carries them out against the
// current world. Each failure names the script line: exit 1 for a failed expect or wait ... until,
// 2 for a line that is wrong or cannot be carried out, 3 for an internal error.
#pragma once
#include <istream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/Compare.h"
#include "app/Paths.h"
#include "app/Script.h"

namespace hr::app {

inline constexpr int kExitOk = 0;
inline constexpr int kExitExpectFailed = 1;
inline constexpr int kExitBadInput = 2;
inline constexpr int kExitInternal = 3;

struct Command {
  enum class Kind {
    Frames,
    Wait,
    WaitUntil,
    Press,
    Axis,
    Key,
    PointerDown,
    PointerUp,
    PointerAt,
    TouchDown,
    TouchAt,
    TouchUp,
    Set,
    Call,
    Echo,
    Load,
    FocusLost,
    FocusGained,
    Expect,
    ExpectCount,
    Dump,
    Quit,
    Kill,
    Extension
  };
  Kind kind = Kind::Echo;
  int line = 0;
  /// The line as written, for messages.
  std::string source;
  long long count = 0;
  double seconds = 0;
  std::string name;  // press/axis/key/load: the name; call: the target; count: the text
  std::string path;
  CompareOp op = CompareOp::Eq;
  ScriptValue value;
  bool hasValue = false;
  float x = 0, y = 0;
  std::vector<ScriptWord> args;  // extension commands: the words after the name
};

/// One line as a command; nullopt for a blank or comment line; error set when it is wrong.
std::optional<Command> CompileLine(const std::string& text, int line, std::string& error);

struct RunOutcome {
  int exitCode = kExitOk;
  /// `kill`: the process is to end at once, without quit notifications or teardown.
  bool killed = false;
};

class Runner {
 public:
  /// scriptName names the script in messages ("-" reads as "stdin").
  Runner(std::string scriptName, Paths& paths, std::ostream& out, std::ostream& err);

  /// Follows a whole script. A file is checked line by line before anything runs; standard
  /// input runs each line as it arrives, so a driver can talk to the game.
  RunOutcome Run(std::istream& in, bool checkFirst);
  /// Carries out one command; nullopt to go on.
  std::optional<RunOutcome> Execute(const Command& c);
  /// Quits as the player would and reports the outcome.
  RunOutcome QuitAsPlayer(int line);

 private:
  std::string Where(int line) const;
  /// One frame; false once the game has quit.
  bool Frame();
  std::optional<RunOutcome> GameQuit(int line);
  std::optional<RunOutcome> Bad(const Command& c, const std::string& message);
  std::optional<RunOutcome> Failed(const Command& c, const std::string& message);
  /// Whether the command's condition holds now; if not, found says what was there.
  bool Holds(const Command& c, std::string& found) const;
  void Print(const Json& value);

  std::string name_;
  std::map<int, glm::vec2> fingers_;  // where each finger the script put down last was
  Paths& paths_;
  std::ostream& out_;
  std::ostream& err_;
};

}  // namespace hr::app
