// Small scenes that prove the world simulation on its own: a trigger gate, a wall to drive
// into, a walled yard for paths, a large crowd field, a field of colliders and the kit
// character. Registered under names of their own; tests and benchmarks build them directly.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/nav/NavMesh.h"

namespace hr {

class NavAgent;

/// Moves its object by a set world velocity every frame, as a controller would.
class TestbedDriver final : public Component {
  HR_COMPONENT(TestbedDriver)

 public:
  Vec3 velocity{0.0f};
  void Update() override;
  void Fields(FieldList& fields) override;
};

struct Testbeds {
  static constexpr const char* kTrigger = "Testbed.Trigger";
  static constexpr const char* kWall = "Testbed.Wall";
  static constexpr const char* kYard = "Testbed.Yard";
  static constexpr const char* kCrowd = "Testbed.Crowd";
  static constexpr const char* kColliders = "Testbed.Colliders";
  static constexpr const char* kCharacter = "Testbed.Character";

  static void RegisterAll();

  /// A trigger gate at the origin and a ball 4 units to its left, driven through it at 5 units/s.
  static void BuildTrigger();
  /// A wall whose face is at x = 5 and a bull driven into it at 5 units/s.
  static void BuildWall();
  /// 40 x 40 ground with a wall across the middle, open at both ends, baked; one agent at
  /// (-8, 0, 0) sent to (8, 0, 0).
  static void BuildYard();
  /// The ground, obstacles and agents of a crowd field (see CrowdSources), baked; each agent
  /// sent to a point of its own.
  static std::vector<NavAgent*> BuildCrowd(int agents, float size = 200, int obstacles = 50, std::uint32_t seed = 7);
  /// The shapes a crowd field bakes from: a size x size ground and boxes standing on it.
  static std::vector<NavSource> CrowdSources(float size, int obstacles, std::uint32_t seed);
  /// Static boxes and moving spheres (each with a body and a driver), count colliders in all,
  /// a fifth of them moving, spread over a square field.
  static void BuildColliders(int count, std::uint32_t seed = 11);
  /// A kit character with all its parts on, its canvas, a main camera behind it and a sky.
  static void BuildCharacter();
};

}  // namespace hr
