#pragma once
// A Bullet collision world without dynamics: shapes placed by their owners, a contact set diffed
// step to step into enter/stay/exit, and push-out of moving solids from static solids.
// Knows nothing of game objects; the component layer maps bodies to colliders through `user`.
// Bullet types stay in the .cpp.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace hr {

class ParallelLoop;

enum class ShapeKind { Box, Sphere, Capsule };

/// Shape in body space. Capsules stand along local y; `height` includes both caps.
struct ShapeDesc {
  ShapeKind kind = ShapeKind::Box;
  glm::vec3 halfExtents{0.5f};  ///< Box only. [> 0]
  float radius = 0.5f;          ///< Sphere and capsule. [> 0]
  float height = 2.0f;          ///< Capsule only; clamped up to 2 * radius. [>= 0]

  static ShapeDesc Box(glm::vec3 halfExtents);
  static ShapeDesc Sphere(float radius);
  static ShapeDesc Capsule(float radius, float height);
};

struct BodyDesc {
  ShapeDesc shape;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool trigger = false;  ///< Overlaps are reported, nothing is pushed.
  bool moving = false;   ///< A kinematic body: pushed out of static solids, has a velocity.
  /// Bodies sharing a non-zero owner never pair (the colliders of one rigid body).
  std::uint64_t owner = 0;
  /// Bodies on two layers told to ignore each other never pair. [0, 31]
  int layer = 0;
  void* user = nullptr;  ///< Opaque to the world; handed back in contacts.
};

/// Handle to a body; 0 is never a valid body.
using BodyId = std::uint64_t;

enum class ContactPhase { Enter, Stay, Exit };

struct ContactEvent {
  ContactPhase phase;
  bool trigger;  ///< Either side is a trigger.
  BodyId a;      ///< a < b
  BodyId b;
};

class CollisionWorld {
 public:
  /// Two bodies whose closest distance is below this count as touching. [metres]
  static constexpr float kContactMargin = 0.01f;
  /// Push-out leaves this much overlap so that a body pressed on a solid keeps touching it
  /// (box pairs only report overlap, not nearness). [metres, < kContactMargin]
  static constexpr float kPushSkin = 0.004f;

  CollisionWorld();
  ~CollisionWorld();
  CollisionWorld(const CollisionWorld&) = delete;
  CollisionWorld& operator=(const CollisionWorld&) = delete;

  /// Throws std::invalid_argument for a shape with non-finite or non-positive sizes.
  BodyId Add(const BodyDesc& desc);
  /// The body's pairs end without an exit event. Unknown ids are ignored.
  void Remove(BodyId id);
  [[nodiscard]] bool Contains(BodyId id) const;

  /// A disabled body takes no part in contacts; its pairs end without an exit event.
  void SetEnabled(BodyId id, bool enabled);
  [[nodiscard]] bool Enabled(BodyId id) const;
  /// Teleport. Velocity is still measured from the position at the end of the last step. Safe
  /// from several threads at once for distinct moving bodies while nothing else changes the world.
  void SetTransform(BodyId id, glm::vec3 position, glm::quat rotation);
  void SetShape(BodyId id, const ShapeDesc& shape);
  void SetTrigger(BodyId id, bool trigger);
  void SetMoving(BodyId id, bool moving);
  void SetOwner(BodyId id, std::uint64_t owner);
  /// Layers outside [0, 31] count as 0.
  void SetLayer(BodyId id, int layer);
  /// Bodies on these two layers stop pairing (or pair again); pairs between them end at the
  /// next step with an exit event.
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  [[nodiscard]] bool LayersIgnored(int a, int b) const;
  void SetUser(BodyId id, void* user);

  [[nodiscard]] glm::vec3 Position(BodyId id) const;
  [[nodiscard]] glm::quat Rotation(BodyId id) const;
  /// World-space velocity from the motion over the last step (push-out included). [m/s]
  [[nodiscard]] glm::vec3 Velocity(BodyId id) const;
  [[nodiscard]] void* User(BodyId id) const;
  [[nodiscard]] bool Trigger(BodyId id) const;
  [[nodiscard]] bool Moving(BodyId id) const;
  /// Enabled, moving and on `layer`, in one look-up: a sync then has only the pose to write.
  [[nodiscard]] bool MovesOn(BodyId id, int layer) const;
  /// [0, 31]
  [[nodiscard]] int Layer(BodyId id) const;
  [[nodiscard]] std::size_t Count() const;

  /// Threads to measure the moving bodies' boxes and velocities on; null: this thread alone.
  /// Borrowed: it must outlive its use here. The step comes out the same either way.
  void UseThreads(ParallelLoop* loop);

  /// Pushes moving solids out of static solids, recomputes the contact set and returns the
  /// changes against the previous step: Enter and Stay for current pairs, Exit for ended ones.
  /// Ordered by (a, b). `dt` only scales the velocities. [s, > 0]
  const std::vector<ContactEvent>& Step(float dt);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace hr
