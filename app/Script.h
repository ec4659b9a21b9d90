// Script text: splitting a line into words (blanks separate, `#` starts a comment, a double-quoted
// string is one word with \" and \\ inside) and reading a VALUE word as JSON.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/inspect/Automation.h"

namespace hr::app {

/// The words of one line; nullopt with a reason for an unterminated quote.
std::optional<std::vector<ScriptWord>> SplitWords(std::string_view line, std::string& error);

/// A VALUE as the script wrote it and as JSON.
struct ScriptValue {
  Json json;
  /// The words as written (joined by one blank), for comparing against texts.
  std::string raw;
  bool quoted = false;
};

/// Reads words[from..] as one VALUE: a number, true/false, null, a word or quoted text, or a JSON
/// array or object (which may span several words). False with a reason otherwise.
bool ParseValue(const std::vector<ScriptWord>& words, std::size_t from, ScriptValue& out, std::string& error);

/// A finite number written in full (no hex, no inf or nan).
std::optional<double> ParseNumber(std::string_view text);
/// A whole number in [min, max].
std::optional<long long> ParseInteger(std::string_view text, long long min, long long max);

}  // namespace hr::app
