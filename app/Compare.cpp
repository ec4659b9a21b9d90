/*
 * Decides whether a JSON value found in the running game satisfies an operator and the value a
 * script expects. Compare picks the route: equality goes through ValuesEqual to a recursive
 * JsonEqual, ordering turns both sides into numbers, and has / lacks search texts or list
 * elements. NumbersEqual supplies the one tolerance these routes share, whereas CompareCount is
 * exact. JsonLine both prints values and yields the text searched inside nested elements. The
 * functions keep no state between calls.
 */
#include "app/Compare.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

namespace hr::app {

// Spellings must match exactly; a single "=" is no operator. Keep the table in step with
// CompareOpText, its inverse.
std::optional<CompareOp> ParseCompareOp(std::string_view t) {
  if (t == "==") return CompareOp::Eq;
  if (t == "!=") return CompareOp::Ne;
  if (t == "<") return CompareOp::Lt;
  if (t == "<=") return CompareOp::Le;
  if (t == ">") return CompareOp::Gt;
  if (t == ">=") return CompareOp::Ge;
  if (t == "has") return CompareOp::Has;
  if (t == "lacks") return CompareOp::Lacks;
  return std::nullopt;
}

std::string_view CompareOpText(CompareOp op) {
  switch (op) {
    case CompareOp::Eq: return "==";
    case CompareOp::Ne: return "!=";
    case CompareOp::Lt: return "<";
    case CompareOp::Le: return "<=";
    case CompareOp::Gt: return ">";
    case CompareOp::Ge: return ">=";
    case CompareOp::Has: return "has";
    case CompareOp::Lacks: return "lacks";
  }
  // Reached just for a value outside the enum. The switch has no default, so compilers can warn
  // about an operator left out.
  return "?";
}

bool IsOrdering(CompareOp op) {
  return op == CompareOp::Lt || op == CompareOp::Le || op == CompareOp::Gt || op == CompareOp::Ge;
}

// The relative part takes over once the larger magnitude passes 0.01. 1000 and 1000.05 are equal
// (tolerance about 0.1); 0 and 0.000002 are not (tolerance 1e-6). NaN equals nothing.
bool NumbersEqual(double a, double b) {
  const double tolerance = std::max(1e-6, 1e-4 * std::max(std::fabs(a), std::fabs(b)));
  return std::fabs(a - b) <= tolerance;
}

namespace {

bool JsonEqual(const Json& a, const Json& b) {
  // Comes before the general comparison so that the tolerance also applies to numbers deep inside
  // lists and objects.
  if (a.is_number() && b.is_number()) return NumbersEqual(a.get<double>(), b.get<double>());
  if (a.is_array() && b.is_array()) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!JsonEqual(a[i], b[i])) return false;
    return true;
  }
  if (a.is_object() && b.is_object()) {
    // With equal sizes, finding each key of a in b proves that b has no extra ones.
    if (a.size() != b.size()) return false;
    for (const auto& [k, v] : a.items()) {
      auto it = b.find(k);
      if (it == b.end() || !JsonEqual(v, *it)) return false;
    }
    return true;
  }
  // Texts, booleans, null and mixed types end here; the text "1" does not equal the number 1.
  return a == b;
}

// Texts that read as numbers take part in ordering, so a stored "12" can be compared with < 20.
// Booleans, null, lists and objects give none.
std::optional<double> AsNumber(const Json& v) {
  if (v.is_number()) return v.get<double>();
  if (v.is_string()) return ParseNumber(v.get<std::string>());
  return std::nullopt;
}

/// The text that has / lacks / count look for.
std::string NeedleOf(const ScriptValue& v) { return v.json.is_string() ? v.json.get<std::string>() : v.raw; }

bool ElementContains(const Json& element, const std::string& needle) {
  if (element.is_string()) return element.get<std::string>().find(needle) != std::string::npos;
  // A number is one value, not digits: [12] has no 2.
  if (element.is_number()) {
    const auto n = ParseNumber(needle);
    return n && NumbersEqual(element.get<double>(), *n);
  }
  // Matched whole: "tru" does not find true.
  if (element.is_boolean() || element.is_null()) return JsonLine(element) == needle;
  // Nested lists and objects are searched as printed JSON, so keys and punctuation count as text
  // too.
  return JsonLine(element).find(needle) != std::string::npos;
}

