/*
 * Cuts triangles at the faces of one fixed box and checks the pieces that come back. A table of
 * triangles goes through `Split`, which gathers the reported pieces, and their summed areas,
 * winding, side and attributes are compared with the uncut triangle. The second test cuts two
 * triangles that share an edge and compares the cut points exactly, since a tolerance there would
 * hide the gap it looks for.
 */
#include "engine/render/BoxSplit.h"

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace hr::render {
namespace {

const SplitBox kBox{{-2, -1, -2}, {2, 1, 2}};

// The colour repeats the corner's x and z, so a cut corner carries its own check: if attributes
// are interpolated with the position, colour still equals position after the cut.
SplitCorner At(glm::vec3 p) { return {p, {0, 1, 0}, glm::vec4(p.x, p.z, 0.5f, 1.0f)}; }

// Fans the polygon out from its first corner and adds half of each cross product, so the length is
// the area and the direction tells the winding. For (0,0,0), (4,0,0), (0,0,1) the result is
// (0,-2,0): area 2, wound to face down.
glm::vec3 AreaVector(std::span<const SplitCorner> c) {
  glm::vec3 sum(0.0f);
  for (std::size_t i = 1; i + 1 < c.size(); ++i)
    sum += glm::cross(c[i].position - c[0].position, c[i + 1].position - c[0].position);
  return sum * 0.5f;
}

struct Piece {
  std::vector<SplitCorner> corners;
  bool inside;
};

std::vector<Piece> Split(const std::array<SplitCorner, 3>& t) {
  std::vector<Piece> out;
  SplitByBox(t, kBox, [&](std::span<const SplitCorner> c, bool inside) {
    // The corners are copied because the span is only a view handed to the callback, while the
    // pieces are read after the split has ended.
    out.push_back({{c.begin(), c.end()}, inside});
  });
  return out;
}

struct SplitCase {
  std::string name;
  glm::vec3 a, b, c;  // wound as the shape has them
  // Concerns the planes of the faces, not the box itself: a triangle far outside that straddles a
  // face's plane counts as crossing, while one that merely touches or lies in a face does not.
  bool crosses;
  int insidePieces;  // pieces reported inside the box
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class BoxSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(BoxSplitTest, PiecesCoverTheTriangleExactlyOnceInItsWindingOnTheirSideOfTheBox) {
  const SplitCase& k = GetParam();
  EXPECT_EQ(CrossesBox(kBox, k.a, k.b, k.c), k.crosses);
  const std::array<SplitCorner, 3> t = {At(k.a), At(k.b), At(k.c)};
  const glm::vec3 whole = AreaVector(t);
  const std::vector<Piece> pieces = Split(t);
  ASSERT_FALSE(pieces.empty());
  // Six planes divide space into 3 x 3 x 3 cells, and a flat convex triangle leaves at most one
  // piece in each, hence 27.
  EXPECT_LE(pieces.size(), 27u);
  glm::vec3 sum(0.0f);
  int inside = 0;
  for (const Piece& p : pieces) {
    ASSERT_GE(p.corners.size(), 3u);
    const glm::vec3 area = AreaVector(p.corners);
    // Same way round as the triangle, so that culling and the light treat the pieces alike.
    EXPECT_GE(glm::dot(area, whole), 0.0f);
    sum += area;
    inside += p.inside ? 1 : 0;
    for (const SplitCorner& c : p.corners) {
      // Each piece lies on one side of every face: wholly inside or wholly outside.
      if (p.inside) {
        EXPECT_TRUE(InsideBox({kBox.lo - 1e-4f, kBox.hi + 1e-4f}, c.position));
      }
      EXPECT_NEAR(glm::length(c.normal), 1.0f, 1e-5f);
      // Attributes follow the position across a cut.
      EXPECT_NEAR(c.colour.x, c.position.x, 1e-4f);
      EXPECT_NEAR(c.colour.y, c.position.z, 1e-4f);
    }
    // Corners of an outside piece may sit exactly on a face, so they can't be tested one by one.
    // Their average can: with corners at x = 2, 5 and 2 it lies at x = 3, beyond the face at 2.
    if (!p.inside) {
      glm::vec3 centre(0.0f);
      for (const SplitCorner& c : p.corners) centre += c.position;
      EXPECT_FALSE(InsideBox(kBox, centre / static_cast<float>(p.corners.size())));
    }
  }
  // Since the pieces wind the same way, a gap shortens the sum and an overlap lengthens it. The
  // tolerance grows with the triangle's area but never drops below 1e-3.
  EXPECT_NEAR(glm::length(sum - whole), 0.0f, 1e-3f * std::max(glm::length(whole), 1.0f)) << "covered once";
  EXPECT_EQ(inside, k.insidePieces);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoxSplitTest,
    ::testing::Values(SplitCase{"WhollyInside", {-1, 0, -1}, {1, 0, -1}, {0, 0, 1}, false, 1},
                      SplitCase{"WhollyOutside", {5, 0, 5}, {9, 0, 5}, {7, 0, 9}, false, 0},
                      SplitCase{"OutsideButAcrossAFacePlane", {5, 0, -5}, {9, 0, 5}, {7, 0, 9}, true, 0},
                      SplitCase{"ThroughOneFace", {0, 0, 0}, {4, 0, 0}, {0, 0, 1}, true, 1},
                      SplitCase{"OverTheWholeBox", {-50, 0, -50}, {50, 0, -50}, {0, 0, 80}, true, 1},
                      SplitCase{"ACornerOnAFace", {2, 0, 0}, {5, 0, 0}, {2, 0, 1}, false, 0},
                      SplitCase{"LyingInAFace", {-1, 1, -1}, {1, 1, -1}, {0, 1, 1}, false, 1},
                      SplitCase{"Upright", {0, -5, 0}, {0, 5, 0}, {0, 0, 5}, true, 1}),
    [](const ::testing::TestParamInfo<SplitCase>& c) { return c.param.name; });

TEST(BoxSplit, TwoTrianglesOnAnEdgeAreCutAtTheVerySamePointsOnIt) {
  // A quad's two halves list their shared edge in opposite directions; a cut worked out from
  // either end would differ in the last bits and leave a crack of stray pixels.
  const glm::vec3 p(-3.3f, 0.1f, -7.7f), q(4.9f, 0.3f, 6.1f);
  // The two triangles lie on opposite sides of the line from p to q and list that edge in opposite
  // order.
  const std::array<SplitCorner, 3> left = {At(p), At(q), At({-6.0f, 0.2f, 3.0f})};
  const std::array<SplitCorner, 3> right = {At(q), At(p), At({6.0f, 0.2f, -3.0f})};
  auto onEdge = [&](const std::array<SplitCorner, 3>& t) {
    std::vector<glm::vec3> found;
    for (const Piece& piece : Split(t))
      for (const SplitCorner& c : piece.corners) {
        const glm::vec3 u = glm::normalize(q - p);
        // What is left after removing the part along the edge is the distance from its line, which
        // picks out the cut points on the shared edge.
        const glm::vec3 off = (c.position - p) - u * glm::dot(c.position - p, u);
        // The edge's own ends are left out, as they are equal in both triangles whatever the
        // cutting does.
        const bool corner = c.position == p || c.position == q;
        if (!corner && glm::length(off) < 1e-3f) found.push_back(c.position);
      }
    return found;
  };
  const std::vector<glm::vec3> a = onEdge(left), b = onEdge(right);
  ASSERT_FALSE(a.empty()) << "the edge crosses the box";
  for (const glm::vec3& v : a) {
    bool same = false;
    for (const glm::vec3& w : b) same |= v == w;
    EXPECT_TRUE(same) << v.x << " " << v.y << " " << v.z;
  }
  // Compared the other way round too, so that neither triangle may have a cut point the other
  // lacks.
  for (const glm::vec3& w : b) {
    bool same = false;
    for (const glm::vec3& v : a) same |= v == w;
    EXPECT_TRUE(same) << w.x << " " << w.y << " " << w.z;
  }
}

}  // namespace
}  // namespace hr::render
