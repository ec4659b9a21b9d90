#include "engine/nav/NavGeometry.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace hr {
namespace {

WorldShape Slab(Vec3 half, Vec3 at = Vec3(0.0f)) {
  WorldShape w;
  w.shape = ShapeDesc::Box(half);
  w.position = at;
  return w;
}

// Settings and grounds whose sizes in cells do not fit the grid are refused with a reason, never
// turned into counts that overflow.
TEST(NavGeometry, SizesBeyondTheGridAreRefused) {
  struct Case {
    const char* what;
    NavBakeSettings settings;
    Vec3 groundHalf;
    const char* error;
  };
  auto with = [](auto set) {
    NavBakeSettings s;
    set(s);
    return s;
  };
  const Case cases[] = {
      {"tall agent", with([](NavBakeSettings& s) { s.agentHeight = 1e30f; }), {20, 0.5f, 20}, "out of range"},
      {"high climb", with([](NavBakeSettings& s) { s.agentMaxClimb = 1e30f; }), {20, 0.5f, 20}, "out of range"},
      {"wide agent", with([](NavBakeSettings& s) { s.agentRadius = 1e30f; }), {20, 0.5f, 20}, "out of range"},
      {"tiny cells", with([](NavBakeSettings& s) { s.cellSize = 1e-30f; }), {20, 0.5f, 20}, "out of range"},
      {"infinite radius", with([](NavBakeSettings& s) { s.agentRadius = INFINITY; }), {20, 0.5f, 20}, "out of range"},
      {"slope past 90", with([](NavBakeSettings& s) { s.agentMaxSlope = 91; }), {20, 0.5f, 20}, "out of range"},
      {"huge ground", NavBakeSettings{}, {1e30f, 0.5f, 1e30f}, "too large"},
      {"wide ground", NavBakeSettings{}, {1e5f, 0.5f, 20}, "too large"},
  };
  for (const Case& c : cases) {
    nav::BakeInput in;
    std::string error;
    EXPECT_FALSE(nav::PrepareBake({{Slab(c.groundHalf), false}}, c.settings, in, error)) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    error.clear();
    EXPECT_EQ(NavMesh::Bake({{Slab(c.groundHalf), false}}, c.settings, error), nullptr) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
}

// The grid, the cells of the settings, the triangles and the cut-outs both bakes start from.
TEST(NavGeometry, APlainLevelBecomesGridTrianglesAndCutouts) {
  NavBakeSettings s;  // cells of 0.6 x 0.2
  const std::vector<NavSource> sources = {{Slab({10, 0.5f, 10}, {0, -0.5f, 0}), false},
                                          {Slab({1, 1, 1}, {3, 1, 0}), true}};
  nav::BakeInput in;
  std::string error;
  ASSERT_TRUE(nav::PrepareBake(sources, s, in, error)) << error;
  // 20 units of ground and a cell's margin each side: 21.2 / 0.6 = 35.3 cells, to the nearest.
  EXPECT_EQ(in.width, 35);
  EXPECT_EQ(in.height, in.width);
  EXPECT_EQ(in.walkableHeight, 10);  // 2 / 0.2
  EXPECT_EQ(in.walkableClimb, 2);    // 0.4 / 0.2
  EXPECT_EQ(in.walkableRadius, 1);   // 0.5 / 0.6, rounded up
  EXPECT_EQ(in.maxEdgeLength, 66);   // 40 / 0.6
  // The ground gives its top face only, the obstacle all six; two triangles a face.
  EXPECT_EQ(in.tris.size(), (1 + 6) * 2 * 3u);
  EXPECT_EQ(in.verts.size(), 2 * 8 * 3u);
  ASSERT_EQ(in.cutouts.size(), 1u);
  EXPECT_EQ(in.cutouts[0].hull.size(), 4 * 3u);  // a square footprint
  EXPECT_FLOAT_EQ(in.cutouts[0].hmin, 0.0f - s.agentMaxClimb);
  EXPECT_FLOAT_EQ(in.cutouts[0].hmax, 2.0f + s.cellHeight);
  // The cells line up just under the ground's top.
  const float cells = (0.0f - in.bmin.y) / s.cellHeight;
  EXPECT_NEAR(cells - std::floor(cells), 0.99f, 1e-3f);
}

}  // namespace
}  // namespace hr
