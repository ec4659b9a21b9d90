/*
 * Turns records into JSON text and back by walking their field lists. Writing goes straight from
 * record to text. Reading takes two steps: Read checks the text against a shape record and builds
 * a clean JSON value, and Apply then copies that value into the live record. Because the live
 * record is touched only in the second step, a caller can look at the status and the problems
 * first.
 */
#include "game/SaveCodec.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace savecodec {
namespace {
using ojson = nlohmann::ordered_json;
using json = nlohmann::json;

bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

// The replace handler swaps invalid UTF-8 for a substitute character; the default one would throw
// while an error line is being built.
std::string Scalar(const json& v) { return v.dump(-1, ' ', false, json::error_handler_t::replace); }

// Hostile values can be long, and nested deeper than a recursive dump has stack for: an error
// line shows only the start of the outer level, inner lists and objects as [...] and {...}.
std::string Shown(const json& v) {
  std::string s;
  if (v.is_structured()) {
    s = v.is_array() ? "[" : "{";
    // Stops adding elements once the text passes 40 bytes, so a huge list costs no more than a
    // short one.
    for (auto it = v.begin(); it != v.end() && s.size() <= 40; ++it) {
      if (it != v.begin()) s += ',';
      if (v.is_object()) s += Scalar(json(it.key())) + ":";
      s += it->is_array() ? "[...]" : it->is_object() ? "{...}" : Scalar(*it);
    }
    s += v.is_array() ? "]" : "}";
  } else {
    s = Scalar(v);
  }
  // A 60-byte text keeps its first 37 bytes and gains three dots, 40 in all.
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return s;
}

std::optional<std::int32_t> AsInt32(const json& v) {
  constexpr auto lo = std::numeric_limits<std::int32_t>::min();
  constexpr auto hi = std::numeric_limits<std::int32_t>::max();
  // Must come before the signed test, since is_number_integer is true for unsigned values too.
  // Read as signed, 18446744073709551615 would turn into -1 and pass the range check.
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(hi)) return std::nullopt;
    return static_cast<std::int32_t>(u);
  }
  if (v.is_number_integer()) {
    const auto s = v.get<std::int64_t>();
    if (s < lo || s > hi) return std::nullopt;
    return static_cast<std::int32_t>(s);
  }
  if (v.is_number_float()) {
    // A whole number written with a fraction or exponent is still that number.
    const double d = v.get<double>();
    // 3.0 and 1e3 pass as 3 and 1000, while 2.5 and 3e9 are refused. The range is tested before
    // the cast because converting an out-of-range double to an integer is undefined.
    if (!std::isfinite(d) || d != std::floor(d) || d < lo || d > hi) return std::nullopt;
    return static_cast<std::int32_t>(d);
  }
  return std::nullopt;
}

bool IsList(const hr::Field& f) { return static_cast<bool>(f.element); }

// Uses the ordered JSON type because the plain one sorts its keys, which would lose the order of
// the field list.
ojson WriteRecord(hr::Inspectable& record) {
  hr::FieldList fields;
  record.Fields(fields);
  ojson out = ojson::object();
  for (const hr::Field& f : fields.fields()) {
    if (IsList(f)) {
      ojson list = ojson::array();
      // The first null entry ends the list, so a list field must return null for an index past its
      // end.
      for (std::size_t i = 0; hr::Inspectable* entry = f.element(i); ++i) list.push_back(WriteRecord(*entry));
      out[f.name] = std::move(list);
      continue;
    }
    const json v = f.get();
    assert((v.is_boolean() || v.is_number_integer()) && "saved records hold flags, whole numbers and lists");
    if (v.is_boolean()) out[f.name] = v.get<bool>();
    else out[f.name] = v.get<std::int64_t>();
  }
  return out;
}

