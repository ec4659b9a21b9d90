/*
 * Builds the result panels' text lines from a ResultFacts record; each function reads only its
 * argument, so they can be called in any order and give the same text for the same facts.
 */
#include "screens/ResultTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace screens {

std::string LevelLine(const ResultFacts& f) {
  const char* mode = f.mode == 0 ? "Attack" : f.mode == 1 ? "Survival" : "Level";
  // A level past the table still reads as a number, never as an overflowed one.
  const long long shown = static_cast<long long>(f.level) + 1;
  // Any mode other than 0 and 1, such as -1 for no game manager, loses its prefix: level 3 gives
  // "Level 4".
  if (f.mode != 0 && f.mode != 1) return "Level " + std::to_string(shown);
  return std::string(mode) + " - Level " + std::to_string(shown);
}

std::string OutcomeLine(const ResultFacts& f) {
  if (f.mode == 0) return "Kills " + std::to_string(f.kills) + " / " + std::to_string(f.killTarget);
  // NaN and infinity become 0 before the clamp, because clamp passes NaN on and lround has no
  // usable result for it; health 62.6 prints as 63.
  const double seconds = std::isfinite(f.seconds) ? std::clamp(f.seconds, 0.0, 359999.9) : 0.0;
  const float health = std::isfinite(f.health) ? std::clamp(f.health, 0.0f, 100.0f) : 0.0f;
  char text[64];
  std::snprintf(text, sizeof text, "Time %.1f s   Health %d", seconds, static_cast<int>(std::lround(health)));
  return text;
}

std::string ScoreLine(const ResultFacts& f) { return "Score " + std::to_string(f.score); }

std::string LevelCoinsLine(const ResultFacts& f) {
  return "+ " + std::to_string(f.levelCoins) + (f.levelCoins == 1 ? " coin" : " coins") + " from the level";
}

std::string FailReasonLine(const ResultFacts& f) {
  switch (f.cause) {
    case FailCause::Escaped: return std::to_string(f.escaped) + " escaped";
    case FailCause::BullDown: return "Your bull is down";
    case FailCause::Caught: return "Caught by the bulls";
    case FailCause::None: break;
  }
  return "";
}

}  // namespace screens
