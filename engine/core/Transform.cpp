/*
 * Works out world poses on demand by walking up the parent chain. No world value is cached, so a
 * write to a local field shows in the object's descendants at the next read. The world setters
 * convert into the parent's space and store only local values. SetParent edits both ends of the
 * hierarchy link and then passes the new parent's active state on to the GameObject.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace hr {
namespace {
// fmod keeps the sign, so -90 stays -90 and becomes 270 here. Values within 1e-4 of a full turn,
// such as 359.99995, become 0, so rounding noise around zero does not read as nearly 360.
float Wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f - 1e-4f) r = 0;
  return r;
}
}  // namespace

Quat QuatFromEuler(const Vec3& d) {
  const Vec3 r = glm::radians(d);
  const Quat yaw = glm::angleAxis(r.y, Vec3(0, 1, 0));
  const Quat pitch = glm::angleAxis(r.x, Vec3(1, 0, 0));
  const Quat roll = glm::angleAxis(r.z, Vec3(0, 0, 1));
  return yaw * pitch * roll;
}

Vec3 EulerFromQuat(const Quat& q) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[col][row]; the rotation is yaw(Y) * pitch(X) * roll(Z).
  const float m12 = m[2][1];
  float x, y, z;
  // Rounding can push the sine just past 1, where asin would return NaN.
  const float sx = std::clamp(-m12, -1.0f, 1.0f);
  x = std::asin(sx);
  // Near a pitch of 90 or -90 degrees, yaw and roll turn about the same axis and cannot be told
  // apart. The other branch then fixes roll at 0 and gives the whole turn to yaw.
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  const Vec3 deg = glm::degrees(Vec3(x, y, z));
  return {Wrap360(deg.x), Wrap360(deg.y), Wrap360(deg.z)};
}

glm::mat4 Transform::localToWorldMatrix() const {
  glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
                    glm::scale(glm::mat4(1.0f), localScale);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Vec3 Transform::position() const {
  return parent_ ? Vec3(parent_->localToWorldMatrix() * Vec4(localPosition, 1.0f)) : localPosition;
}

void Transform::SetPosition(const Vec3& world) {
  localPosition = parent_ ? Vec3(glm::inverse(parent_->localToWorldMatrix()) * Vec4(world, 1.0f)) : world;
}

Quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation : localRotation; }

void Transform::SetRotation(const Quat& world) {
  localRotation = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : glm::normalize(world);
}

Vec3 Transform::eulerAngles() const { return EulerFromQuat(rotation()); }
void Transform::SetEulerAngles(const Vec3& d) { SetRotation(QuatFromEuler(d)); }
Vec3 Transform::localEulerAngles() const { return EulerFromQuat(localRotation); }
void Transform::SetLocalEulerAngles(const Vec3& d) { localRotation = QuatFromEuler(d); }
// A per-axis product that ignores rotation, so it is not exact for a child turned inside an
// unevenly scaled parent.
Vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale : localScale; }

Vec3 Transform::forward() const { return rotation() * Vec3(0, 0, 1); }
Vec3 Transform::right() const { return rotation() * Vec3(1, 0, 0); }
Vec3 Transform::up() const { return rotation() * Vec3(0, 1, 0); }

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
  Vec3 f = target - position();
  // A target at the object's own position gives no direction, so the rotation stays as it was.
  if (glm::dot(f, f) < 1e-12f) return;
  f = glm::normalize(f);
  Vec3 r = glm::cross(worldUp, f);
  // Looking along worldUp leaves the cross product empty, so the z axis stands in. If f lies along
  // z as well, the next line falls back to the x axis.
  if (glm::dot(r, r) < 1e-12f) r = glm::cross(Vec3(0, 0, 1), f);
  if (glm::dot(r, r) < 1e-12f) r = Vec3(1, 0, 0);
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  SetRotation(glm::quat_cast(glm::mat3(r, u, f)));
}

// The turn is multiplied on the right, so it is about the object's own axes. Normalizing stops
// repeated small turns from drifting off unit length.
void Transform::Rotate(const Vec3& euler) { localRotation = glm::normalize(localRotation * QuatFromEuler(euler)); }
void Transform::Translate(const Vec3& d) { SetPosition(position() + d); }

Vec3 Transform::TransformPoint(const Vec3& p) const {
  // Colliders ask this for every body every step: no matrices for a plain scale, turn and move.
  const Vec3 local = localPosition + localRotation * (localScale * p);
  return parent_ ? parent_->TransformPoint(local) : local;
}
Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
  return Vec3(glm::inverse(localToWorldMatrix()) * Vec4(p, 1.0f));
}
Vec3 Transform::TransformDirection(const Vec3& d) const { return rotation() * d; }

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  for (Transform* p = newParent; p; p = p->parent_)
    if (p == this) return;  // a cycle would make the hierarchy unwalkable
  // The world pose has to be read through the old parent, before the links change.
  const Vec3 pos = position();
  const Quat rot = rotation();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  // Only position and rotation are restored. localScale is left alone, so the world scale can
  // change with the new parent.
  if (worldPositionStays) {
    SetPosition(pos);
    SetRotation(rot);
  }
  GameObject& g = gameObject();
  // A root counts as having an active parent, so its own activeSelf decides.
  g.UpdateActiveInHierarchy(parent_ ? parent_->gameObject().activeInHierarchy() : true);
}

Transform* Transform::Find(const std::string& path) const {
  const auto slash = path.find('/');
  const std::string head = path.substr(0, slash);
  for (Transform* c : children_) {
    if (c->gameObject().name != head) continue;
    if (slash == std::string::npos) return c;
    // A failed branch does not end the search: for "a/b" with two children named a, the second is
    // tried when the first has no b.
    if (Transform* t = c->Find(path.substr(slash + 1))) return t;
  }
  return nullptr;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

void Transform::Fields(FieldList& f) {
  // Turns a world or local setter into a field setter. A value that does not parse returns false
  // before apply runs, so the transform is unchanged.
  auto vecSetter = [](auto apply) {
    return [apply](const Json& j, std::string& err) {
      Vec3 v;
      if (!FieldTraits<Vec3>::Set(v, j, err)) return false;
      apply(v);
      return true;
    };
  };
  f.AddComputed(
      "position", [this] { return FieldTraits<Vec3>::Get(position()); },
      vecSetter([this](const Vec3& v) { SetPosition(v); }));
  f.Add("localPosition", localPosition);
  f.AddComputed(
      "eulerAngles", [this] { return FieldTraits<Vec3>::Get(eulerAngles()); },
      vecSetter([this](const Vec3& v) { SetEulerAngles(v); }));
  f.AddComputed(
      "localEulerAngles", [this] { return FieldTraits<Vec3>::Get(localEulerAngles()); },
      vecSetter([this](const Vec3& v) { SetLocalEulerAngles(v); }));
  f.Add("localScale", localScale);
  f.AddComputed("forward", [this] { return FieldTraits<Vec3>::Get(forward()); });
  f.AddComputed("parent", [this] { return parent_ ? Json(parent_->gameObject().name) : Json(nullptr); });
  f.AddComputed("childCount", [this] { return Json(children_.size()); });
}

}  // namespace hr