// Reads the members of `shape` out of `obj` into `out`; `prefix` names nested members in problem
// lines ("bulls.0.").
void ReadRecord(const json& obj, hr::Inspectable& shape, const std::string& prefix, json& out,
                std::vector<std::string>& problems) {
  hr::FieldList fields;
  shape.Fields(fields);
  for (const hr::Field& f : fields.fields()) {
    const std::string path = prefix + f.name;
    const auto it = obj.find(f.name);
    if (IsList(f)) {
      // Leaves the list out of the result, which tells Apply to keep the live one.
      if (it == obj.end()) continue;
      if (!it->is_array()) {
        problems.push_back("member \"" + path + "\" holds " + Shown(*it) + ", not a list; counted as missing");
        continue;
      }
      hr::Inspectable* entryShape = f.element(0);
      assert(entryShape != nullptr && "a saved list's shape needs one entry");
      json list = json::array();
      for (std::size_t i = 0; i < it->size(); ++i) {
        const json& entry = (*it)[i];
        const std::string key = path + "." + std::to_string(i);
        json read = json::object();
        if (!entry.is_object()) {
          problems.push_back("member \"" + key + "\" holds " + Shown(entry) +
                             ", not an entry; counted as an entry without members");
        }
        // A bad entry reads as one without members (a hostile one may be nested too deep to copy).
        static const json kNoMembers = json::object();
        if (entryShape != nullptr)
          ReadRecord(entry.is_object() ? entry : kNoMembers, *entryShape, key + ".", read, problems);
        // Pushed even when the entry was bad, so later entries keep their index: in [5, {...}]
        // entry 0 reads as zeros and flags off, and the object stays entry 1.
        list.push_back(std::move(read));
      }
      out[f.name] = std::move(list);
      continue;
    }
    // Only the kind of the shape's value matters here, not the value itself.
    const bool isFlag = f.get().is_boolean();
    // The default goes in first; a missing or refused value then simply leaves it standing.
    out[f.name] = isFlag ? json(false) : json(0);
    if (it == obj.end()) continue;
    if (isFlag) {
      if (it->is_boolean()) out[f.name] = it->get<bool>();
      else
        problems.push_back("member \"" + path + "\" holds " + Shown(*it) + ", not true or false; counted as missing");
    } else if (const auto v = AsInt32(*it)) {
      out[f.name] = *v;
    } else {
      problems.push_back("member \"" + path + "\" holds " + Shown(*it) +
                         ", not a 32-bit whole number; counted as missing");
    }
  }
}
}  // namespace

std::string Write(hr::Inspectable& record) { return WriteRecord(record).dump(); }

ReadResult Read(const std::string& text, hr::Inspectable& shape) {
  ReadResult result;
  if (IsBlank(text)) return result;
  // With exceptions switched off, a syntax error comes back as a discarded value.
  const json obj = json::parse(text, nullptr, false);
  if (obj.is_discarded()) {
    result.status = ReadStatus::Unparsable;
    result.problems.push_back("not valid JSON");
    return result;
  }
  // Valid JSON can still be the wrong thing: [1] is reported as "JSON array, not an object".
  if (!obj.is_object()) {
    result.status = ReadStatus::Unparsable;
    result.problems.push_back(std::string("JSON ") + obj.type_name() + ", not an object");
    return result;
  }
  result.status = ReadStatus::Parsed;
  ReadRecord(obj, shape, "", result.value, result.problems);
  return result;
}

ReadResult ReadGameData(const std::string& text) {
  // A fresh record serves as the shape, so reading does not involve the shared one.
  GameData shape;
  return Read(text, shape);
}

ReadResult ReadGA(const std::string& text) {
  GA shape;
  return Read(text, shape);
}

void Apply(const hr::Json& parsed, hr::Inspectable& live) {
  hr::FieldList fields;
  live.Fields(fields);
  for (const hr::Field& f : fields.fields()) {
    const auto it = parsed.find(f.name);
    if (it == parsed.end()) continue;
    if (IsList(f)) {
      // The shorter side sets the limit. Five saved entries for a live list of three fill those
      // three and drop the rest; two saved entries leave the third as it was.
      for (std::size_t i = 0; i < it->size(); ++i) {
        hr::Inspectable* entry = f.element(i);
        if (entry == nullptr) break;
        Apply((*it)[i], *entry);
      }
      continue;
    }
    std::string error;
    // Called outside the assert, because an assert's expression is not evaluated in builds that
    // define NDEBUG and nothing would be copied.
    [[maybe_unused]] const bool ok = f.set(*it, error);
    assert(ok && "a parsed value always fits its member");
  }
}

}  // namespace savecodec
