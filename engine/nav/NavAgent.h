// NavAgent: walks its object over the scene's navigation mesh, in the scene's one Detour crowd
// (agents steer around each other). It joins the crowd when enabled, leaves when disabled or
// destroyed, and moves its object's transform after the frame's updates. Moving the transform
// more than half a unit by hand re-places the agent there.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace hr {

class NavigationSystem;

/// How carefully an agent steers clear of its neighbours and walls on its way.
enum class NavAvoidance : unsigned char {
  /// Walks its path; agents that overlap are still pushed apart.
  None,
  /// Half the samples of Medium, for big crowds that can give up some grace.
  Low,
  Medium,
};
const char* NavAvoidanceName(NavAvoidance avoidance);

class NavAgent final : public Component {
  HR_COMPONENT(NavAgent)

 public:
  ~NavAgent() override;

  /// Top speed. [units/s, >= 0]
  float speed = 3.5f;
  /// [units/s², >= 0]
  float acceleration = 8.0f;
  /// How fast it turns to face where it walks. [degrees/s, >= 0]
  float angularSpeed = 120.0f;
  /// It stops this far from the destination. [units, >= 0]
  float stoppingDistance = 0.0f;
  float radius = 0.5f;
  float height = 2.0f;
  NavAvoidance avoidance = NavAvoidance::Medium;

  /// Sets the destination; one off the mesh becomes the nearest point on it. False without a mesh.
  bool SetDestination(const Vec3& target);
  /// Holds the agent where it is, keeping its destination for when it is released.
  bool isStopped() const { return stopped_; }
  void SetStopped(bool stopped);
  /// Moves the agent to a point without walking there (its destination is kept).
  void Warp(const Vec3& position);
  /// Shifts the agent by an offset along the mesh, stopping at its edge, keeping its path and
  /// velocity (a shove from another body). Off the mesh it moves the transform. [units]
  void Move(const Vec3& offset);
  void ResetPath();

  Vec3 destination() const { return destination_; }
  bool hasPath() const { return hasDestination_; }
  /// World-space velocity of the last crowd update. [units/s]
  Vec3 velocity() const { return velocity_; }
  /// Distance left along the path (0 without a destination). [units]
  float remainingDistance() const { return remaining_; }
  /// In the crowd (a mesh is baked and the agent is on it).
  bool isOnNavMesh() const { return slot_ >= 0; }

  bool WantsUpdates() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Fields(FieldList& fields) override;
  void Operations(OpList& ops) override;

 private:
  friend class NavigationSystem;
  friend class NavAgentRules;
  int slot_ = -1;
  bool stopped_ = false;
  bool hasDestination_ = false;
  bool targetSent_ = false;
  bool arrived_ = false;
  bool finalApproach_ = false;  // walking the last straight stretch by velocity
  bool sharesObject_ = false;   // another agent moved this object when this one joined
  int listed_ = -1;             // its place in the system's agent list; -1: not in it
  Vec3 destination_{0.0f};
  Vec3 velocity_{0.0f};
  Vec3 written_{0.0f};
  float remaining_ = 0.0f;
  // The facing last written, so the next turn need not read it back out of the rotation.
  Quat turnedTo_{0.0f, 0.0f, 0.0f, 0.0f};
  float yaw_ = 0.0f;
  // Parameters last handed to the crowd.
  float sentSpeed_ = -1, sentAccel_ = -1, sentRadius_ = -1, sentHeight_ = -1;
  NavAvoidance sentAvoidance_ = NavAvoidance::Medium;
};

}  // namespace hr
