// Colliders and kinematic bodies, the components over the Bullet collision world.
// A collider with a Rigidbody on its object or an ancestor moves with that body; one without is
// scenery. Contacts need a moving body on at least one side. Sizes are in local units and
// scale with the object's world scale.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/physics/CollisionWorld.h"

namespace hr {

class Rigidbody;
class PhysicsSystem;

/// What a static solid collider is to the navigation bake.
enum class NavRole {
  /// Ground when a broad flat slab (height at most a quarter of its narrower side), else an
  /// obstacle (a post, a wall, a crate).
  Auto,
  Walkable,
  /// Its footprint is cut out of the mesh.
  Obstacle,
  /// Left out of the bake.
  Ignore,
};

/// A collider's shape and pose in world space.
struct WorldShape {
  ShapeDesc shape;
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  /// False when a size is not finite and positive (the collider then takes no part).
  bool valid = true;
  /// Axis-aligned bounds in world space.
  Vec3 Min() const;
  Vec3 Max() const;
};

class Collider : public Component {
 public:
  ~Collider() override;

  /// Reports overlaps and pushes nothing.
  bool isTrigger = false;
  /// Offset of the shape from the object's origin, in local units.
  Vec3 center{0.0f};
  NavRole navRole = NavRole::Auto;

  /// The body this collider moves with, if any.
  Rigidbody* attachedRigidbody() const;
  WorldShape ComputeWorldShape() const;
  /// The Bullet body while registered (0 otherwise).
  BodyId bodyId() const { return body_; }

  bool WantsUpdates() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Fields(FieldList& fields) override;

 protected:
  /// The shape in local units, before scale.
  virtual ShapeDesc LocalShape(const Vec3& scale) const = 0;
  /// Extra rotation of the shape within the object (capsules lying along x or z).
  virtual Quat ShapeRotation() const { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

 private:
  friend class PhysicsSystem;
  BodyId body_ = 0;
  ShapeDesc lastShape_{};
  Vec3 lastPosition_{0.0f};
  Quat lastRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  bool lastTrigger_ = false;
  bool reportedBad_ = false;
  // What the last sync of scenery at the top of the hierarchy read, so that a step can tell
  // that nothing it depends on was written since; nested scenery is synced every step.
  bool syncedAtRoot_ = false;
  int lastLayer_ = 0;
  Vec3 lastLocalPosition_{0.0f};
  Quat lastLocalRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 lastLocalScale_{1.0f};
  Vec3 lastCenter_{0.0f};
  Quat lastShapeRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Rigidbody* owner_ = nullptr;
  // Its place in the physics system's list of enabled colliders, or -1.
  std::ptrdiff_t listed_ = -1;
};

class BoxCollider final : public Collider {
  HR_COMPONENT(BoxCollider)

 public:
  Vec3 size{1.0f};
  void Fields(FieldList& fields) override;

 protected:
  ShapeDesc LocalShape(const Vec3& scale) const override;
};

class SphereCollider final : public Collider {
  HR_COMPONENT(SphereCollider)

 public:
  float radius = 0.5f;
  void Fields(FieldList& fields) override;

 protected:
  ShapeDesc LocalShape(const Vec3& scale) const override;
};

class CapsuleCollider final : public Collider {
  HR_COMPONENT(CapsuleCollider)

 public:
  float radius = 0.5f;
  /// End to end, caps included.
  float height = 2.0f;
  /// The axis it lies along: 0 x, 1 y, 2 z.
  int direction = 1;
  void Fields(FieldList& fields) override;

 protected:
  ShapeDesc LocalShape(const Vec3& scale) const override;
  Quat ShapeRotation() const override;
};

/// A kinematic body: moved by its transform; its colliders are pushed out of static solids and
/// move the body with them.
class Rigidbody final : public Component {
  HR_COMPONENT(Rigidbody)

 public:
  ~Rigidbody() override;
  /// Always kinematic here; kept so scenes can say so.
  bool isKinematic = true;
  /// World-space velocity from the motion over the last fixed step. [units/s]
  Vec3 velocity() const { return velocity_; }

  bool WantsUpdates() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Fields(FieldList& fields) override;

 private:
  friend class PhysicsSystem;
  Vec3 velocity_{0.0f};
  Vec3 lastPosition_{0.0f};
  // Its place in the physics system's list of bodies, or -1.
  std::ptrdiff_t listed_ = -1;
  // The colliders that move with it, so that it lets go of them without a search.
  std::vector<Collider*> colliders_;
};

const char* NavRoleName(NavRole role);

}  // namespace hr
