/*
 * Turns a collider's fields and its object's transform into a shape in world space, and ties
 * colliders and bodies to the world's PhysicsSystem. Enabling registers a component there;
 * disabling and destroying tell the system only if it can still be found. ComputeWorldShape joins
 * the size a subclass gives through LocalShape with its ShapeRotation, and marks a bad result
 * invalid instead of throwing.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsSystem.h"

namespace hr {

namespace {

bool Positive(float v) { return std::isfinite(v) && v > 0.0f; }

// Keeps the same limits as Validate in CollisionWorld.cpp, which throws where this returns false,
// so change both together.
bool ValidShape(const ShapeDesc& s) {
  switch (s.kind) {
    case ShapeKind::Box: return Positive(s.halfExtents.x) && Positive(s.halfExtents.y) && Positive(s.halfExtents.z);
    case ShapeKind::Sphere: return Positive(s.radius);
    case ShapeKind::Capsule: return Positive(s.radius) && std::isfinite(s.height) && s.height >= 0.0f;
  }
  return false;
}

// A rotation of almost zero length is refused because CollisionWorld normalises it, which would
// divide by about zero.
bool FinitePose(const Vec3& p, const Quat& q) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(q.w) && std::isfinite(q.x) &&
         std::isfinite(q.y) && std::isfinite(q.z) && glm::length(q) > 1e-6f;
}

Vec3 HalfSize(const WorldShape& w) {
  const glm::mat3 r = glm::mat3_cast(w.rotation);
  switch (w.shape.kind) {
    case ShapeKind::Box: {
      // Each world axis sums the reach of all three box axes: a cube of half extent 1 turned 45
      // degrees about y reaches about 1.41 along x and z, and 1 along y.
      glm::mat3 a;
      for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 3; ++k) a[c][k] = std::abs(r[c][k]);
      return a * w.shape.halfExtents;
    }
    case ShapeKind::Sphere: return Vec3(w.shape.radius);
    case ShapeKind::Capsule: {
      // Half the straight part between the cap centres: height 2 and radius 0.5 give 0.5. A height
      // under two radii gives 0, a plain sphere, as in MakeShape.
      float half = std::max(0.0f, w.shape.height * 0.5f - w.shape.radius);
      Vec3 axis = glm::abs(r * Vec3(0, half, 0));
      return axis + Vec3(w.shape.radius);
    }
  }
  return Vec3(0.0f);
}

PhysicsSystem* FindPhysics() { return World::HasCurrent() ? World::Current().FindSystem<PhysicsSystem>() : nullptr; }

}  // namespace

// The navRole setter matches text against these names, so a new role needs a case here and a place
// in that setter's list.
const char* NavRoleName(NavRole role) {
  switch (role) {
    case NavRole::Auto: return "auto";
    case NavRole::Walkable: return "walkable";
    case NavRole::Obstacle: return "obstacle";
    case NavRole::Ignore: return "ignore";
  }
  return "auto";
}

Vec3 WorldShape::Min() const { return position - HalfSize(*this); }
Vec3 WorldShape::Max() const { return position + HalfSize(*this); }

Collider::~Collider() = default;

Rigidbody* Collider::attachedRigidbody() const { return owner_; }

WorldShape Collider::ComputeWorldShape() const {
  WorldShape w;
  const Transform& t = transform();
  // A mirrored object has a negative scale, which without abs could make a size negative and the
  // shape invalid.
  const Vec3 scale = glm::abs(t.lossyScale());
  w.shape = LocalShape(scale);
  w.position = t.TransformPoint(center);
  w.rotation = t.rotation() * ShapeRotation();
  w.valid = ValidShape(w.shape) && FinitePose(w.position, w.rotation);
  return w;
}

void Collider::OnEnable() { World::Current().GetSystem<PhysicsSystem>().Register(*this); }

void Collider::OnDisable() {
  if (PhysicsSystem* p = FindPhysics()) p->Disable(*this);
}

void Collider::OnDestroy() {
  if (PhysicsSystem* p = FindPhysics()) p->Unregister(*this);
}

void Collider::Fields(FieldList& f) {
  Component::Fields(f);
  f.Add("isTrigger", isTrigger);
  f.Add("center", center);
  f.AddComputed(
      "navRole", [this] { return Json(NavRoleName(navRole)); },
      [this](const Json& j, std::string& err) {
        if (j.is_string()) {
          for (NavRole r : {NavRole::Auto, NavRole::Walkable, NavRole::Obstacle, NavRole::Ignore}) {
            if (j.get<std::string>() == NavRoleName(r)) {
              navRole = r;
              return true;
            }
          }
        }
        err = "expected \"auto\", \"walkable\", \"obstacle\" or \"ignore\"";
        return false;
      });
  f.AddComputed("attachedRigidbody", [this] { return owner_ ? Json(owner_->gameObject().name) : Json(nullptr); });
}

ShapeDesc BoxCollider::LocalShape(const Vec3& scale) const { return ShapeDesc::Box(size * scale * 0.5f); }

void BoxCollider::Fields(FieldList& f) {
  Collider::Fields(f);
  f.Add("size", size);
}

// A sphere stays round under uneven scale by taking the largest: radius 0.5 at scale (1, 3, 2)
// gives 1.5.
ShapeDesc SphereCollider::LocalShape(const Vec3& scale) const {
  return ShapeDesc::Sphere(radius * std::max({scale.x, scale.y, scale.z}));
}

void SphereCollider::Fields(FieldList& f) {
  Collider::Fields(f);
  f.Add("radius", radius);
}

// Length follows the scale along the capsule's axis, radius the larger of the other two. Lying
// along x at scale (3, 1, 2), radius 0.5 and height 2 become 1 and 6.
ShapeDesc CapsuleCollider::LocalShape(const Vec3& scale) const {
  const int axis = std::clamp(direction, 0, 2);
  float across = 0.0f;
  for (int i = 0; i < 3; ++i)
    if (i != axis) across = std::max(across, scale[i]);
  return ShapeDesc::Capsule(radius * across, height * scale[axis]);
}

// Turns +y onto +x for direction 0 and onto +z for direction 2.
Quat CapsuleCollider::ShapeRotation() const {
  // The collision world's capsules stand along y.
  if (direction == 0) return glm::angleAxis(glm::radians(-90.0f), Vec3(0, 0, 1));
  if (direction == 2) return glm::angleAxis(glm::radians(90.0f), Vec3(1, 0, 0));
  return Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void CapsuleCollider::Fields(FieldList& f) {
  Collider::Fields(f);
  f.Add("radius", radius);
  f.Add("height", height);
  f.Add("direction", direction);
}

Rigidbody::~Rigidbody() = default;

void Rigidbody::OnEnable() { World::Current().GetSystem<PhysicsSystem>().Register(*this); }

void Rigidbody::OnDisable() {
  if (PhysicsSystem* p = FindPhysics()) p->Unregister(*this);
}

// If this follows OnDisable, Unregister is called a second time for the same body.
void Rigidbody::OnDestroy() {
  if (PhysicsSystem* p = FindPhysics()) p->Unregister(*this);
}

void Rigidbody::Fields(FieldList& f) {
  Component::Fields(f);
  f.Add("isKinematic", isKinematic);
  f.AddComputed("velocity", [this] { return FieldTraits<Vec3>::Get(velocity_); });
}

}  // namespace hr
