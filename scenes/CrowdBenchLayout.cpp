/*
 * Works out the fixed places of the crowd benchmark: a closed route of waypoints, the finish on
 * one of its legs, the boxes and the people's starts. The finish, the boxes and the starts all
 * derive from Waypoint, so moving the route moves them too. Nothing depends on time or outside
 * state, so repeated calls give the same layout.
 */
#include "scenes/CrowdBenchLayout.h"

#include <array>
#include <cmath>
#include <numbers>

namespace hr::bench {
namespace {
float FlatDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }
}  // namespace

namespace {
// Even points lie at radius 55 and odd ones at 85, so the route zigzags: point 0 is (55, 0, 0),
// point 1 about (73.6, 0, 42.5).
glm::vec3 ComputeWaypoint(int k) {
  const double angle = k * 30.0 * std::numbers::pi / 180.0;
  const double r = (k % 2 == 0) ? 55.0 : 85.0;
  return {static_cast<float>(r * std::cos(angle)), 0.0f, static_cast<float>(r * std::sin(angle))};
}
}  // namespace

glm::vec3 Waypoint(int k) {
  // Every person asks every frame: work the route out once.
  static const std::array<glm::vec3, kWaypoints> route = [] {
    std::array<glm::vec3, kWaypoints> r{};
    for (int i = 0; i < kWaypoints; ++i) r[static_cast<std::size_t>(i)] = ComputeWaypoint(i);
    return r;
  }();
  // The second modulo handles negative k: -1 becomes the last waypoint.
  const int i = ((k % kWaypoints) + kWaypoints) % kWaypoints;
  return route[static_cast<std::size_t>(i)];
}

glm::vec3 FinishCentre() { return (Waypoint(6) + Waypoint(7)) * 0.5f; }

glm::vec3 FinishDirection() { return glm::normalize(Waypoint(7) - Waypoint(6)); }

// Draws points in a square of ±95 and keeps those that pass every distance test. It ends only once
// kBoxes have fitted, so wider gaps or more boxes can make it run very long or forever.
std::vector<glm::vec3> BoxCentres() {
  Lcg rng{kBoxSeed};
  std::vector<glm::vec3> kept;
  const glm::vec3 finish = FinishCentre();
  while (static_cast<int>(kept.size()) < kBoxes) {
    // x and z are drawn in separate statements to fix their order; swapping them or adding a draw
    // changes the whole layout.
    const float x = static_cast<float>(-95.0 + 190.0 * rng.Next() / 4294967296.0);
    const float z = static_cast<float>(-95.0 + 190.0 * rng.Next() / 4294967296.0);
    const glm::vec3 c{x, 0.0f, z};
    const float fromOrigin = glm::length(glm::vec2(x, z));
    // Leaves a ring free, 4 to each side of kBullRadius.
    if (std::fabs(fromOrigin - kBullRadius) <= 4) continue;
    if (FlatDistance(c, finish) < 8) continue;
    bool ok = true;
    for (int k = 0; k < kWaypoints && ok; ++k) ok = FlatDistance(c, Waypoint(k)) >= 12;
    for (const auto& other : kept)
      if (ok) ok = FlatDistance(c, other) >= 4;
    if (ok) kept.push_back(c);
  }
  return kept;
}

// People are dealt to the waypoints in turn, and j is the rank within a group. Turning by the
// golden angle while the radius grows as a square root spreads each group evenly: rank 0 stands
// 0.71 from its waypoint, rank 4 stands 2.12. Needs i >= 0.
glm::vec3 PersonStart(int i) {
  const int j = i / kWaypoints;
  const double angle = j * 2.39996323;
  const double radius = std::sqrt(j + 0.5);
  return Waypoint(i % kWaypoints) +
         glm::vec3(static_cast<float>(radius * std::cos(angle)), 0.0f, static_cast<float>(radius * std::sin(angle)));
}

int PersonFirstTarget(int i) { return (i % kWaypoints + 1) % kWaypoints; }

}  // namespace hr::bench
