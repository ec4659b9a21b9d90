// The lines of the result panels that tell the player what happened: which level, how it went
// (kills against the target in Attack, time and health left in Survival), the score, the coins
// from the level and, on a loss, why. Plain text from plain facts.
#pragma once
#include <cstdint>
#include <string>

namespace screens {

/// Why a level was lost; None while it is not (or the report came from elsewhere).
enum class FailCause { None, Escaped, BullDown, Caught };

struct ResultFacts {
  int mode = 0;
  /// Level index 0..9; the panel counts from 1.
  int level = 0;
  std::int32_t kills = 0;
  std::int32_t killTarget = 0;
  /// Game seconds from the start of play to the first end report. [>= 0]
  double seconds = 0;
  /// The runner's health at the end report. [0..100]
  float health = 0;
  std::int32_t score = 0;
  std::int32_t levelCoins = 0;
  FailCause cause = FailCause::None;
  std::int32_t escaped = 0;
};

/// "Attack - Level 4".
std::string LevelLine(const ResultFacts& facts);
/// "Kills 3 / 5" in Attack, "Time 41.2 s   Health 63" in Survival.
std::string OutcomeLine(const ResultFacts& facts);
/// "Score 1234".
std::string ScoreLine(const ResultFacts& facts);
/// "+ 7 coins from the level" (the bonus has its own label).
std::string LevelCoinsLine(const ResultFacts& facts);
/// "3 escaped", "Your bull is down", "Caught by the bulls"; empty for no known cause.
std::string FailReasonLine(const ResultFacts& facts);

}  // namespace screens