/// Numbers that came from float fields print as the float's shortest form (0.51046622, not
/// 0.5104662179946899); they still read back as the same float.
void ShortenFloats(Json& v) {
  if (v.is_number_float()) {
    const double d = v.get<double>();
    const float f = static_cast<float>(d);
    // Just doubles that hold an exact float value are shortened: one that needs double precision
    // would lose digits. Infinity would pass the second test, hence the first.
    if (std::isfinite(d) && static_cast<double>(f) == d) {
      // The fewest significant digits that read back as the same float (the browser toolchain's
      // library has no floating-point to_chars).
      char buf[32];
      // Nine significant digits identify any float, so the loop ends with a faithful text. The
      // float nearest 0.1 widens to 0.10000000149011612 but already reads back from "0.1".
      for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(f));
        if (std::strtof(buf, nullptr) == f) break;
      }
      // Read as a double, not a float, so that printing gives 0.1 and not the widened digits
      // again.
      v = std::strtod(buf, nullptr);
    }
  } else if (v.is_structured()) {
    for (auto& e : v) ShortenFloats(e);
  }
}

bool HasFloat(const Json& v) {
  if (v.is_number_float()) return true;
  if (v.is_structured())
    for (const auto& e : v)
      if (HasFloat(e)) return true;
  return false;
}

}  // namespace

std::string JsonLine(const Json& value) {
  // Without floats there is nothing to shorten, which saves the deep copy.
  if (!HasFloat(value)) return value.dump(-1, ' ', false, Json::error_handler_t::replace);
  Json copy = value;
  ShortenFloats(copy);
  return copy.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool ValuesEqual(const Json& found, const ScriptValue& expected) {
  if (JsonEqual(found, expected.json)) return true;
  // An unquoted 5 matches the stored text "5" by spelling, so "5.0" does not match it. A quoted
  // value gets no second chance.
  return found.is_string() && !expected.quoted && found.get<std::string>() == expected.raw;
}

Verdict Compare(const Json& found, CompareOp op, const ScriptValue& expected) {
  Verdict v;
  switch (op) {
    case CompareOp::Eq: v.holds = ValuesEqual(found, expected); return v;
    case CompareOp::Ne: v.holds = !ValuesEqual(found, expected); return v;
    case CompareOp::Lt:
    case CompareOp::Le:
    case CompareOp::Gt:
    case CompareOp::Ge: {
      const auto a = AsNumber(found);
      const auto b = AsNumber(expected.json);
      if (!a || !b) {
        // A note leaves holds false, so < and >= both fail on a value that is no number; one is
        // not the negation of the other.
        v.note = !a ? "not a number" : "the value is not a number";
        return v;
      }
      // Values within the tolerance count as equal for ordering too: 10 against 10.0005 satisfies
      // <= and >= but neither < nor >.
      const bool eq = NumbersEqual(*a, *b);
      if (op == CompareOp::Lt) v.holds = *a < *b && !eq;
      if (op == CompareOp::Le) v.holds = *a < *b || eq;
      if (op == CompareOp::Gt) v.holds = *a > *b && !eq;
      if (op == CompareOp::Ge) v.holds = *a > *b || eq;
      return v;
    }
    case CompareOp::Has:
    case CompareOp::Lacks: {
      const std::string needle = NeedleOf(expected);
      bool contains = false;
      if (found.is_string()) {
        contains = found.get<std::string>().find(needle) != std::string::npos;
      } else if (found.is_array()) {
        // A list or object as expected value may also match an element by deep equality, where 1
        // equals 1.0 although the printed texts differ. An empty list contains nothing, so lacks
        // holds for it.
        contains = std::any_of(found.begin(), found.end(), [&](const Json& e) {
          return ElementContains(e, needle) || (expected.json.is_structured() && JsonEqual(e, expected.json));
        });
      } else {
        // Returns before the negation below, so lacks fails as well on a number, an object or
        // null.
        v.note = "neither a text nor a list";
        return v;
      }
      v.holds = op == CompareOp::Has ? contains : !contains;
      return v;
    }
  }
  return v;
}

// An empty list counts 0; nullopt is kept for values that are no list.
std::optional<long long> CountContaining(const Json& found, const std::string& text) {
  if (!found.is_array()) return std::nullopt;
  long long n = 0;
  for (const auto& e : found)
    if (ElementContains(e, text)) ++n;
  return n;
}

// No tolerance here: 100000 and 100001 differ, though NumbersEqual would call them equal. has and
// lacks make no sense for a count and give false.
bool CompareCount(long long found, CompareOp op, long long n) {
  switch (op) {
    case CompareOp::Eq: return found == n;
    case CompareOp::Ne: return found != n;
    case CompareOp::Lt: return found < n;
    case CompareOp::Le: return found <= n;
    case CompareOp::Gt: return found > n;
    case CompareOp::Ge: return found >= n;
    default: return false;
  }
}

}  // namespace hr::app
