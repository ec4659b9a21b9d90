// How a hit feels, on top of what it counts: a horn hit throws the person back and up along the
// charge before they land (and, if dead, lie down), holds the figures and the cameras still for
// a moment (a hit-stop in real time; the game's time scale is left alone) and jolts the camera
// by the weight of the hit. A bull that rams an obstacle reels for a moment. None of it changes
// damage, counts or the timing of panels.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace gameplay {

/// A hit's weight, 0..1, from the damage it deals: the heaviest bull's hit is 1.
float HitWeight(float hitAmount);

/// Hit-stop after a horn hit. [seconds of real time]
inline constexpr float kHitStopSeconds = 0.06f;

/// The camera's jolt: a small shake that dies away over kShakeSeconds of real time after any
/// hit-stop. Class-wide, like the one main camera it moves.
class CameraShake {
 public:
  /// Starts a shake of this weight (0..1); a stronger one running is kept.
  static void Kick(float weight);
  /// The offset to add to the camera's position now. [units]
  static glm::vec3 Offset();
  static void Clear();

  /// Size of a shake of weight 1. [units]
  static constexpr float kMaxShake = 0.22f;
  static constexpr float kShakeSeconds = 0.3f;

 private:
  static inline double start_ = 0;
  static inline float weight_ = 0;
  static inline unsigned long long clock_ = 0;
};

/// A body thrown by a hit: (forward speed, up speed) at the start and gravity, then on the ground.
struct Fling {
  glm::vec3 velocity{0.0f};
  bool flying = false;
};
/// The throw of a hit of this weight along a ground direction.
Fling StartFling(glm::vec3 along, float weight);
/// One step of the throw: moves position, lands it on the ground (y = 0) and ends the flight.
void StepFling(Fling& fling, glm::vec3& position, float dt);
inline constexpr float kFlingGravity = 25.0f;
inline constexpr float kFlingBack = 6.0f;
inline constexpr float kFlingUp = 5.0f;

/// The reel of a bull that rammed an obstacle: its heading swings to and fro and settles where it
/// was. The yaw offset t seconds in. [degrees]
float StaggerYaw(float t);
inline constexpr float kStaggerSeconds = 0.35f;
inline constexpr float kStaggerDegrees = 9.0f;

}  // namespace gameplay

/// On a crowd person: carries the throw of a horn hit. The person's navigation agent is switched
/// off while it flies and on again once it lands. The body waits out the hit-stop before it
/// flies, counted in game time: where it lands is the game's business, not the clock on the wall.
class Knockback final : public hr::Component {
  HR_COMPONENT(Knockback)

 public:
  /// Throws the person back and up along a ground direction, by the hit's weight (0..1).
  void Throw(glm::vec3 along, float weight);
  bool flying() const { return fling_.flying; }
  /// The throw has hit someone or something: it goes on falling, no further along the ground.
  void Stop() { fling_.velocity.x = fling_.velocity.z = 0.0f; }

  void FixedUpdate() override;
  void Fields(hr::FieldList& fields) override;

 private:
  gameplay::Fling fling_;
  float hold_ = 0;  // game seconds the throw still waits [>= 0]
};

namespace gameplay {
/// Everything a landed horn hit does besides the rules: the throw, the hit-stop and the jolt.
void FeelHornHit(hr::GameObject& person, const hr::Transform& bull, float hitAmount);
}  // namespace gameplay
