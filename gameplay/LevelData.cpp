/*
 * Turns the JSON level document into a LevelCatalogue, or into one message that names the first
 * bad value. LoadLevelCatalogue reads the file's bytes and passes them to ParseLevelCatalogue,
 * which walks the parsed document with ReadBull and ReadLevel. Those fetch their values through a
 * Reader, whose checks throw a Bad carrying the value's path as soon as something is wrong.
 * ParseLevelCatalogue catches it, so a failure reaches the caller as nullopt plus error, and a
 * half-filled catalogue is dropped with the stack.
 */
#include "gameplay/LevelData.h"

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/platform/Platform.h"

namespace gameplay {

namespace {

using Json = nlohmann::json;

// Courses are a few hundred units across; anything far beyond is a typing error.
constexpr double kMaxCoordinate = 100000.0;

// Carries the finished message from Reader::Fail to the catch in ParseLevelCatalogue.
struct Bad {
  std::string message;
};

// Holds nothing but the document's name for messages. The callers build the path of each value as
// they descend and pass it in as where.
class Reader {
 public:
  explicit Reader(std::string_view source) : source_(source) {}

  // Marked noreturn because the checks rely on it: code after a failed test runs on as if the
  // value were good. A message reads like "levels.json: bulls[2].color[0]: expected a number".
  [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
    throw Bad{source_ + ": " + where + ": " + what};
  }

  // Expects obj to have passed OnlyMembers, which proves it is an object. The reference points
  // into the parsed document and is good only while that lives.
  const Json& Member(const Json& obj, const std::string& where, const char* key) const {
    auto it = obj.find(key);
    if (it == obj.end()) Fail(where, std::string("missing member \"") + key + "\"");
    return *it;
  }

  // Refusing unknown names keeps a misspelt optional member from being ignored in favour of its
  // default. It does not ask that the listed members exist; Member does that for the required
  // ones.
  void OnlyMembers(const Json& obj, const std::string& where, std::initializer_list<const char*> keys) const {
    if (!obj.is_object()) Fail(where, "expected an object");
    for (const auto& [key, value] : obj.items()) {
      bool known = false;
      for (const char* k : keys) known = known || key == k;
      if (!known) Fail(where, "unknown member \"" + key + "\"");
    }
  }

  // Positive and XZ come through here too, so the coordinate limit also bounds health, scale and
  // yaw. A value of exactly 100000 or -100000 still passes.
  double Number(const Json& j, const std::string& where) const {
    if (!j.is_number()) Fail(where, "expected a number");
    const double d = j.get<double>();
    // The finite test is needed beside the range test, since NaN compares false with the limit and
    // would slip past it.
    if (!std::isfinite(d) || std::fabs(d) > kMaxCoordinate) Fail(where, "number out of range");
    return d;
  }

  float Positive(const Json& j, const std::string& where) const {
    const double d = Number(j, where);
    if (!(d > 0)) Fail(where, "expected a number above 0");
    return static_cast<float>(d);
  }

