// The automation script's line checks: every line of the input is compiled as a script line
// (words, quoting, values, paths, each command's arguments and the added commands' checks)
// without running a world. A line either compiles, is blank, or is refused with a reason.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/Compare.h"
#include "app/Runner.h"
#include "scenes/GameScenes.h"

namespace {
void Check(bool ok) {
  if (!ok) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Scene names and the added commands (sdk, autoplay) take part in the checks.
  static const bool registered = [] {
    hr::game::RegisterGameScenes();
    return true;
  }();
  (void)registered;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  int line = 0;
  for (std::size_t start = 0; start <= input.size();) {
    std::size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    const std::string text(input.substr(start, end - start));
    start = end + 1;
    ++line;
    std::string error;
    const auto c = hr::app::CompileLine(text, line, error);
    if (!c) {
      if (error.empty()) {
        // Only a blank or comment line compiles to nothing.
        std::string splitError;
        const auto words = hr::app::SplitWords(text, splitError);
        Check(words && words->empty());
      }
      continue;
    }
    Check(error.empty() && c->line == line);
    // A compiled condition must compare against anything without trouble.
    if (c->hasValue) {
      // Found values come from the game: shallow ones of each kind.
      for (const hr::Json& found :
           {hr::Json(nullptr), hr::Json(0.5), hr::Json("text"), hr::Json::array({1, "a"}), hr::Json{{"a", 1}}}) {
        (void)hr::app::Compare(found, c->op, c->value);
      }
    }
    if (c->kind == hr::app::Command::Kind::ExpectCount) {
      const hr::Json list = hr::Json::array({"a b", 3, 0.25, true, nullptr, hr::Json{{"k", "v"}}});
      const auto n = hr::app::CountContaining(list, c->name);
      Check(n && *n >= 0 && *n <= 6);
      (void)hr::app::CompareCount(*n, c->op, c->count);
    }
  }
  return 0;
}
