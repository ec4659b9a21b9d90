// The JSON texts of the two shared records, as the save store writes and reads them: one object
// without whitespace, the record's own members in declaration order. Reading is lenient about
// what it does not know and strict about what it does: a member of the wrong type, or a number
// outside the 32-bit range, counts as missing and is reported.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/GameData.h"

namespace savecodec {

std::string WriteGameData(const GameData& record);
std::string WriteGA(const GA& record);

enum class ReadStatus {
  Empty,     // nothing saved (empty or blank text)
  Parsed,    // a JSON object; members copied as far as they go
  Unparsable // not a JSON object at all: nothing may be copied
};

/// A parsed GameData text: counters start at 0, flags at false, the list absent.
struct GameDataText {
  std::int32_t AttackLevelCompleted = 0;
  std::int32_t SurvivalLevelCompleted = 0;
  std::int32_t TotalScores = 0;
  std::int32_t Coins = 0;
  bool FirstTime = false;
  std::optional<std::vector<bool>> bulls;
};

struct GAText {
  bool FirstLoading = false;
  bool MainMenu = false;
  bool LevelSelection = false;
  bool CharacterSelection = false;
  bool GarageSelection = false;
  bool ModeSelection = false;
};

template <class T>
struct ReadResult {
  ReadStatus status = ReadStatus::Empty;
  T value;
  /// One line per member that counted as missing because of its value, or the parse error.
  std::vector<std::string> problems;
};

ReadResult<GameDataText> ReadGameData(const std::string& text);
ReadResult<GAText> ReadGA(const std::string& text);

/// Copies a parsed text into the live record; the live bull list keeps its length.
void Apply(const GameDataText& parsed, GameData& live);
void Apply(const GAText& parsed, GA& live);

}  // namespace savecodec
