// What a bake is made of before Recast sees it: the sources' triangles, the obstacles' footprints,
// the grid they fall on and the settings in cells. The desktop's bake and the browser's share it,
// so both cut the same mesh from the same level.
#pragma once
#include <string>
#include <vector>

#include "engine/nav/NavMesh.h"

namespace hr::nav {

struct Cutout {
  std::vector<float> hull;  // convex footprint on the ground, x, y, z triples
  float hmin = 0.0f;
  float hmax = 0.0f;
};

struct BakeInput {
  Vec3 bmin{0.0f};
  Vec3 bmax{0.0f};
  int width = 0;   // cells along x
  int height = 0;  // cells along z
  int walkableHeight = 0;
  int walkableClimb = 0;
  int walkableRadius = 0;
  int maxEdgeLength = 0;  // in cells
  std::vector<float> verts;
  std::vector<int> tris;
  std::vector<Cutout> cutouts;
};

/// False with a reason in error when a setting is out of range, nothing could be walked on, or
/// the ground is too large for one grid.
bool PrepareBake(const std::vector<NavSource>& sources, const NavBakeSettings& settings, BakeInput& out,
                 std::string& error);

/// Whether the settings are in range (finite, positive sizes, a slope within 0..90).
bool BakeSettingsValid(const NavBakeSettings& settings);

}  // namespace hr::nav
