/*
 * Maps a state name and a phase to matrices built from sines and keeps nothing between calls.
 * FigureMatrix moves the whole figure and PartMatrix turns one part about a pivot; both take a
 * phase that is not finite as 0 and return the identity for states they do not handle.
 * ParsePartRole and PartRoleName share one table of names.
 */
#include "engine/draw/FigurePose.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>

namespace hr::render {

namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
// Indexed by the value of PartRole, so the order must match the enum; the empty name stands for
// None.
constexpr std::array<const char*, 5> kRoles = {"", "body", "head", "leg", "arm"};

float Smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Read right to left: the pivot goes to the origin, the turn is made there, and the pivot goes
// back, so it stays put itself.
glm::mat4 About(glm::vec3 pivot, float degrees, glm::vec3 axis) {
  return glm::translate(glm::mat4(1), pivot) * glm::rotate(glm::mat4(1), glm::radians(degrees), axis) *
         glm::translate(glm::mat4(1), -pivot);
}

// How far limbs swing in each state. [degrees]
float LimbAmplitude(std::string_view state) {
  if (state == "walk") return 25;
  if (state == "run") return 40;
  if (state == "hit") return 30;
  return 0;
}

}  // namespace

// Leaves out untouched when the name is unknown.
bool ParsePartRole(std::string_view name, PartRole& out) {
  for (std::size_t i = 0; i < kRoles.size(); ++i) {
    if (name == kRoles[i] || (i == 0 && name == "none")) {
      out = static_cast<PartRole>(i);
      return true;
    }
  }
  return false;
}

const char* PartRoleName(PartRole role) {
  const auto i = static_cast<std::size_t>(role);
  return i < kRoles.size() ? kRoles[i] : "";
}

glm::mat4 FigureMatrix(const PoseState& pose) {
  const float p = std::isfinite(pose.phase) ? pose.phase : 0.0f;
  const std::string_view s = pose.state;
  if (s == "walk" || s == "run") {
    // Two steps per cycle, each lifting the body a little.
    const float lift = (s == "run" ? 0.1f : 0.04f) * (0.5f - 0.5f * std::cos(2 * kTau * p));
    // At p = 0.25 the cosine is -1 and the lift is full; at 0, 0.5 and 1 it is 0, so the cycle
    // joins up.
    return glm::translate(glm::mat4(1), {0, lift, 0});
  }
  if (s == "hit") {
    // A charge: a lunge forward with the head down, and back.
    const float k = std::sin(std::numbers::pi_v<float> * std::clamp(p, 0.0f, 1.0f));
    return glm::translate(glm::mat4(1), {0, 0, 0.6f * k}) * About({0, 0, 0}, 10 * k, {1, 0, 0});
  }
  if (s == "die") {
    // Topples onto its side over the first two thirds of the clip, then lies still.
    const float t = Smooth(p * 1.5f);
    // At p = 1/3, t is 0.5: the figure leans 45 degrees and has sunk 0.075.
    return glm::translate(glm::mat4(1), {0, -0.15f * t, 0}) * About({0, 0, 0}, 90 * t, {0, 0, 1});
  }
  if (s == "celebrate") {
    const float hop = std::fabs(std::sin(kTau * p));  // two hops a cycle
    return glm::translate(glm::mat4(1), {0, 0.45f * hop, 0});
  }
  return glm::mat4(1);
}

glm::mat4 PartMatrix(const PoseState& pose, PartRole role, float swing, glm::vec3 offset, glm::vec3 size,
                     float halfHeight) {
  const float p = std::isfinite(pose.phase) ? pose.phase : 0.0f;
  const float shift = std::isfinite(swing) ? swing : 0.0f;
  // Limbs turn about their top: a box 0.8 high has its pivot 0.4 above its centre.
  const glm::vec3 top = offset + glm::vec3(0, size.y * halfHeight, 0);
  switch (role) {
    case PartRole::Leg: {
      const float a = LimbAmplitude(pose.state);
      if (a == 0) return glm::mat4(1);
      // Walking at phase 0.25, a leg with swing 0 is at 25 degrees and one with swing 0.5 at -25.
      return About(top, a * std::sin(kTau * (p + shift)), {1, 0, 0});
    }
    case PartRole::Arm: {
      if (pose.state == "celebrate") {
        // Arms up, waving.
        return About(top, 160 + 15 * std::sin(2 * kTau * (p + shift)), {1, 0, 0});
      }
      const float a = LimbAmplitude(pose.state);
      if (a == 0) return glm::mat4(1);
      // The minus sign sets an arm against a leg of the same swing.
      return About(top, -a * std::sin(kTau * (p + shift)), {1, 0, 0});
    }
    case PartRole::Head: {
      const glm::vec3 neck = offset - glm::vec3(0, 0, size.z * 0.5f);
      if (pose.state == "hit")
        return About(neck, 25 * std::sin(std::numbers::pi_v<float> * std::clamp(p, 0.0f, 1.0f)), {1, 0, 0});
      if (pose.state == "idle") return About(neck, 4 * std::sin(kTau * (p + shift)), {1, 0, 0});
      return glm::mat4(1);
    }
    case PartRole::None:
    case PartRole::Body: return glm::mat4(1);
  }
  return glm::mat4(1);
}

}  // namespace hr::render
