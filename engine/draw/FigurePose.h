// Figures posed from their Animator: the whole figure bobs, lunges, jumps or falls with the
// state, and parts marked as legs, arms or heads swing or nod about where they attach. Pure
// maths on the state's name and phase, so the renderer applies it while it collects the shapes.
#pragma once
#include <string_view>

#include <glm/glm.hpp>

namespace hr::render {

enum class PartRole { None, Body, Head, Leg, Arm };

bool ParsePartRole(std::string_view name, PartRole& out);
const char* PartRoleName(PartRole role);

struct PoseState {
  std::string_view state;  ///< idle, walk, run, hit, die, celebrate ("" for none)
  float phase = 0;         ///< share of the state's clip played [0, 1]
};

/// The figure's own move, in its object's space.
glm::mat4 FigureMatrix(const PoseState& pose);

/// A part's swing about its attachment point, in the object's space. offset and size are the
/// part's pose; halfHeight is its mesh's half height at size 1 (0.5 for a box, 1 for a capsule).
/// swing shifts a limb's cycle [0, 1): diagonal legs take 0 and 0.5.
glm::mat4 PartMatrix(const PoseState& pose, PartRole role, float swing, glm::vec3 offset, glm::vec3 size,
                     float halfHeight);

}  // namespace hr::render
