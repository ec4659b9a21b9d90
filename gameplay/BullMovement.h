// The bull controller. In player state the player drives it with the two virtual axes (speed
// builds up while the stick is pushed), charges with the hit control, takes damage from
// obstacles (reeling for a moment) and fails the level when it dies. In enemy state it chases the on-foot player over
// the navigation mesh at the chosen Survival level's speeds and attacks when close.
// BullControls is a plain axis-driven mover kept for testing set-ups; no shipped bull uses it.
#pragma once
#include <cstdint>

#include "engine/audio/Audio.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/Widgets.h"

namespace hr {
class Animator;
class NavAgent;
class Rigidbody;
}  // namespace hr

enum class BullState { player = 0, Enemy = 1 };

class BullMovement : public hr::Component {
  HR_COMPONENT(BullMovement)

 public:
  static inline hr::Ref<BullMovement> instance;

  float Speed = 2;
  float RotationSpped = 20;

 private:
  hr::Ref<hr::Rigidbody> rb;

 public:
  hr::Ref<hr::Animator> anim;

 private:
  float Horizontal = 0;
  float Vertical = 0;

 public:
  float m_MovingTurnSpeed = 360;
  float m_StationaryTurnSpeed = 180;
  float sprintValue = 100;
  hr::Ref<hr::NavAgent> agent;

 private:
  hr::Ref<hr::Transform> Player;

 public:
  float LookRadius = 10;
  bool EnemyAvailalbe = false;
  bool hitBUttonPressed = false;

 private:
  float maxTime = 0;
  hr::Ref<hr::AudioSource> audio;

 public:
  hr::ClipRef cowshout;
  hr::ClipRef bullWalk;
  float currentHealth = 0;
  float MaxHealth = 100;
  float DamageAmount = 0;
  bool BullDeath = false;
  hr::Ref<hr::Image> HealthBar;

 private:
  hr::Ref<hr::Button> Hitbtn;
  hr::Ref<hr::Button> Sprint;

 public:
  bool isSprinting = false;
  std::int32_t roationSpeed = 40;

 private:
  float animSpeed = 0;
  float agentSpeed = 0;
  // Seconds into a stagger; 0 when none runs.
  float staggerTime_ = 0;
  // The obstacle the reel's swing took the bull off, while it reels.
  hr::Ref<hr::GameObject> swungOff_;

 public:
  BullState State = BullState::player;

  void Hit();
  void DetectSpacebar();
  void SprintRun();
  void AIHit();
  void TakeDamage(float amount);
  /// Reels from an obstacle just rammed (player state): its heading swings and settles back.
  void Stagger();
  bool staggering() const { return staggerTime_ > 0.0f; }

  /// The current chase target (enemy state), for tests and the runner.
  hr::Transform* target() const { return Player.get(); }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnCollisionEnter(hr::Collider& other) override;
  void OnCollisionExit(hr::Collider& other) override;
  void Fields(hr::FieldList& fields) override;
  void Operations(hr::OpList& ops) override;

 private:
  void Walk();
  void Die();
  void UpdateEnemy();
  void UpdatePlayer();
};

class BullControls : public hr::Component {
  HR_COMPONENT(BullControls)

 private:
  hr::Ref<hr::Animator> Anim;

 public:
  float Speed = 7;

 private:
  float velocityX = 0;
  float velocityZ = 0;
  float Horizontal = 0;
  float Vertical = 0;
  std::int32_t VelocityHash = 0;

 public:
  float acceleration = 2;
  float decelaration = 2;

  void Start() override;
  void Update() override;
  void Fields(hr::FieldList& fields) override;
};
