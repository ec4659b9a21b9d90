// Crowd people and damage. A crowd person waits until the player comes within ten units, then
// runs marker to marker along the level's route and celebrates at its end; horn hits wear its
// health down until it dies, which adds a kill and a coin to the level. crowdDamage is a bare
// health component; PlayerDamage lets enemy bulls hurt the on-foot player and fails the level
// when the player's health runs out.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Widgets.h"

namespace hr {
class Animator;
class NavAgent;
class CapsuleCollider;
}  // namespace hr

namespace gameplay {
/// A body down on its back: its feet this far ahead of where it stood, its head this far behind,
/// as thick as twice this radius. [units]
inline constexpr float kLyingAhead = 0.5f;
inline constexpr float kLyingBehind = 0.95f;
inline constexpr float kLyingRadius = 0.22f;
}  // namespace gameplay

class CrowdController final : public hr::Component {
  HR_COMPONENT(CrowdController)

 public:
  static inline hr::Ref<CrowdController> instance;

  std::vector<hr::Ref<hr::GameObject>> Marker;
  std::int32_t CurrentMarker = 0;
  hr::Ref<hr::NavAgent> agent;
  hr::Ref<hr::Animator> anim;
  float MaxHealth = 100;
  float currentHealth = 0;
  hr::Ref<hr::Image> HealthBar;
  bool isdead = false;
  hr::Ref<hr::Transform> player;
  bool BullIsNear = false;
  /// Through the finish: out of the horns' reach for good.
  bool escaped = false;

  void TakeDamage(float amount);
  void Die();
  /// The finish counted this person; the horns pass it by from now on.
  void Escape() { escaped = true; }
  /// Neither dead nor escaped: a horn hit on it counts.
  bool CanBeHit() const { return !isdead && !escaped; }
  /// Lays the body's capsule along it while it is dead and down, and stands it up again while it
  /// flies: the physics pushes off obstacles the body that is shown, not one standing in its place.
  void FitBody();

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;
  void Fields(hr::FieldList& fields) override;
  void Operations(hr::OpList& ops) override;

 private:
  hr::Ref<hr::CapsuleCollider> capsule_;
  // The capsule as the scene made it, for a body that gets up into a throw.
  float standingRadius_ = 0;
  float standingHeight_ = 0;
  glm::vec3 standingCenter_{0.0f};
  int standingDirection_ = 1;
  bool lying_ = false;
};

class crowdDamage : public hr::Component {
  HR_COMPONENT(crowdDamage)

 public:
  static inline hr::Ref<crowdDamage> instance;

  float MaxHealth = 100;
  float currentHealth = 0;

  void TakeDamage(float amount);
  void Die();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  bool WantsUpdates() const override { return false; }
  void Fields(hr::FieldList& fields) override;
  void Operations(hr::OpList& ops) override;
};

class PlayerDamage : public hr::Component {
  HR_COMPONENT(PlayerDamage)

 public:
  hr::Ref<hr::Image> healthBar;

  static constexpr float kHitOnContact = 13.0f;
  static constexpr float kHitPerStep = 0.5f;

  void TakeDamage(float amount);

  void OnTriggerEnter(hr::Collider& other) override;
  void OnTriggerStay(hr::Collider& other) override;
  bool WantsUpdates() const override { return false; }
  void Fields(hr::FieldList& fields) override;
  void Operations(hr::OpList& ops) override;
};
