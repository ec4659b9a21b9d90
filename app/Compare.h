// The comparison rules of `expect` and `wait ... until`: numbers are equal within 1e-6 absolute
// or 1e-4 relative to the larger magnitude, whichever is larger; `has` / `lacks` look for a text
// inside a text or inside any element of a list.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "app/Script.h"

namespace hr::app {

enum class CompareOp { Eq, Ne, Lt, Le, Gt, Ge, Has, Lacks };

std::optional<CompareOp> ParseCompareOp(std::string_view text);
std::string_view CompareOpText(CompareOp op);
/// The ordering operators need a number on the right.
bool IsOrdering(CompareOp op);

bool NumbersEqual(double a, double b);
/// Deep equality with the number tolerance; a found text also equals an unquoted value written
/// the same way (prefs hold texts: `prefs.KEY == 5` matches "5").
bool ValuesEqual(const Json& found, const ScriptValue& expected);

struct Verdict {
  bool holds = false;
  /// Why the values could not be compared (empty when they could).
  std::string note;
};

Verdict Compare(const Json& found, CompareOp op, const ScriptValue& expected);
/// The number of elements of a list that contain text; nullopt if found is no list.
std::optional<long long> CountContaining(const Json& found, const std::string& text);
/// found OP n for whole counts.
bool CompareCount(long long found, CompareOp op, long long n);

/// One line of JSON that never throws (invalid UTF-8 is replaced).
std::string JsonLine(const Json& value);

}  // namespace hr::app
