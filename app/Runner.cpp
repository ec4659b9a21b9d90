/*
 * Compiles script lines into commands and runs them one by one against the current world.
 * Compiling checks words, ranges, path syntax and scene names without changing the game; executing
 * advances frames, feeds input and reads or writes paths. A command that returns nothing lets the
 * script go on, and one that returns an outcome ends the run with its exit code. Results go to the
 * output stream, while complaints go to the error stream with script name and line. A world must
 * exist before Run is called, as the commands and the closing quit act on the current one.
 */
#include "app/Runner.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/inspect/Automation.h"
#include "engine/time/Time.h"
#include "engine/ui/Widgets.h"

namespace hr::app {
namespace {

using Kind = Command::Kind;

// Limits on what one line may ask for, checked when the line is compiled.
constexpr long long kMaxFrames = 100'000'000;
constexpr double kMaxSeconds = 1'000'000;
// Frame steps are sums of doubles: allow for their rounding when a wait ends.
constexpr double kClockSlack = 1e-9;

// A quoted word is text even when it looks like a number, so "5" in quotes gives nothing here.
std::optional<double> NumberWord(const ScriptWord& w) {
  if (w.quoted) return std::nullopt;
  return ParseNumber(w.text);
}

std::optional<long long> IntegerWord(const ScriptWord& w, long long min, long long max) {
  if (w.quoted) return std::nullopt;
  return ParseInteger(w.text, min, max);
}

/// Control characters of a bad line would garble the terminal: shown as '?'.
std::string Printable(std::string s) {
  // The cast matters where char is signed: bytes of UTF-8 letters would be negative, count as
  // below 0x20 and be replaced.
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return s;
}

// Also strips the carriage return that std::getline leaves on lines ending in CR LF. A blank text
// gives an empty one.
std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// Leaves out untouched on failure and sets the error instead.
bool Seconds(const ScriptWord& w, double& out, std::string& error) {
  auto d = NumberWord(w);
  if (!d || *d < 0 || *d > kMaxSeconds) {
    error = "seconds must be a number from 0 to " + std::to_string(static_cast<long long>(kMaxSeconds)) + ", not '" +
            w.text + "'";
    return false;
  }
  out = *d;
  return true;
}

// Checks only the form of the path. Whether it leads anywhere depends on the state of the game, so
// that is found out when the command runs.
bool PathWord(const ScriptWord& w, std::string& out, std::string& error) {
  std::string err;
  if (SplitPath(w.text, err).empty()) {
    error = err;
    return false;
  }
  out = w.text;
  return true;
}

/// PATH OP VALUE from words[from..].
bool Condition(const std::vector<ScriptWord>& w, std::size_t from, Command& c, std::string& error) {
  // At least three words must follow from; any more are left to ParseValue to accept or refuse.
  if (w.size() < from + 3) {
    error = "expected PATH OP VALUE";
    return false;
  }
  if (!PathWord(w[from], c.path, error)) return false;
  auto op = w[from + 1].quoted ? std::nullopt : ParseCompareOp(w[from + 1].text);
  if (!op) {
    error = "unknown comparison '" + w[from + 1].text + "' (use == != < <= > >= has lacks)";
    return false;
  }
  c.op = *op;
  if (!ParseValue(w, from + 2, c.value, error)) return false;
  // Ordering comparisons need a number on the right, which is known from the line alone and so
  // refused before anything runs.
  if (IsOrdering(c.op) && !c.value.json.is_number()) {
    error = std::string("'") + std::string(CompareOpText(c.op)) + "' needs a number, not '" + c.value.raw + "'";
    return false;
  }
  c.hasValue = true;
  return true;
}

// Counts the words after the command name. The subtraction needs at least one word, which
// CompileLine makes sure of first.
bool Arity(const std::vector<ScriptWord>& w, std::size_t min, std::size_t max, const char* usage, std::string& error) {
  const std::size_t n = w.size() - 1;
  if (n < min || n > max) {
    error = std::string("usage: ") + usage;
    return false;
  }
  return true;
}

}  // namespace

// Has three results: a command, nothing with an error for a bad line, or nothing without an error
// for a line that holds no words. Callers must therefore look at the error before the command.
std::optional<Command> CompileLine(const std::string& text, int line, std::string& error) {
  error.clear();
  auto split = SplitWords(text, error);
  if (!split) return std::nullopt;
  const auto& w = *split;
  if (w.empty()) return std::nullopt;
  Command c;
  c.line = line;
  c.source = Trim(text);
  const std::string& cmd = w[0].text;
  // Sets the error and gives the empty result in one step. Helpers that have already filled the
  // error are followed by a plain return.
  auto fail = [&](std::string message) -> std::optional<Command> {
    error = std::move(message);
    return std::nullopt;
  };
  if (w[0].quoted) return fail("a command name is never quoted");

  if (cmd == "frames") {
    if (!Arity(w, 1, 1, "frames N", error)) return std::nullopt;
    // Zero is allowed and runs no frame.
    auto n = IntegerWord(w[1], 0, kMaxFrames);
    if (!n)
      return fail("frames takes a whole number from 0 to " + std::to_string(kMaxFrames) + ", not '" + w[1].text + "'");
    c.kind = Kind::Frames;
    c.count = *n;
  } else if (cmd == "wait") {
    if (w.size() < 2) return fail("usage: wait S  or  wait S until PATH OP VALUE");
    if (!Seconds(w[1], c.seconds, error)) return std::nullopt;
    if (w.size() == 2) {
      c.kind = Kind::Wait;
    } else {
      // Here the seconds are a time limit and not a duration. The condition starts at word 3,
      // after wait, S and until.
      if (w[2].text != "until" || w[2].quoted) return fail("usage: wait S until PATH OP VALUE");
      if (!Condition(w, 3, c, error)) return std::nullopt;
      c.kind = Kind::WaitUntil;
    }
  } else if (cmd == "press") {
    if (!Arity(w, 1, 1, "press NAME", error)) return std::nullopt;
    // The button is looked up only when the command runs, since earlier lines may be what brings
    // it into being.
    c.kind = Kind::Press;
    c.name = w[1].text;
  } else if (cmd == "axis") {
    if (!Arity(w, 2, 2, "axis NAME V", error)) return std::nullopt;
    auto v = NumberWord(w[2]);
    if (!v || *v < -1 || *v > 1) return fail("an axis takes a number from -1 to 1, not '" + w[2].text + "'");
    c.kind = Kind::Axis;
    c.name = w[1].text;
    c.x = static_cast<float>(*v);
  } else if (cmd == "key") {
    if (!Arity(w, 1, 1, "key NAME", error)) return std::nullopt;
    if (w[1].text.empty()) return fail("key needs a name (space, escape, return, ...)");
    c.kind = Kind::Key;
    c.name = w[1].text;
    // Key names are stored in lower case, so Space and space are the same key. The unsigned char
    // parameter is needed because std::tolower is undefined for negative values.
    std::transform(c.name.begin(), c.name.end(), c.name.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  } else if (cmd == "pointer") {
    if (w.size() >= 2 && w[1].text == "down" && w.size() == 2) {
      c.kind = Kind::PointerDown;
    } else if (w.size() >= 2 && w[1].text == "up" && w.size() == 2) {
      c.kind = Kind::PointerUp;
    } else if (w.size() == 4 && w[1].text == "at") {
      auto x = NumberWord(w[2]);
      auto y = NumberWord(w[3]);
      if (!x || !y || *x < 0 || *x > 1920 || *y < 0 || *y > 1080)
        return fail("pointer at takes X from 0 to 1920 and Y from 0 to 1080 (from the top left)");
      c.kind = Kind::PointerAt;
      c.x = static_cast<float>(*x);
      c.y = static_cast<float>(*y);
    } else {
      return fail("usage: pointer down | pointer up | pointer at X Y");
    }
  } else if (cmd == "touch") {
    const char* usage = "usage: touch down ID X Y | touch at ID X Y | touch up ID (ID from 0 to 9)";
    // The word count tells the forms apart: touch up 3 has three words, touch down 3 100 200 has
    // five.
    const bool up = w.size() == 3 && w[1].text == "up";
    const bool placed = w.size() == 5 && (w[1].text == "down" || w[1].text == "at");
    if (!up && !placed) return fail(usage);
    auto id = IntegerWord(w[2], 0, 9);
    if (!id) return fail(std::string("a finger's ID is a whole number from 0 to 9, not '") + w[2].text + "'");
    // For touch commands count carries the finger's ID.
    c.count = *id;
    if (up) {
      c.kind = Kind::TouchUp;
    } else {
      auto x = NumberWord(w[3]);
      auto y = NumberWord(w[4]);
      if (!x || !y || *x < 0 || *x > 1920 || *y < 0 || *y > 1080)
        return fail("touch takes X from 0 to 1920 and Y from 0 to 1080 (from the top left)");
      c.kind = w[1].text == "down" ? Kind::TouchDown : Kind::TouchAt;
      c.x = static_cast<float>(*x);
      c.y = static_cast<float>(*y);
    }
  } else if (cmd == "set") {
    if (w.size() < 3) return fail("usage: set PATH VALUE");
    if (!PathWord(w[1], c.path, error)) return std::nullopt;
    if (!ParseValue(w, 2, c.value, error)) return std::nullopt;
    c.kind = Kind::Set;
    c.hasValue = true;
  } else if (cmd == "call") {
    if (!Arity(w, 1, 2, "call TYPE.OPERATION [ARG]", error)) return std::nullopt;
    std::string err;
    const auto segs = SplitPath(w[1].text, err);
    if (segs.empty()) return fail(err);
    // The last segment is the operation, so something must stand before it: two segments for a
    // type, three for object.NAME.OPERATION.
    if (segs.size() < 2 || (segs[0] == "object" && segs.size() < 3))
      return fail("call needs TYPE.OPERATION, not '" + w[1].text + "'");
    c.kind = Kind::Call;
    c.name = w[1].text;
    if (w.size() == 3) {
      if (!ParseValue(w, 2, c.value, error)) return std::nullopt;
      const Json& v = c.value.json;
      // Unquoted text, null, lists and objects are refused as arguments; text has to be quoted to
      // be taken as text.
      if (!(v.is_number() || v.is_boolean() || (v.is_string() && c.value.quoted)))
        return fail("an operation takes one number, true/false or quoted text, not '" + w[2].text + "'");
      c.hasValue = true;
    }
  } else if (cmd == "echo") {
    c.kind = Kind::Echo;
    // Words are joined by single spaces, whatever stood between them in the line.
    for (std::size_t i = 1; i < w.size(); ++i) {
      if (i > 1) c.name += ' ';
      c.name += w[i].text;
    }
  } else if (cmd == "load") {
    if (!Arity(w, 1, 1, "load SCENE", error)) return std::nullopt;
    // Checked while compiling, so scenes have to be registered before the script is read.
    if (!SceneManager::IsRegistered(w[1].text)) {
      std::string names;
      for (const auto& n : SceneManager::RegisteredNames()) names += (names.empty() ? "" : ", ") + n;
      return fail("no scene named '" + w[1].text + "' (scenes: " + names + ")");
    }
    c.kind = Kind::Load;
    c.name = w[1].text;
  } else if (cmd == "focus") {
    if (w.size() == 2 && w[1].text == "lost") c.kind = Kind::FocusLost;
    else if (w.size() == 2 && w[1].text == "gained") c.kind = Kind::FocusGained;
    else return fail("usage: focus lost | focus gained");
  } else if (cmd == "expect") {
    // The word count stands where a comparison would otherwise be, and that is what selects this
    // form. Quoted, it is treated as an ordinary condition and refused as an operator.
    if (w.size() >= 3 && w[2].text == "count" && !w[2].quoted) {
      if (w.size() != 6) return fail("usage: expect PATH count TEXT OP N");
      if (!PathWord(w[1], c.path, error)) return std::nullopt;
      c.name = w[3].text;
      auto op = w[4].quoted ? std::nullopt : ParseCompareOp(w[4].text);
      // The operators has and lacks make no sense against a number of elements.
      if (!op || *op == CompareOp::Has || *op == CompareOp::Lacks)
        return fail("a count compares with == != < <= > >=, not '" + w[4].text + "'");
      c.op = *op;
      auto n = IntegerWord(w[5], 0, 1'000'000'000);
      if (!n) return fail("a count is a whole number from 0, not '" + w[5].text + "'");
      c.count = *n;
      c.kind = Kind::ExpectCount;
    } else {
      if (!Condition(w, 1, c, error)) {
        error = "expect " + error;
        return std::nullopt;
      }
      c.kind = Kind::Expect;
    }
  } else if (cmd == "dump") {
    if (!Arity(w, 0, 1, "dump [PATH]", error)) return std::nullopt;
    // Without a path c.path stays empty, which Execute takes as a request for the whole state.
    if (w.size() == 2 && !PathWord(w[1], c.path, error)) return std::nullopt;
    c.kind = Kind::Dump;
  } else if (cmd == "quit" || cmd == "kill") {
    if (w.size() != 1) return fail(cmd + " takes nothing after it");
    c.kind = cmd == "quit" ? Kind::Quit : Kind::Kill;
  } else if (const AutomationCommand* ext = Automation::FindCommand(cmd)) {
    // Registered commands come last, so one named like a built-in command is never reached.
    c.kind = Kind::Extension;
    c.name = cmd;
    c.args.assign(w.begin() + 1, w.end());
    // The command's own check runs at compile time and returns an empty text when the arguments
    // are fine.
    if (ext->check) {
      error = ext->check(c.args);
      if (!error.empty()) {
        if (!ext->usage.empty()) error += " (usage: " + ext->usage + ")";
        return std::nullopt;
      }
    }
  } else {
    return fail("unknown command '" + cmd + "'");
  }
  return c;
}

// A script named "-" is called stdin in messages.
Runner::Runner(std::string scriptName, Paths& paths, std::ostream& out, std::ostream& err)
    : name_(scriptName == "-" ? "stdin" : std::move(scriptName)), paths_(paths), out_(out), err_(err) {}

std::string Runner::Where(int line) const { return name_ + ":" + std::to_string(line) + ": "; }

// Runs one frame and returns false once the game has asked to quit; callers then stop stepping.
bool Runner::Frame() {
  World& w = World::Current();
  w.Frame();
  return !w.quitRequested();
}

// A game that quits by itself ends the run with the success code, even if script lines are left
// that have not run.
std::optional<RunOutcome> Runner::GameQuit(int line) {
  err_ << Where(line) << "the game quit; the run ends" << std::endl;
  return RunOutcome{kExitOk, false};
}

// For commands that cannot be carried out, such as pressing a button that is not there. Conditions
// that do not hold go through Failed, which has a different exit code.
std::optional<RunOutcome> Runner::Bad(const Command& c, const std::string& message) {
  err_ << Where(c.line) << Printable(message) << " [" << Printable(c.source) << "]" << std::endl;
  return RunOutcome{kExitBadInput, false};
}

std::optional<RunOutcome> Runner::Failed(const Command& c, const std::string& message) {
  err_ << Where(c.line) << Printable(message) << " [" << Printable(c.source) << "]" << std::endl;
  return RunOutcome{kExitExpectFailed, false};
}

void Runner::Print(const Json& value) { out_ << JsonLine(value) << std::endl; }

// Fills found only when the condition does not hold. A path that leads nowhere is not a failure in
// itself: its null, or false for active, is compared like any other value.
bool Runner::Holds(const Command& c, std::string& found) const {
  const PathValue v = paths_.Get(c.path);
  const Verdict verdict = Compare(v.value, c.op, c.value);
  if (verdict.holds) return true;
  found = JsonLine(v.value);
  // Cut at 2000 bytes so that a long list does not flood the message.
  if (found.size() > 2000) found = found.substr(0, 2000) + "...";
  if (!v.found()) found += " (" + v.reason + ")";
  else if (!verdict.note.empty()) found += " (" + verdict.note + ")";
  return false;
}

// Asks the world to quit and gives it up to three frames to do so. If it still has not, that
// counts as an internal error.
RunOutcome Runner::QuitAsPlayer(int line) {
  World& w = World::Current();
  w.Quit();
  // Quit notifications run at the end of the next frame.
  for (int i = 0; i < 3 && !w.quitRequested(); ++i) w.Frame();
  if (!w.quitRequested()) {
    err_ << Where(line) << "internal error: the game did not quit" << std::endl;
    return RunOutcome{kExitInternal, false};
  }
  return RunOutcome{kExitOk, false};
}

// Returns nothing when the script should go on, or the outcome that ends it.
std::optional<RunOutcome> Runner::Execute(const Command& c) {
  // Tested before every command, so none acts on a world that has already quit. Remaining
  // expectations are then not checked either.
  if (World::Current().quitRequested()) return GameQuit(c.line);
  switch (c.kind) {
    case Kind::Frames:
      for (long long i = 0; i < c.count; ++i)
        if (!Frame()) return GameQuit(c.line);
      return std::nullopt;
    case Kind::Wait: {
      // The end is fixed once and the wait stops at the first frame that reaches it: with steps of
      // 0.02 s, a wait of 0.05 takes three frames. Unscaled time is used, so a time scale of 0
      // does not hold it up. The slack covers sums such as ten steps of 0.1, which add up to
      // slightly less than 1 and would cost an eleventh frame.
      const double end = Time::unscaledTime + c.seconds;
      while (Time::unscaledTime + kClockSlack < end)
        if (!Frame()) return GameQuit(c.line);
      return std::nullopt;
    }
    case Kind::WaitUntil: {
      const double start = Time::unscaledTime;
      for (;;) {
        std::string found;
        // Tested before the first frame and again at the deadline before giving up, so a wait of 0
        // seconds is a plain check that runs no frame.
        if (Holds(c, found)) return std::nullopt;
        if (Time::unscaledTime - start + kClockSlack >= c.seconds) {
          char waited[32];
          std::snprintf(waited, sizeof waited, "%.3f", Time::unscaledTime - start);
          return Failed(c, std::string("wait failed: after ") + waited + " s " + c.path + " " +
                               std::string(CompareOpText(c.op)) + " " + c.value.raw + " does not hold; found " + found);
        }
        if (!Frame()) return GameQuit(c.line);
      }
    }
    case Kind::Press: {
      // The tests go from the missing object to the click itself, so that the message gives the
      // most specific cause.
      GameObject* g = GameObject::Find(c.name);
      if (g == nullptr) return Bad(c, "press: no object named '" + c.name + "'");
      auto* b = g->GetComponent<Button>();
      if (b == nullptr) return Bad(c, "press: object '" + c.name + "' has no Button");
      if (!g->activeInHierarchy()) return Bad(c, "press: button '" + c.name + "' is inactive");
      if (!b->enabled()) return Bad(c, "press: button '" + c.name + "' is disabled");
      if (!b->interactable) return Bad(c, "press: button '" + c.name + "' is not interactable");
      // The tests above have passed by now, so a refused click is put down to the canvas.
      if (!b->Click()) return Bad(c, "press: button '" + c.name + "' is not on screen (its canvas is off)");
      return std::nullopt;
    }
    case Kind::Axis: Input::SetAxis(c.name, c.x); return std::nullopt;
    case Kind::Key: Input::TapKey(c.name); return std::nullopt;
    case Kind::PointerDown: Input::SetPointerHeld(true); return std::nullopt;
    case Kind::PointerUp: Input::SetPointerHeld(false); return std::nullopt;
    case Kind::PointerAt: Input::SetPointerPosition({c.x, c.y}); return std::nullopt;
    case Kind::TouchDown:
    case Kind::TouchAt: {
      const int id = static_cast<int>(c.count);
      // Moving a finger that is not down does nothing, as on a screen.
      if (c.kind == Kind::TouchAt && !fingers_.count(id)) return std::nullopt;
      // Remembers where the finger is, because touch up names no position. A second touch down for
      // the same finger just moves it.
      fingers_[id] = {c.x, c.y};
      Input::SetTouch(id, {c.x, c.y}, true);
      return std::nullopt;
    }
    case Kind::TouchUp: {
      const int id = static_cast<int>(c.count);
      auto it = fingers_.find(id);
      // Lifting a finger that is not down does nothing.
      if (it == fingers_.end()) return std::nullopt;
      // Lifts the finger at its last known place; the entry is erased only afterwards because the
      // iterator is still needed here.
      Input::SetTouch(id, it->second, false);
      fingers_.erase(it);
      return std::nullopt;
    }
    case Kind::Set: {
      const std::string error = paths_.Set(c.path, c.value.json);
      if (!error.empty()) return Bad(c, "set " + c.path + ": " + error);
      return std::nullopt;
    }
    case Kind::Call: {
      // Compiling made sure of at least two segments, so there is a dot. The last one splits
      // object.NAME.Jump into object.NAME and Jump.
      const auto dot = c.name.rfind('.');
      const std::string targetPath = c.name.substr(0, dot);
      const std::string opName = c.name.substr(dot + 1);
      std::string reason;
      Inspectable* target = paths_.TargetOf(targetPath, reason);
      if (target == nullptr) return Bad(c, "call " + c.name + ": " + reason);
      // The operation found below points into this list, so it must stay alive until the call is
      // done.
      OpList ops;
      target->Operations(ops);
      const Operation* op = ops.Find(opName);
      if (op == nullptr) {
        std::string names;
        for (const auto& o : ops.ops()) names += (names.empty() ? "" : ", ") + o.name;
        return Bad(c, "call: " + targetPath + " has no operation '" + opName + "'" +
                          (names.empty() ? std::string() : " (it has: " + names + ")"));
      }
      // Whether an argument fits can only be told now, when the target and its operation are
      // known.
      if (op->arity == 0 && c.hasValue) return Bad(c, "call: " + c.name + " takes no argument");
      if (op->arity == 1 && !c.hasValue) return Bad(c, "call: " + c.name + " takes one argument");
      std::string error;
      // An operation reports failure by an error text or by a discarded JSON value, the latter
      // meaning the argument did not fit. An operation without an argument is handed null.
      const std::optional<Json> result = op->run(c.hasValue ? c.value.json : Json(), error);
      if (!error.empty() || (result && result->is_discarded()))
        return Bad(c, "call " + c.name + ": " + (error.empty() ? "the argument does not fit" : error));
      // Operations that return nothing print nothing.
      if (result) Print(*result);
      return std::nullopt;
    }
    case Kind::Echo: out_ << c.name << std::endl; return std::nullopt;
    case Kind::Load: {
      SceneManager::LoadScene(c.name);
      // The change takes effect at the end of a frame: run it, so the next line sees the scene.
      if (!Frame()) return GameQuit(c.line);
      return std::nullopt;
    }
    case Kind::FocusLost: World::Current().SetFocus(false); return std::nullopt;
    case Kind::FocusGained: World::Current().SetFocus(true); return std::nullopt;
    case Kind::Expect: {
      std::string found;
      if (!Holds(c, found))
        return Failed(c, "expect failed: " + c.path + " " + std::string(CompareOpText(c.op)) + " " + c.value.raw +
                             "; found " + found);
      return std::nullopt;
    }
    case Kind::ExpectCount: {
      const PathValue v = paths_.Get(c.path);
      // Gives nothing when the value is not a list, and a missing path reads as null. Expecting a
      // count of 0 at a path that does not exist therefore fails and does not pass by accident.
      const auto n = CountContaining(v.value, c.name);
      if (!n) {
        std::string found = JsonLine(v.value).substr(0, 2000);
        return Failed(c, "expect failed: " + c.path + " is not a list; found " + found +
                             (v.found() ? std::string() : " (" + v.reason + ")"));
      }
      if (!CompareCount(*n, c.op, c.count))
        return Failed(c, "expect failed: " + std::to_string(*n) + " elements of " + c.path + " contain '" + c.name +
                             "', expected " + std::string(CompareOpText(c.op)) + " " + std::to_string(c.count));
      return std::nullopt;
    }
    case Kind::Dump:
      if (c.path.empty()) {
        Print(paths_.DumpAll());
      } else {
        const PathValue v = paths_.Get(c.path);
        // A missing path is no failure for dump: the reason goes to the error stream, null is
        // still printed and the script goes on.
        if (!v.found()) err_ << Where(c.line) << "dump " << c.path << ": " << v.reason << std::endl;
        Print(v.value);
      }
      return std::nullopt;
    case Kind::Quit: return QuitAsPlayer(c.line);
    // Ends at once without asking the world to quit or running another frame. The true value tells
    // the caller that this was a kill.
    case Kind::Kill: return RunOutcome{kExitOk, true};
    case Kind::Extension: {
      // Looked up again by name, as the compiled command keeps only the name and the arguments.
      const AutomationCommand* ext = Automation::FindCommand(c.name);
      if (ext == nullptr || !ext->run) return Bad(c, "command '" + c.name + "' is not available");
      bool quit = false;
      AutomationContext ctx;
      // Once the game has quit, this keeps returning false without stepping the world again. It
      // refers to locals of this case, so the command must not keep it after run returns.
      ctx.frame = [&] {
        if (quit) return false;
        quit = !Frame();
        return !quit;
      };
      AutomationResult r = ext->run(c.args, ctx);
      // Output is printed even when the command then reports an error, and an error takes
      // precedence over the game having quit.
      if (r.output) Print(*r.output);
      if (!r.error.empty()) return Bad(c, c.name + ": " + r.error);
      if (quit) return GameQuit(c.line);
      return std::nullopt;
    }
  }
  return std::nullopt;
}

RunOutcome Runner::Run(std::istream& in, bool checkFirst) {
  std::vector<Command> commands;
  std::string text;
  int line = 0;
  // Turns an exception from a command into the internal error code, with the line that caused it.
  auto runOne = [&](const Command& c) -> std::optional<RunOutcome> {
    try {
      return Execute(c);
    } catch (const std::exception& e) {
      err_ << Where(c.line) << "internal error: " << e.what() << " [" << c.source << "]" << std::endl;
      return RunOutcome{kExitInternal, false};
    }
  };
  while (std::getline(in, text)) {
    // Blank lines count too, so numbers in messages match the script's own lines.
    ++line;
    std::string error;
    std::optional<Command> c = CompileLine(text, line, error);
    if (!error.empty()) {
      err_ << Where(line) << Printable(error) << " [" << Printable(Trim(text)) << "]" << std::endl;
      return RunOutcome{kExitBadInput, false};
    }
    // No command and no error: the line holds nothing to run.
    if (!c) continue;
    if (checkFirst) {
      commands.push_back(std::move(*c));
    } else if (auto end = runOne(*c)) {
      return *end;
    }
  }
  // The loop above ends both at the end of the input and on a read error; only the latter is
  // reported. With checkFirst nothing has run yet at this point.
  if (in.bad()) {
    err_ << Where(line + 1) << "cannot read the script any further" << std::endl;
    return RunOutcome{kExitBadInput, false};
  }
  // Empty unless checkFirst was set, as the commands have otherwise run while reading.
  for (const auto& c : commands)
    if (auto end = runOne(c)) return *end;
  // A script that ends without quit or kill quits as quit does.
  if (World::Current().quitRequested()) return RunOutcome{kExitOk, false};
  // No command stands for this quit, so a message about it carries the number of the last line
  // read.
  return QuitAsPlayer(line);
}

}  // namespace hr::app
