// Rigid-bone skeletons: each bone is a joint in its parent's frame with a rest turn, and carries
// its own pieces of a figure. A pose is plain data (joint angles and a whole-figure offset), so
// clips blend by weights and tests read them. Depends on glm and Transform's euler convention.
#pragma once
#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include <glm/glm.hpp>

namespace hr::anim {

inline constexpr std::size_t kMaxBones = 32;

struct Bone {
  /// Index of the parent bone, -1 for the root; parents come before their children.
  int parent = -1;
  /// Where the joint sits in the parent's frame (the figure's space for the root). [units]
  glm::vec3 joint{0.0f};
  /// The bone's turn at rest in its parent's frame, as Transform euler angles. [degrees]
  glm::vec3 rest{0.0f};
};

/// A point on a bone that the ground holds up (a hoof's sole, a toe): a pose never sinks one below
/// the figure's ground (y = 0), it lifts the whole figure instead.
struct Contact {
  int bone = 0;
  glm::vec3 point{0.0f};  ///< in the bone's frame [units]
};

struct Skeleton {
  std::vector<Bone> bones;
  std::vector<Contact> contacts;
  /// At most kMaxBones bones, each parent before its child, all numbers finite.
  bool Valid() const;
};

struct Pose {
  /// Moves the whole figure in its own space (a hop, a drop to the ground). [units]
  glm::vec3 root{0.0f};
  /// Turns the whole figure about its root joint, as euler angles. [degrees]
  glm::vec3 lean{0.0f};
  /// Each bone's turn on top of its rest turn. [degrees]
  std::array<glm::vec3, kMaxBones> angles{};
};

/// (1 - w) a + w b, joint by joint. [w in 0..1, clamped]
Pose Blend(const Pose& a, const Pose& b, float w);
/// Adds w times p onto `into` (layers such as a look back over a run).
void AddScaled(Pose& into, const Pose& p, float w);

/// Each bone's frame in the figure's space: out[i] takes bone i's own coordinates (its joint at
/// the origin) to the figure's. out must hold skeleton.bones.size() matrices; an invalid
/// skeleton gives identities. The whole figure is lifted so that no contact is below ground.
void Solve(const Skeleton& skeleton, const Pose& pose, std::span<glm::mat4> out);

}  // namespace hr::anim
