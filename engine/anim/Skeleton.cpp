/*
 * Turns a pose into one matrix per bone by walking the bones in order, each built on its parent's
 * finished matrix, then raises the whole figure if a contact ended below y = 0. Non-finite turns
 * and offsets fall back to zero in the solve, so a bad angle does not spread down the chain.
 */
#include "engine/anim/Skeleton.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Transform.h"

namespace hr::anim {

namespace {

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

glm::mat4 Turn(glm::vec3 euler) { return glm::mat4_cast(QuatFromEuler(Finite(euler) ? euler : glm::vec3(0.0f))); }

}  // namespace

bool Skeleton::Valid() const {
  if (bones.size() > kMaxBones) return false;
  for (std::size_t i = 0; i < bones.size(); ++i) {
    const Bone& b = bones[i];
    // A parent index below the bone's own rules out cycles and lets Solve finish in a single pass;
    // -1 marks a root.
    if (b.parent >= static_cast<int>(i) || b.parent < -1) return false;
    if (!Finite(b.joint) || !Finite(b.rest)) return false;
  }
  for (const Contact& c : contacts)
    if (c.bone < 0 || c.bone >= static_cast<int>(bones.size()) || !Finite(c.point)) return false;
  return true;
}

Pose Blend(const Pose& a, const Pose& b, float w) {
  w = std::isfinite(w) ? std::clamp(w, 0.0f, 1.0f) : 0.0f;
  Pose out;
  out.root = glm::mix(a.root, b.root, w);
  out.lean = glm::mix(a.lean, b.lean, w);
  for (std::size_t i = 0; i < kMaxBones; ++i) out.angles[i] = glm::mix(a.angles[i], b.angles[i], w);
  return out;
}

void AddScaled(Pose& into, const Pose& p, float w) {
  if (!std::isfinite(w)) return;
  into.root += p.root * w;
  into.lean += p.lean * w;
  for (std::size_t i = 0; i < kMaxBones; ++i) into.angles[i] += p.angles[i] * w;
}

void Solve(const Skeleton& skeleton, const Pose& pose, std::span<glm::mat4> out) {
  const std::size_t n = std::min(out.size(), skeleton.bones.size());
  if (!skeleton.Valid()) {
    std::fill(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n), glm::mat4(1.0f));
    return;
  }
  const glm::vec3 root = Finite(pose.root) ? pose.root : glm::vec3(0.0f);
  for (std::size_t i = 0; i < n; ++i) {
    const Bone& b = skeleton.bones[i];
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), b.joint) * Turn(b.rest) * Turn(pose.angles[i]);
    if (b.parent < 0) {
      // Moving the joint to the origin, turning and moving back makes the lean pivot on the root
      // joint, which the lean itself leaves in place.
      out[i] = glm::translate(glm::mat4(1.0f), root) * glm::translate(glm::mat4(1.0f), b.joint) * Turn(pose.lean) *
               glm::translate(glm::mat4(1.0f), -b.joint) * local;
    } else {
      out[i] = out[static_cast<std::size_t>(b.parent)] * local;
    }
  }
  // Starting at 0 means the figure is only ever raised: a lowest contact at -0.1 lifts the bones
  // by 0.1, while one at 0.2 leaves a hop in the air.
  float lowest = 0;
  for (const Contact& c : skeleton.contacts) {
    if (static_cast<std::size_t>(c.bone) >= n) continue;
    lowest = std::min(lowest, (out[static_cast<std::size_t>(c.bone)] * glm::vec4(c.point, 1.0f)).y);
  }
  if (lowest < 0) {
    const glm::mat4 lift = glm::translate(glm::mat4(1.0f), {0.0f, -lowest, 0.0f});
    for (std::size_t i = 0; i < n; ++i) out[i] = lift * out[i];
  }
}

}  // namespace hr::anim
