/*
 * Runs one set of checks over a table of generated shapes: bounds, index range, unit normals and
 * winding. The outside of a triangle is the side its cross product points away from, so the
 * winding checks expect negative dot products.
 */
#include "engine/draw/MeshData.h"

#include <cmath>

#include <gtest/gtest.h>

namespace hr::render {
namespace {

struct ShapeCase {
  MeshKind kind;
  glm::vec3 min, max;  // expected bounds
  bool closed;
  // Has to lie strictly inside: a face passing through the point would give a dot product of 0 and
  // fail. The wedge therefore names a point away from the centre.
  glm::vec3 inside{0};  // a point inside a closed shape
};

class PrimitiveTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(PrimitiveTest, HasItsSizeSoundIndicesUnitNormalsAndOneWinding) {
  const ShapeCase& c = GetParam();
  const MeshData m = MakePrimitive(c.kind);
  ASSERT_FALSE(m.vertices.empty());
  ASSERT_EQ(m.indices.size() % 3, 0u);
  // Starts inside out, so the first vertex replaces both bounds.
  glm::vec3 lo(1e9f), hi(-1e9f);
  for (const MeshVertex& v : m.vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
    EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
  }
  for (int a = 0; a < 3; ++a) {
    EXPECT_NEAR(lo[a], c.min[a], 1e-4f) << "axis " << a;
    EXPECT_NEAR(hi[a], c.max[a], 1e-4f) << "axis " << a;
  }
  // Every triangle is wound the same way against its normals, so back-face culling keeps the
  // outside of every shape (a flipped one would show its inside through the camera).
  double area = 0;
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    // Stops the test on a bad index before the lines below use it to read a vertex.
    for (int k = 0; k < 3; ++k) ASSERT_LT(m.indices[i + k], m.vertices.size());
    const auto& a = m.vertices[m.indices[i]];
    const auto& b = m.vertices[m.indices[i + 1]];
    const auto& d = m.vertices[m.indices[i + 2]];
    // Its length is twice the triangle's area, and a triangle with no area gives 0, which fails
    // the strict check below.
    const glm::vec3 n = glm::cross(b.position - a.position, d.position - a.position);
    area += glm::length(n) / 2;
    EXPECT_LT(glm::dot(n, a.normal + b.normal + d.normal), 0) << "triangle " << i / 3;
    if (c.closed) {
      // From the inside point to the centroid is outwards, so n must point against it. Unlike the
      // check above, this one does not rely on the stored normals.
      const glm::vec3 centroid = (a.position + b.position + d.position) / 3.0f;
      EXPECT_LT(glm::dot(n, centroid - c.inside), 0) << "triangle " << i / 3 << " faces inwards";
    }
  }
  EXPECT_GT(area, 0.5);
}

constexpr float h = 0.5f;
// The plane is flat and has no inside, so it is marked as open and skips the inward-facing check.
INSTANTIATE_TEST_SUITE_P(Shapes, PrimitiveTest,
                         ::testing::Values(ShapeCase{MeshKind::Box, {-h, -h, -h}, {h, h, h}, true},
                                           ShapeCase{MeshKind::Sphere, {-h, -h, -h}, {h, h, h}, true},
                                           ShapeCase{MeshKind::Capsule, {-h, -1, -h}, {h, 1, h}, true},
                                           ShapeCase{MeshKind::Cylinder, {-h, -1, -h}, {h, 1, h}, true},
                                           ShapeCase{MeshKind::Plane, {-5, 0, -5}, {5, 0, 5}, false},
                                           ShapeCase{MeshKind::Cone, {-h, -h, -h}, {h, h, h}, true},
                                           ShapeCase{
                                               MeshKind::Wedge, {-h, -h, -h}, {h, h, h}, true, {0, -0.2f, -0.2f}}));

// A sphere asked for with 0 and 0 must have as many indices as one with 3 and 2, rather than come
// out empty.
TEST(PrimitiveDetail, SegmentCountsBelowTheMinimumAreRaised) {
  const MeshData tiny = MakeSphere(0, 0);
  const MeshData least = MakeSphere(3, 2);
  EXPECT_EQ(tiny.indices.size(), least.indices.size());
  EXPECT_FALSE(tiny.indices.empty());
}

}  // namespace
}  // namespace hr::render
