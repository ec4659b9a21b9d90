// The reference crowd scene's layout, defined exactly so that another engine can build the same
// scene and the benchmark figures compare: route, finish, obstacle boxes and crowd start spots.
#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace hr::bench {

inline constexpr float kGroundSize = 200;
inline constexpr int kWaypoints = 12;
inline constexpr int kBoxes = 50;
inline constexpr float kBoxSize = 2;
inline constexpr float kPersonSpeed = 4;
inline constexpr float kWaypointReach = 3;
inline constexpr float kBullRadius = 70;
inline constexpr float kBullSpeed = 7;

/// Waypoint k (taken mod 12) at k x 30 degrees from the x axis towards z; radius 55 (even k) or
/// 85 (odd k).
glm::vec3 Waypoint(int k);
/// Half-way between waypoints 6 and 7.
glm::vec3 FinishCentre();
/// Unit direction of the route at the finish (from waypoint 6 to 7); the finish lies across it.
glm::vec3 FinishDirection();

/// The 32-bit linear congruential generator the box layout draws from.
struct Lcg {
  std::uint32_t state;
  std::uint32_t Next() {
    state = static_cast<std::uint32_t>(static_cast<std::uint64_t>(state) * 1664525u + 1013904223u);
    return state;
  }
};
inline constexpr std::uint32_t kBoxSeed = 20240601;

/// The 50 box centres on the ground (y = 0), in the order drawn.
std::vector<glm::vec3> BoxCentres();
/// Where person i starts: near waypoint i mod 12, on a spiral.
glm::vec3 PersonStart(int i);
/// The waypoint person i heads for first.
int PersonFirstTarget(int i);

}  // namespace hr::bench
