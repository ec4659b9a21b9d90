/*
 * Turns one line of script text into words, and words into typed JSON values. SplitWords cuts the
 * line and marks which words were quoted; ParseValue takes exactly one of those words and tries
 * literals, then ParseInteger, then ParseNumber, and otherwise keeps it as text. The quoted mark
 * has to travel with the word, because it alone separates the text "5" from the number 5. Bad
 * input comes back as nullopt or false: the splitter and ParseValue also give a reason, the two
 * number readers do not.
 */
#include "app/Script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <nlohmann/json.hpp>

namespace hr::app {

// A blank or comment-only line yields an empty vector, not nullopt, so callers must tell "no
// words" from "wrong". Columns in messages count from 1.
std::optional<std::vector<ScriptWord>> SplitWords(std::string_view line, std::string& error) {
  std::vector<ScriptWord> words;
  std::size_t i = 0;
  const std::size_t n = line.size();
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
  while (i < n) {
    while (i < n && blank(line[i])) ++i;
    if (i >= n || line[i] == '#') break;
    ScriptWord w;
    if (line[i] == '"') {
      w.quoted = true;
      const std::size_t open = i++;
      bool closed = false;
      while (i < n) {
        const char c = line[i];
        if (c == '"') {
          closed = true;
          ++i;
          break;
        }
        if (c == '\\' && i + 1 < n && (line[i + 1] == '"' || line[i + 1] == '\\')) {
          w.text += line[i + 1];
          i += 2;
          continue;
        }
        // Any other backslash is kept as written, so paths and patterns survive.
        w.text += c;
        ++i;
      }
      if (!closed) {
        error = "unterminated quote starting at column " + std::to_string(open + 1);
        return std::nullopt;
      }
      if (i < n && !blank(line[i]) && line[i] != '#') {
        error = "a closing quote must be followed by a blank (column " + std::to_string(i + 1) + ")";
        return std::nullopt;
      }
    } else if (line[i] == '[' || line[i] == '{') {
      // A JSON array or object is one word up to its closing bracket, blanks and texts included.
      const std::size_t open = i;
      std::size_t depth = 0;  // a line from standard input has no length limit
      bool inString = false;
      for (; i < n; ++i) {
        const char c = line[i];
        w.text += c;
        if (inString) {
          // Both the backslash and the character after it are copied, as the JSON parser needs the
          // escape intact; skipping past the pair keeps \" from ending the string.
          if (c == '\\' && i + 1 < n) w.text += line[++i];
          else if (c == '"') inString = false;
        } else if (c == '"') {
          inString = true;
        } else if (c == '[' || c == '{') {
          ++depth;
        } else if (c == ']' || c == '}') {
          // Either closing bracket lowers the depth, so [1} passes as a word here and is refused
          // by Json::parse in ParseValue.
          if (--depth == 0) {
            // The break skips the loop's own ++i; without this step the check below would look at
            // the closing bracket itself.
            ++i;
            break;
          }
        }
      }
      if (depth != 0) {
        error = std::string("unclosed '") + line[open] + "' starting at column " + std::to_string(open + 1);
        return std::nullopt;
      }
      if (i < n && !blank(line[i]) && line[i] != '#') {
        error = "a JSON value must be followed by a blank (column " + std::to_string(i + 1) + ")";
        return std::nullopt;
      }
    } else {
      while (i < n && !blank(line[i]) && line[i] != '#') {
        if (line[i] == '"') {
          error = "a quote inside a word (column " + std::to_string(i + 1) + "); quote the whole word";
          return std::nullopt;
        }
        w.text += line[i++];
      }
    }
    words.push_back(std::move(w));
  }
  return words;
}

std::optional<double> ParseNumber(std::string_view text) {
  if (text.empty() || text.size() > 64) return std::nullopt;
  // strtod alone would also take leading blanks, hex, inf and nan; this filter keeps them out.
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E')) return std::nullopt;
  const std::string s(text);
  char* end = nullptr;
  // strtod stops at the first character it cannot use, so for "1-2" end lands after the 1 and the
  // comparison below refuses it.
  const double d = std::strtod(s.c_str(), &end);
  // Underflow to zero is still a fine number; overflow is not.
  if (end != s.c_str() + s.size() || !std::isfinite(d)) return std::nullopt;
  return d;
}

std::optional<long long> ParseInteger(std::string_view text, long long min, long long max) {
  // The longest 64-bit value, -9223372036854775808, has exactly 20 characters.
  if (text.empty() || text.size() > 20) return std::nullopt;
  std::size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (i == text.size()) return std::nullopt;
  for (std::size_t k = i; k < text.size(); ++k)
    if (text[k] < '0' || text[k] > '9') return std::nullopt;
  const std::string s(text);
  // strtoll sets errno on overflow but never clears it, so a stale ERANGE would refuse a good
  // number.
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(s.c_str(), &end, 10);
  if (errno == ERANGE || end != s.c_str() + s.size() || v < min || v > max) return std::nullopt;
  return v;
}

bool ParseValue(const std::vector<ScriptWord>& words, std::size_t from, ScriptValue& out, std::string& error) {
  if (from >= words.size()) {
    error = "a value is missing";
    return false;
  }
  const ScriptWord& first = words[from];
  if (words.size() - from > 1) {
    error = "one value expected after '" + (from > 0 ? words[from - 1].text : std::string()) +
            "'; quote a text that has blanks in it";
    return false;
  }
  out = ScriptValue{};
  out.quoted = first.quoted;
  if (!first.quoted && !first.text.empty() && (first.text[0] == '[' || first.text[0] == '{')) {
    out.raw = first.text;
    // With false as the last argument a syntax error gives a discarded value instead of an
    // exception.
    out.json = Json::parse(out.raw, nullptr, false);
    if (out.json.is_discarded()) {
      error = "not valid JSON: " + out.raw;
      return false;
    }
    return true;
  }
  out.raw = first.text;
  // A quoted word, or one that spells nothing else, is text.
  out.json = first.text;
  if (first.quoted) return true;
  if (first.text == "true" || first.text == "false") {
    out.json = first.text == "true";
  } else if (first.text == "null") {
    out.json = nullptr;
  } else if (auto i = ParseInteger(first.text, std::numeric_limits<long long>::min(),
                                   std::numeric_limits<long long>::max())) {
    // Trying integers first keeps 5 an integer, while 5.0 and 1e3 become doubles.
    // 9223372036854775808 overflows ParseInteger and so also ends up a double.
    out.json = static_cast<std::int64_t>(*i);
  } else if (auto d = ParseNumber(first.text)) {
    out.json = *d;
  }
  return true;
}

}  // namespace hr::app
