#include "engine/nav/NavGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/physics/Collider.h"

namespace hr {

bool IsNavObstacle(const Collider& c, const WorldShape& w) {
  if (c.navRole == NavRole::Obstacle) return true;
  if (c.navRole == NavRole::Walkable) return false;
  const Vec3 size = w.Max() - w.Min();
  // Ground is a broad flat slab; posts, walls and crates stand in the way.
  return size.y > 0.25f * std::min(size.x, size.z);
}

namespace nav {

namespace {

// Larger grids would take seconds to bake and more memory than a level deserves.
constexpr double kMaxCells = 4096.0 * 4096.0;
// Longest polygon edge. [units]
constexpr float kMaxEdgeLength = 40.0f;
// Settings in cells beyond this are mistakes, and would not fit an int.
constexpr float kMaxCellCount = 1.0e6f;

// A shape as the eight corners of the box it fills (spheres and capsules by their boxes).
std::array<Vec3, 8> Corners(const WorldShape& w) {
  Vec3 half(0.0f);
  switch (w.shape.kind) {
    case ShapeKind::Box: half = w.shape.halfExtents; break;
    case ShapeKind::Sphere: half = Vec3(w.shape.radius); break;
    case ShapeKind::Capsule:
      half = Vec3(w.shape.radius, std::max(w.shape.radius, w.shape.height * 0.5f), w.shape.radius);
      break;
  }
  std::array<Vec3, 8> out;
  for (int i = 0; i < 8; ++i) {
    Vec3 local((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
    out[static_cast<std::size_t>(i)] = w.position + w.rotation * local;
  }
  return out;
}

// topOnly: ground needs only the face it is walked on; rasterising the rest costs a span per
// cell for nothing.
void AddBoxTriangles(const WorldShape& w, bool topOnly, std::vector<float>& verts, std::vector<int>& tris) {
  const auto c = Corners(w);
  const int base = static_cast<int>(verts.size() / 3);
  for (const Vec3& v : c) verts.insert(verts.end(), {v.x, v.y, v.z});
  // Faces by corner index bits (1 = +x, 2 = +y, 4 = +z); each wound so that its normal points out.
  static const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
  const Vec3 centre = w.position;
  for (const auto& f : faces) {
    int q[4] = {f[0], f[1], f[2], f[3]};
    const Vec3 n = glm::cross(c[static_cast<std::size_t>(q[1])] - c[static_cast<std::size_t>(q[0])],
                              c[static_cast<std::size_t>(q[2])] - c[static_cast<std::size_t>(q[0])]);
    const Vec3 mid = (c[static_cast<std::size_t>(q[0])] + c[static_cast<std::size_t>(q[2])]) * 0.5f;
    if (glm::dot(n, mid - centre) < 0.0f) std::swap(q[1], q[3]);
    if (topOnly && glm::normalize(mid - centre).y <= 0.0f) continue;
    tris.insert(tris.end(), {base + q[0], base + q[1], base + q[2], base + q[0], base + q[2], base + q[3]});
  }
}

// Convex hull of the shape's footprint on the ground plane, as Recast wants it (x, y, z triples).
std::vector<float> Footprint(const WorldShape& w) {
  const auto c = Corners(w);
  std::vector<Vec2> pts;
  pts.reserve(c.size());
  for (const Vec3& v : c) pts.emplace_back(v.x, v.z);
  std::sort(pts.begin(), pts.end(), [](const Vec2& a, const Vec2& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  auto cross = [](const Vec2& o, const Vec2& a, const Vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  std::vector<Vec2> hull(pts.size() * 2);
  std::size_t k = 0;
  for (const Vec2& p : pts) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
    hull[k++] = p;
  }
  for (std::size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  hull.resize(k > 0 ? k - 1 : 0);
  std::vector<float> out;
  for (const Vec2& p : hull) out.insert(out.end(), {p.x, 0.0f, p.y});
  return out;
}

bool Positive(float v) { return std::isfinite(v) && v > 0.0f; }

// The cell count of a length, when it fits.
bool Cells(float length, float cell, float& out) {
  out = length / cell;
  return std::isfinite(out) && out >= 0.0f && out <= kMaxCellCount;
}

}  // namespace

bool BakeSettingsValid(const NavBakeSettings& s) {
  return Positive(s.cellSize) && Positive(s.cellHeight) && Positive(s.agentHeight) && s.agentRadius >= 0 &&
         s.agentMaxClimb >= 0 && s.agentMaxSlope >= 0 && s.agentMaxSlope <= 90;
}

bool PrepareBake(const std::vector<NavSource>& sources, const NavBakeSettings& s, BakeInput& out, std::string& error) {
  float height = 0, climb = 0, radius = 0, edge = 0;
  if (!BakeSettingsValid(s) || !Cells(s.agentHeight, s.cellHeight, height) ||
      !Cells(s.agentMaxClimb, s.cellHeight, climb) || !Cells(s.agentRadius, s.cellSize, radius) ||
      !Cells(kMaxEdgeLength, s.cellSize, edge)) {
    error = "navigation: bake settings out of range";
    return false;
  }
  Vec3 bmin(INFINITY), bmax(-INFINITY);
  std::vector<const NavSource*> used;
  for (const NavSource& src : sources) {
    if (!src.shape.valid) continue;
    bmin = glm::min(bmin, src.shape.Min());
    bmax = glm::max(bmax, src.shape.Max());
    used.push_back(&src);
  }
  if (used.empty()) {
    error = "navigation: no ground to bake";
    return false;
  }
  bmin -= Vec3(s.cellSize);
  bmax += Vec3(s.cellSize, s.agentHeight, s.cellSize);
  // Recast rounds surface heights up to the next cell; line the cells up just under the top of
  // the broadest ground so that agents stand on it rather than a cell above it.
  const NavSource* broadest = nullptr;
  float broadestArea = -1.0f;
  for (const NavSource* src : used) {
    const Vec3 size = src->shape.Max() - src->shape.Min();
    if (!src->obstacle && size.x * size.z > broadestArea) {
      broadest = src;
      broadestArea = size.x * size.z;
    }
  }
  if (broadest != nullptr) {
    const float top = broadest->shape.Max().y;
    const float cells = std::ceil((top - bmin.y) / s.cellHeight) + 1.0f;
    bmin.y = top - s.cellHeight * (cells - 0.01f);
  }
  // As Recast counts the grid, checked before the counts become ints.
  const float w = std::trunc((bmax.x - bmin.x) / s.cellSize + 0.5f);
  const float h = std::trunc((bmax.z - bmin.z) / s.cellSize + 0.5f);
  if (!std::isfinite(w) || !std::isfinite(h) || w < 1 || h < 1 || static_cast<double>(w) * h > kMaxCells) {
    error = "navigation: the ground is too large to bake at cell size " + std::to_string(s.cellSize);
    return false;
  }
  out = BakeInput{};
  out.bmin = bmin;
  out.bmax = bmax;
  out.width = static_cast<int>(w);
  out.height = static_cast<int>(h);
  out.walkableHeight = static_cast<int>(std::ceil(height));
  out.walkableClimb = static_cast<int>(std::floor(climb));
  out.walkableRadius = static_cast<int>(std::ceil(radius));
  out.maxEdgeLength = static_cast<int>(edge);
  for (const NavSource* src : used) AddBoxTriangles(src->shape, !src->obstacle, out.verts, out.tris);
  for (const NavSource* src : used) {
    if (!src->obstacle) continue;
    std::vector<float> hull = Footprint(src->shape);
    if (hull.size() < 9) continue;
    out.cutouts.push_back({std::move(hull), src->shape.Min().y - s.agentMaxClimb, src->shape.Max().y + s.cellHeight});
  }
  return true;
}

}  // namespace nav
}  // namespace hr
