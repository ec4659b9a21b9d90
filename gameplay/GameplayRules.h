// The numbers of play as plain functions: speed ramp, enemy speeds, score and coin tables, escape
// limit, saturating counters and the camera maths. Components call these so that the rules can
// be tested without a scene.
#pragma once
#include <cstdint>
#include <optional>

namespace gameplay {

inline constexpr int kLevelsPerMode = 10;
inline constexpr int kBullCount = 4;

/// a + b, held at the 32-bit limits instead of overflowing.
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b);
/// a - b, held at the 32-bit limits.
std::int32_t SaturatingSub(std::int32_t a, std::int32_t b);

/// Player bull: the speed after one frame of forward input. More than 0.4 adds 0.02 (capped at
/// 10), exactly 0 drops to 5, anything else keeps the speed.
float RampSpeed(float speed, float vertical);
inline constexpr float kBullTopSpeed = 10.0f;
inline constexpr float kBullIdleSpeed = 5.0f;

struct EnemySpeed {
  float anim;
  float agent;
};
/// The enemy bull's speeds near its target on a Survival level; nullopt outside 0 to 9.
std::optional<EnemySpeed> EnemyNearSpeed(int survivalLevel);
/// Beyond this distance every enemy bull runs at the far speeds.
inline constexpr float kEnemyFarDistance = 20.0f;
inline constexpr EnemySpeed kEnemyFarSpeed{1.3f, 5.7f};
inline constexpr float kEnemyAttackDistance = 3.0f;
/// The speeds for distance d: far beyond 20 units, else the level's near speeds (or current).
EnemySpeed EnemySpeedFor(float distance, EnemySpeed nearSpeed);

/// Crowd: a marker closer than this counts as reached; the bull within this makes people flee.
inline constexpr float kMarkerReach = 3.0f;
inline constexpr float kFleeRadius = 10.0f;
inline constexpr float kFleeSpeed = 4.0f;

struct ScoreRange {
  int minInclusive;
  int maxExclusive;
};
/// The score range of one horn hit by bull number; nullopt for an unknown bull.
std::optional<ScoreRange> HitScoreRange(int bull);
/// Finish bonus score range.
inline constexpr ScoreRange kFinishScore{100, 1000};
/// Finish bonus coins of a Survival level; sceneValue for an index outside 0 to 9.
std::int32_t FinishCoins(int survivalLevel, std::int32_t sceneValue);
/// Result panels: bonus coins drawn on the complete and the failed panel.
inline constexpr ScoreRange kCompleteBonusCoins{15, 20};
inline constexpr ScoreRange kFailedCoins{5, 10};

/// How many people may escape an Attack level: crowd size minus the kill target.
std::int32_t EscapeLimit(std::size_t crowdSize, std::int32_t killTarget);
/// The escaped count fails the level once it exceeds the limit.
inline bool TooManyEscaped(std::int32_t escaped, std::int32_t limit) { return escaped > limit; }

/// The completed-level counter after completing level `played`: raised by one when the played
/// level is not below it, unless the level was opened by a rewarded video.
std::int32_t CompletedAfterWin(std::int32_t completed, std::int32_t played, bool tempGameplay);

/// Next-level button: the index to play next, or nullopt when the mode is done (the index is
/// then held at 9 and the level selection opens).
std::optional<std::int32_t> NextLevel(std::int32_t current);

// ---- camera maths -----------------------------------------------------------------------------

/// Moves a towards b by t (clamped to 0..1) the short way round a 360 circle.
float WrapLerp(float a, float b, float t);
/// CamFollow's pitch clamp: one wrap each way at most, then the limits.
float ClampAngle(float angle, float min, float max);
/// BullCamera's wanted heading: the bull's yaw, plus 100 while it moves backwards.
float ChaseHeading(float bullYaw, float forwardSpeed);
/// BullCamera's field of view for a body speed over one physics step.
float ChaseFieldOfView(float defaultFov, float speed, float zoomRatio, float step);

}  // namespace gameplay