  // Takes whole-number literals only: 5 passes, 5.0 is a floating-point value and fails. The
  // result lies from min up to the largest 32-bit value.
  std::int32_t Int(const Json& j, const std::string& where, std::int32_t min) const {
    if (!j.is_number_integer()) Fail(where, "expected a whole number");
    // Large unsigned values must be caught before the signed read below. 18446744073709551615
    // would turn into -1 there and pass wherever min is negative.
    if (j.is_number_unsigned() &&
        j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
      Fail(where, "number out of range");
    const std::int64_t v = j.get<std::int64_t>();
    if (v < min || v > std::numeric_limits<std::int32_t>::max()) Fail(where, "number out of range");
    return static_cast<std::int32_t>(v);
  }

  std::string Text(const Json& j, const std::string& where) const {
    if (!j.is_string() || j.get<std::string>().empty()) Fail(where, "expected a non-empty text");
    return j.get<std::string>();
  }

  // The vector's y member holds the world z: [3, -5] gives x = 3 and y = -5.
  glm::vec2 XZ(const Json& j, const std::string& where) const {
    if (!j.is_array() || j.size() != 2) Fail(where, "expected [x, z]");
    return {static_cast<float>(Number(j[0], where + "[0]")), static_cast<float>(Number(j[1], where + "[1]"))};
  }

  // Hands its argument back so that it can wrap a Member call; no copy of the array is made.
  const Json& Array(const Json& j, const std::string& where) const {
    if (!j.is_array()) Fail(where, "expected an array");
    return j;
  }

 private:
  std::string source_;
};

std::string At(const std::string& base, std::size_t i) { return base + "[" + std::to_string(i) + "]"; }

BullDef ReadBull(const Reader& r, const Json& j, const std::string& where) {
  r.OnlyMembers(j, where, {"name", "HitAmount", "MaxHealth", "DamageAmount", "color", "scale"});
  BullDef b;
  b.name = r.Text(r.Member(j, where, "name"), where + ".name");
  b.HitAmount = r.Positive(r.Member(j, where, "HitAmount"), where + ".HitAmount");
  b.MaxHealth = r.Positive(r.Member(j, where, "MaxHealth"), where + ".MaxHealth");
  b.DamageAmount = static_cast<float>(r.Number(r.Member(j, where, "DamageAmount"), where + ".DamageAmount"));
  // Zero is allowed here, unlike HitAmount and MaxHealth, which go through Positive.
  if (b.DamageAmount < 0) r.Fail(where + ".DamageAmount", "expected a number of 0 or more");
  const Json& c = r.Member(j, where, "color");
  if (!c.is_array() || c.size() != 4) r.Fail(where + ".color", "expected [r, g, b, a]");
  for (std::size_t i = 0; i < 4; ++i) {
    const double v = r.Number(c[i], At(where + ".color", i));
    if (v < 0 || v > 1) r.Fail(At(where + ".color", i), "expected a number from 0 to 1");
    b.color[static_cast<int>(i)] = static_cast<float>(v);
  }
  // The contains test must come first: indexing a const JSON object with an absent key is
  // undefined. Without the member, scale keeps the default from BullDef.
  if (j.contains("scale")) b.scale = r.Positive(j["scale"], where + ".scale");
  return b;
}

Spot ReadSpot(const Reader& r, const Json& j, const std::string& where) {
  r.OnlyMembers(j, where, {"xz", "yaw"});
  Spot s;
  s.xz = r.XZ(r.Member(j, where, "xz"), where + ".xz");
  if (j.contains("yaw")) s.yaw = static_cast<float>(r.Number(j["yaw"], where + ".yaw"));
  return s;
}

// The ground is read before any position because the inside check compares against it. The mode
// matters only for the crowd rules at the end.
LevelDef ReadLevel(const Reader& r, const Json& j, const std::string& where, int mode) {
  r.OnlyMembers(j, where,
                {"objective", "NoOfEnemiesToKill", "CrowdRelaxtion", "ground", "player", "route", "crowd", "hurdles",
                 "finish", "enemies", "runSpeed"});
  LevelDef l;
  l.objective = r.Text(r.Member(j, where, "objective"), where + ".objective");
  // The minimum of 0 also makes the later cast to size_t sound; a negative count would become a
  // huge one.
  l.NoOfEnemiesToKill = r.Int(r.Member(j, where, "NoOfEnemiesToKill"), where + ".NoOfEnemiesToKill", 0);
  if (j.contains("CrowdRelaxtion"))
    l.CrowdRelaxtion = r.Int(j["CrowdRelaxtion"], where + ".CrowdRelaxtion", std::numeric_limits<std::int32_t>::min());

  const std::string gw = where + ".ground";
  const Json& g = r.Member(j, where, "ground");
  r.OnlyMembers(g, gw, {"min", "max"});
  l.groundMin = r.XZ(r.Member(g, gw, "min"), gw + ".min");
  l.groundMax = r.XZ(r.Member(g, gw, "max"), gw + ".max");
  // Strict on both axes, so a ground without width or depth fails as well. The y members are z
  // values here.
  if (!(l.groundMin.x < l.groundMax.x && l.groundMin.y < l.groundMax.y))
    r.Fail(gw, "min must lie below max on both axes");
  // Points on the edge count as inside: with min [-30, -20] and max [30, 200], [30, 200] passes
  // and [31, 0] fails.
  auto inside = [&](glm::vec2 p, const std::string& w) {
    if (p.x < l.groundMin.x || p.x > l.groundMax.x || p.y < l.groundMin.y || p.y > l.groundMax.y)
      r.Fail(w, "lies off the ground");
  };

  l.player = ReadSpot(r, r.Member(j, where, "player"), where + ".player");
  inside(l.player.xz, where + ".player");

  const Json& route = r.Array(r.Member(j, where, "route"), where + ".route");
  if (route.empty()) r.Fail(where + ".route", "needs at least one marker");
  for (std::size_t i = 0; i < route.size(); ++i) {
    l.route.push_back(r.XZ(route[i], At(where + ".route", i)));
    inside(l.route.back(), At(where + ".route", i));
  }
  // The member is required in both modes, but the array may be empty unless the mode is Attack.
  const Json& crowd = r.Array(r.Member(j, where, "crowd"), where + ".crowd");
  for (std::size_t i = 0; i < crowd.size(); ++i) {
    l.crowd.push_back(r.XZ(crowd[i], At(where + ".crowd", i)));
    inside(l.crowd.back(), At(where + ".crowd", i));
  }
  if (j.contains("hurdles")) {
    const Json& hs = r.Array(j["hurdles"], where + ".hurdles");
    for (std::size_t i = 0; i < hs.size(); ++i) {
      const std::string hw = At(where + ".hurdles", i);
      r.OnlyMembers(hs[i], hw, {"xz", "size", "yaw"});
      HurdleDef h;
      h.xz = r.XZ(r.Member(hs[i], hw, "xz"), hw + ".xz");
      // Tests the hurdle's centre alone; its size and yaw play no part, so a hurdle near the edge
      // may reach past the ground.
      inside(h.xz, hw);
      const Json& s = r.Member(hs[i], hw, "size");
      if (!s.is_array() || s.size() != 3) r.Fail(hw + ".size", "expected [width, height, depth]");
      for (std::size_t k = 0; k < 3; ++k) h.size[static_cast<int>(k)] = r.Positive(s[k], At(hw + ".size", k));
      if (hs[i].contains("yaw")) h.yaw = static_cast<float>(r.Number(hs[i]["yaw"], hw + ".yaw"));
      l.hurdles.push_back(h);
    }
  }
  l.finish = r.XZ(r.Member(j, where, "finish"), where + ".finish");
  inside(l.finish, where + ".finish");
  if (j.contains("enemies")) {
    const Json& es = r.Array(j["enemies"], where + ".enemies");
    for (std::size_t i = 0; i < es.size(); ++i) {
      l.enemies.push_back(ReadSpot(r, es[i], At(where + ".enemies", i)));
      inside(l.enemies.back().xz, At(where + ".enemies", i));
    }
  }
  if (j.contains("runSpeed")) {
    l.runSpeed = r.Positive(j["runSpeed"], where + ".runSpeed");
    // Faster than any bull by far would make the chase meaningless; slower than a walk, unplayable.
    if (l.runSpeed < 1.0f || l.runSpeed > 20.0f) r.Fail(where + ".runSpeed", "expected a speed from 1 to 20");
  }
  // With a crowd of 5, a target of 5 passes and 6 fails.
  if (mode == kAttack) {
    if (l.crowd.empty()) r.Fail(where + ".crowd", "an Attack level needs a crowd");
    // A target above the crowd size could never be reached.
    if (static_cast<std::size_t>(l.NoOfEnemiesToKill) > l.crowd.size())
      r.Fail(where + ".NoOfEnemiesToKill", "exceeds the crowd size " + std::to_string(l.crowd.size()));
  }
  return l;
}

}  // namespace

// Writes error only when it returns nullopt; after a success the caller's string is as it was.
std::optional<LevelCatalogue> ParseLevelCatalogue(std::string_view text, std::string& error, std::string_view source) {
  const Reader r(source);
  // The last argument turns off parse exceptions, so broken text comes back as a discarded value
  // and is tested below.
  Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) {
    error = std::string(source) + ": not valid JSON";
    return std::nullopt;
  }
  try {
    r.OnlyMembers(doc, "top level", {"bulls", "modes"});
    LevelCatalogue cat;
    const Json& bulls = r.Array(r.Member(doc, "top level", "bulls"), "bulls");
    if (bulls.size() != static_cast<std::size_t>(4))
      r.Fail("bulls", "expected 4 bulls, found " + std::to_string(bulls.size()));
    for (std::size_t i = 0; i < bulls.size(); ++i) cat.bulls.push_back(ReadBull(r, bulls[i], At("bulls", i)));
    const Json& modes = r.Array(r.Member(doc, "top level", "modes"), "modes");
    if (modes.size() != 2) r.Fail("modes", "expected 2 modes, found " + std::to_string(modes.size()));
    // The position in the array decides the mode: entry 0 is read as Attack and entry 1 as
    // Survival. A mode's "name" is accepted but neither required nor read.
    for (std::size_t m = 0; m < 2; ++m) {
      const std::string mw = At("modes", m);
      r.OnlyMembers(modes[m], mw, {"name", "levels"});
      const Json& levels = r.Array(r.Member(modes[m], mw, "levels"), mw + ".levels");
      if (levels.size() != 10) r.Fail(mw + ".levels", "expected 10 levels, found " + std::to_string(levels.size()));
      for (std::size_t i = 0; i < levels.size(); ++i)
        cat.modes[m].push_back(ReadLevel(r, levels[i], At(mw + ".levels", i), static_cast<int>(m)));
    }
    return cat;
  } catch (const Bad& bad) {
    error = bad.message;
    return std::nullopt;
  }
}

// An unopened file is reported with its full path, while errors in the content carry the bare file
// name.
std::optional<LevelCatalogue> LoadLevelCatalogue(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  std::ostringstream text;
  // An empty file leaves the text empty, which the parser then reports as not valid JSON.
  text << in.rdbuf();
  return ParseLevelCatalogue(text.str(), error, file.filename().string());
}

// Builds the path without looking at the disk; a file that isn't there shows up in
// LoadLevelCatalogue.
std::filesystem::path ShippedLevelsFile() { return hr::Platform::AssetsDirectory() / "levels.json"; }

}  // namespace gameplay
