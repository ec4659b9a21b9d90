/*
 * Computes speeds, scores, coins, limits and camera angles from the arguments alone; nothing is
 * remembered between calls. A table lookup checks its index first and answers with nullopt or the
 * caller's own value when it is out of range. Counters are worked out in 64 bits and then clamped,
 * so the sum itself cannot overflow.
 */
#include "gameplay/GameplayRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gameplay {

namespace {
constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
std::int32_t Clamp32(std::int64_t v) { return static_cast<std::int32_t>(std::clamp(v, kMin, kMax)); }
}  // namespace

std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) { return Clamp32(static_cast<std::int64_t>(a) + b); }

std::int32_t SaturatingSub(std::int32_t a, std::int32_t b) { return Clamp32(static_cast<std::int64_t>(a) - b); }

// The step is per call and not scaled by time: climbing from 5 to 10 takes about 250 calls.
float RampSpeed(float speed, float vertical) {
  if (vertical > 0.4f) {
    speed += 0.02f;
    if (speed > kBullTopSpeed) speed = kBullTopSpeed;
  }
  if (vertical == 0.0f) speed = kBullIdleSpeed;
  return speed;
}

std::optional<EnemySpeed> EnemyNearSpeed(int survivalLevel) {
  static constexpr EnemySpeed kTable[kLevelsPerMode] = {
      {1.2f, 4.5f}, {1.2f, 4.5f}, {1.22f, 5.0f}, {1.3f, 5.2f}, {1.3f, 5.3f},
      {1.3f, 5.4f}, {1.3f, 5.5f}, {1.3f, 5.5f},  {1.3f, 5.5f}, {1.3f, 5.6f},
  };
  if (survivalLevel < 0 || survivalLevel >= kLevelsPerMode) return std::nullopt;
  return kTable[survivalLevel];
}

// A distance of exactly 20 still counts as near.
EnemySpeed EnemySpeedFor(float distance, EnemySpeed nearSpeed) {
  return distance > kEnemyFarDistance ? kEnemyFarSpeed : nearSpeed;
}

std::optional<ScoreRange> HitScoreRange(int bull) {
  switch (bull) {
    case 0: return ScoreRange{10, 50};
    case 1: return ScoreRange{100, 200};
    case 2: return ScoreRange{300, 500};
    case 3: return ScoreRange{500, 800};
    default: return std::nullopt;
  }
}

std::int32_t FinishCoins(int survivalLevel, std::int32_t sceneValue) {
  static constexpr std::int32_t kTable[kLevelsPerMode] = {1, 2, 3, 4, 5, 3, 8, 10, 15, 20};
  if (survivalLevel < 0 || survivalLevel >= kLevelsPerMode) return sceneValue;
  return kTable[survivalLevel];
}

std::int32_t EscapeLimit(std::size_t crowdSize, std::int32_t killTarget) {
  // The size is capped before the subtraction. A target above the crowd size gives a negative
  // limit: 5 people and a target of 8 give -3, so the first escape already exceeds it.
  const std::int64_t size = static_cast<std::int64_t>(std::min<std::size_t>(crowdSize, static_cast<std::size_t>(kMax)));
  return Clamp32(size - killTarget);
}

// With 3 completed, winning level 3 gives 4, while replaying level 1 leaves 3.
std::int32_t CompletedAfterWin(std::int32_t completed, std::int32_t played, bool tempGameplay) {
  if (tempGameplay || played < completed) return completed;
  return SaturatingAdd(played, 1);
}

std::optional<std::int32_t> NextLevel(std::int32_t current) {
  // Index 8 leads to 9, the last one; 9 has no successor.
  if (current > kLevelsPerMode - 2) return std::nullopt;
  return current + 1;
}

float WrapLerp(float a, float b, float t) {
  float d = b - a;
  // Brings the difference into one positive turn, and the step below makes it the short way. From
  // 350 to 10, -340 becomes 20, so the angle climbs to 370 at t = 1; the result is not wrapped
  // back.
  d = d - std::floor(d / 360.0f) * 360.0f;
  d = std::clamp(d, 0.0f, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return a + d * std::clamp(t, 0.0f, 1.0f);
}

float ClampAngle(float angle, float min, float max) {
  // Only one turn is removed: 370 becomes 10, but 800 becomes 440 and is then held by the limits.
  if (angle < -360.0f) angle += 360.0f;
  if (angle > 360.0f) angle -= 360.0f;
  if (angle < min) return min;
  if (angle > max) return max;
  return angle;
}

float ChaseHeading(float bullYaw, float forwardSpeed) { return forwardSpeed < -0.5f ? bullYaw + 100.0f : bullYaw; }

float ChaseFieldOfView(float defaultFov, float speed, float zoomRatio, float step) {
  return defaultFov + speed * zoomRatio * step;
}

}  // namespace gameplay
