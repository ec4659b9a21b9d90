#include "game/SaveCodec.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace savecodec {
namespace {
using ojson = nlohmann::ordered_json;
using json = nlohmann::json;

bool IsBlank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

std::string Scalar(const json& v) { return v.dump(-1, ' ', false, json::error_handler_t::replace); }

// Hostile values can be long, and nested deeper than a recursive dump has stack for: an error
// line shows only the start of the outer level, inner lists and objects as [...] and {...}.
std::string Shown(const json& v) {
  std::string s;
  if (v.is_structured()) {
    s = v.is_array() ? "[" : "{";
    for (auto it = v.begin(); it != v.end() && s.size() <= 40; ++it) {
      if (it != v.begin()) s += ',';
      if (v.is_object()) s += Scalar(json(it.key())) + ":";
      s += it->is_array() ? "[...]" : it->is_object() ? "{...}" : Scalar(*it);
    }
    s += v.is_array() ? "]" : "}";
  } else {
    s = Scalar(v);
  }
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return s;
}

std::optional<std::int32_t> AsInt32(const json& v) {
  constexpr auto lo = std::numeric_limits<std::int32_t>::min();
  constexpr auto hi = std::numeric_limits<std::int32_t>::max();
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
    if (!std::isfinite(d) || d != std::floor(d) || d < lo || d > hi) return std::nullopt;
    return static_cast<std::int32_t>(d);
  }
  return std::nullopt;
}

template <class T>
bool Parse(const std::string& text, json& out, ReadResult<T>& result) {
  if (IsBlank(text)) {
    result.status = ReadStatus::Empty;
    return false;
  }
  out = json::parse(text, nullptr, false);
  if (out.is_discarded()) {
    result.status = ReadStatus::Unparsable;
    result.problems.push_back("not valid JSON");
    return false;
  }
  if (!out.is_object()) {
    result.status = ReadStatus::Unparsable;
    result.problems.push_back(std::string("JSON ") + out.type_name() + ", not an object");
    return false;
  }
  result.status = ReadStatus::Parsed;
  return true;
}

template <class T>
void ReadInt(const json& obj, const char* key, std::int32_t& field, ReadResult<T>& result) {
  auto it = obj.find(key);
  if (it == obj.end()) return;
  if (auto v = AsInt32(*it)) {
    field = *v;
    return;
  }
  result.problems.push_back(std::string("member \"") + key + "\" holds " + Shown(*it) +
                            ", not a 32-bit whole number; counted as missing");
}

template <class T>
void ReadBool(const json& obj, const std::string& key, bool& field, ReadResult<T>& result,
              const std::string& path = {}) {
  auto it = obj.find(key);
  if (it == obj.end()) return;
  if (it->is_boolean()) {
    field = it->get<bool>();
    return;
  }
  result.problems.push_back("member \"" + (path.empty() ? key : path) + "\" holds " + Shown(*it) +
                            ", not true or false; counted as missing");
}
}  // namespace

std::string WriteGameData(const GameData& r) {
  ojson j = ojson::object();
  j["AttackLevelCompleted"] = r.AttackLevelCompleted;
  j["SurvivalLevelCompleted"] = r.SurvivalLevelCompleted;
  j["TotalScores"] = r.TotalScores;
  j["Coins"] = r.Coins;
  j["FirstTime"] = r.FirstTime;
  ojson list = ojson::array();
  for (const Bulls& b : r.bulls) list.push_back(ojson{{"isUnlocked", b.isUnlocked}});
  j["bulls"] = std::move(list);
  return j.dump();
}

std::string WriteGA(const GA& r) {
  ojson j = ojson::object();
  j["FirstLoading"] = r.FirstLoading;
  j["MainMenu"] = r.MainMenu;
  j["LevelSelection"] = r.LevelSelection;
  j["CharacterSelection"] = r.CharacterSelection;
  j["GarageSelection"] = r.GarageSelection;
  j["ModeSelection"] = r.ModeSelection;
  return j.dump();
}

ReadResult<GameDataText> ReadGameData(const std::string& text) {
  ReadResult<GameDataText> result;
  json obj;
  if (!Parse(text, obj, result)) return result;
  GameDataText& v = result.value;
  ReadInt(obj, "AttackLevelCompleted", v.AttackLevelCompleted, result);
  ReadInt(obj, "SurvivalLevelCompleted", v.SurvivalLevelCompleted, result);
  ReadInt(obj, "TotalScores", v.TotalScores, result);
  ReadInt(obj, "Coins", v.Coins, result);
  ReadBool(obj, "FirstTime", v.FirstTime, result);
  if (auto it = obj.find("bulls"); it != obj.end()) {
    if (!it->is_array()) {
      result.problems.push_back("member \"bulls\" holds " + Shown(*it) + ", not a list; counted as missing");
    } else {
      std::vector<bool> unlocked;
      unlocked.reserve(it->size());
      for (std::size_t i = 0; i < it->size(); ++i) {
        const json& entry = (*it)[i];
        bool flag = false;
        const std::string key = "bulls." + std::to_string(i);
        if (entry.is_object()) {
          ReadBool(entry, "isUnlocked", flag, result, key + ".isUnlocked");
        } else {
          result.problems.push_back("member \"" + key + "\" holds " + Shown(entry) +
                                    ", not an entry; counted as an entry without members");
        }
        unlocked.push_back(flag);
      }
      v.bulls = std::move(unlocked);
    }
  }
  return result;
}

ReadResult<GAText> ReadGA(const std::string& text) {
  ReadResult<GAText> result;
  json obj;
  if (!Parse(text, obj, result)) return result;
  GAText& v = result.value;
  ReadBool(obj, "FirstLoading", v.FirstLoading, result);
  ReadBool(obj, "MainMenu", v.MainMenu, result);
  ReadBool(obj, "LevelSelection", v.LevelSelection, result);
  ReadBool(obj, "CharacterSelection", v.CharacterSelection, result);
  ReadBool(obj, "GarageSelection", v.GarageSelection, result);
  ReadBool(obj, "ModeSelection", v.ModeSelection, result);
  return result;
}

void Apply(const GameDataText& p, GameData& live) {
  live.AttackLevelCompleted = p.AttackLevelCompleted;
  live.SurvivalLevelCompleted = p.SurvivalLevelCompleted;
  live.TotalScores = p.TotalScores;
  live.Coins = p.Coins;
  live.FirstTime = p.FirstTime;
  if (!p.bulls) return;
  const std::size_t n = std::min(live.bulls.size(), p.bulls->size());
  for (std::size_t i = 0; i < n; ++i) live.bulls[i].isUnlocked = (*p.bulls)[i];
}

void Apply(const GAText& p, GA& live) {
  live.FirstLoading = p.FirstLoading;
  live.MainMenu = p.MainMenu;
  live.LevelSelection = p.LevelSelection;
  live.CharacterSelection = p.CharacterSelection;
  live.GarageSelection = p.GarageSelection;
  live.ModeSelection = p.ModeSelection;
}

}  // namespace savecodec
