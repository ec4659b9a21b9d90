#include "engine/nav/NavMesh.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include "engine/core/GameObject.h"

namespace hr {

namespace {

constexpr unsigned short kWalkFlag = 1;
constexpr int kMaxPathPolys = 4096;
constexpr int kMaxCorners = 512;
// Larger grids would take seconds to bake and more memory than a level deserves.
constexpr long long kMaxCells = 4096LL * 4096LL;

struct HeightfieldDel { void operator()(rcHeightfield* p) const { rcFreeHeightField(p); } };
struct CompactDel { void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); } };
struct ContourDel { void operator()(rcContourSet* p) const { rcFreeContourSet(p); } };
struct PolyDel { void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); } };
struct DetailDel { void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); } };

// A shape as the eight corners of the box it fills (spheres and capsules by their boxes).
std::array<Vec3, 8> Corners(const WorldShape& w) {
  Vec3 half(0.0f);
  switch (w.shape.kind) {
    case ShapeKind::Box: half = w.shape.halfExtents; break;
    case ShapeKind::Sphere: half = Vec3(w.shape.radius); break;
    case ShapeKind::Capsule: half = Vec3(w.shape.radius, std::max(w.shape.radius, w.shape.height * 0.5f), w.shape.radius); break;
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
  for (const Vec3& v : c) pts.emplace_back(v.x, v.z);
  std::sort(pts.begin(), pts.end(), [](const Vec2& a, const Vec2& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  auto cross = [](const Vec2& o, const Vec2& a, const Vec2& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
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

}  // namespace

bool IsNavObstacle(const Collider& c, const WorldShape& w) {
  if (c.navRole == NavRole::Obstacle) return true;
  if (c.navRole == NavRole::Walkable) return false;
  const Vec3 size = w.Max() - w.Min();
  // Ground is a broad flat slab; posts, walls and crates stand in the way.
  return size.y > 0.25f * std::min(size.x, size.z);
}

NavMesh::~NavMesh() = default;

std::unique_ptr<NavMesh> NavMesh::Bake(const std::vector<NavSource>& sources, const NavBakeSettings& s,
                                       std::string& error) {
  if (!Positive(s.cellSize) || !Positive(s.cellHeight) || !Positive(s.agentHeight) || !(s.agentRadius >= 0) ||
      !(s.agentMaxClimb >= 0) || !(s.agentMaxSlope >= 0 && s.agentMaxSlope <= 90)) {
    error = "navigation: bake settings out of range";
    return nullptr;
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
    return nullptr;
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
  int w = 0, h = 0;
  rcCalcGridSize(&bmin.x, &bmax.x, s.cellSize, &w, &h);
  if (static_cast<long long>(w) * h > kMaxCells || w <= 0 || h <= 0) {
    error = "navigation: the ground is too large to bake at cell size " + std::to_string(s.cellSize);
    return nullptr;
  }

  rcContext ctx(false);
  const int walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
  const int walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
  const int walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));

  std::unique_ptr<rcHeightfield, HeightfieldDel> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, w, h, &bmin.x, &bmax.x, s.cellSize, s.cellHeight)) {
    error = "navigation: out of memory for the heightfield";
    return nullptr;
  }
  std::vector<float> verts;
  std::vector<int> tris;
  for (const NavSource* src : used) AddBoxTriangles(src->shape, !src->obstacle, verts, tris);
  const int nv = static_cast<int>(verts.size() / 3);
  const int nt = static_cast<int>(tris.size() / 3);
  std::vector<unsigned char> areas(static_cast<std::size_t>(nt), 0);
  rcMarkWalkableTriangles(&ctx, s.agentMaxSlope, verts.data(), nv, tris.data(), nt, areas.data());
  if (!rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *solid, walkableClimb)) {
    error = "navigation: rasterisation failed";
    return nullptr;
  }
  rcFilterLowHangingWalkableObstacles(&ctx, walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, walkableHeight, walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, CompactDel> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *solid, *chf)) {
    error = "navigation: compact heightfield failed";
    return nullptr;
  }
  solid.reset();
  for (const NavSource* src : used) {
    if (!src->obstacle) continue;
    std::vector<float> hull = Footprint(src->shape);
    if (hull.size() < 9) continue;
    rcMarkConvexPolyArea(&ctx, hull.data(), static_cast<int>(hull.size() / 3), src->shape.Min().y - s.agentMaxClimb,
                         src->shape.Max().y + s.cellHeight, RC_NULL_AREA, *chf);
  }
  // After the cut-outs, so that agents keep their radius from obstacles too.
  if (!rcErodeWalkableArea(&ctx, walkableRadius, *chf)) {
    error = "navigation: erosion failed";
    return nullptr;
  }
  bool regions = false;
  switch (s.partition) {
    case NavBakeSettings::Partition::Watershed:
      regions = rcBuildDistanceField(&ctx, *chf) && rcBuildRegions(&ctx, *chf, 0, 8 * 8, 20 * 20);
      break;
    case NavBakeSettings::Partition::Layers: regions = rcBuildLayerRegions(&ctx, *chf, 0, 8 * 8); break;
    case NavBakeSettings::Partition::Monotone: regions = rcBuildRegionsMonotone(&ctx, *chf, 0, 8 * 8, 20 * 20); break;
  }
  if (!regions) {
    error = "navigation: region building failed";
    return nullptr;
  }
  std::unique_ptr<rcContourSet, ContourDel> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, 1.3f, static_cast<int>(40.0f / s.cellSize), *cset)) {
    error = "navigation: contour building failed";
    return nullptr;
  }
  std::unique_ptr<rcPolyMesh, PolyDel> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, DT_VERTS_PER_POLYGON, *pmesh)) {
    error = "navigation: polygon mesh failed";
    return nullptr;
  }
  std::unique_ptr<rcPolyMeshDetail, DetailDel> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, std::isfinite(s.detailSampleDistance) ? std::max(s.cellSize, s.detailSampleDistance) : s.cellSize * 6.0f, s.cellHeight, *dmesh)) {
    error = "navigation: detail mesh failed";
    return nullptr;
  }
  if (pmesh->npolys == 0) {
    error = "navigation: nothing walkable in the level";
    return nullptr;
  }
  for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = s.cellSize;
  params.ch = s.cellHeight;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) {
    error = "navigation: the mesh is too large for one tile";
    return nullptr;
  }
  std::unique_ptr<NavMesh> out(new NavMesh());
  out->mesh_.reset(dtAllocNavMesh());
  if (out->mesh_ == nullptr || dtStatusFailed(out->mesh_->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);  // not taken over when init fails
    error = "navigation: Detour refused the mesh";
    return nullptr;
  }
  out->query_.reset(dtAllocNavMeshQuery());
  if (out->query_ == nullptr || dtStatusFailed(out->query_->init(out->mesh_.get(), 4096))) {
    error = "navigation: Detour query init failed";
    return nullptr;
  }
  out->polygons_ = pmesh->npolys;
  out->bmin_ = Vec3(pmesh->bmin[0], pmesh->bmin[1], pmesh->bmin[2]);
  out->bmax_ = Vec3(pmesh->bmax[0], pmesh->bmax[1], pmesh->bmax[2]);
  out->settings_ = s;
  return out;
}

unsigned int NavMesh::NearestPoly(const Vec3& p, const Vec3& halfExtents, Vec3* point) const {
  dtQueryFilter filter;
  dtPolyRef ref = 0;
  float nearest[3] = {p.x, p.y, p.z};
  if (dtStatusFailed(query_->findNearestPoly(&p.x, &halfExtents.x, &filter, &ref, nearest)) || ref == 0) return 0;
  if (point) *point = Vec3(nearest[0], nearest[1], nearest[2]);
  return ref;
}

std::optional<Vec3> NavMesh::NearestPoint(const Vec3& p) const {
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return std::nullopt;
  const Vec3 whole = (bmax_ - bmin_) + glm::abs(p - (bmin_ + bmax_) * 0.5f);
  for (Vec3 ext : {Vec3(2, 4, 2), Vec3(10, 10, 10), Vec3(50, 50, 50), whole}) {
    Vec3 out;
    if (NearestPoly(p, ext, &out) != 0) return out;
  }
  return std::nullopt;
}

std::vector<Vec3> NavMesh::FindPath(const Vec3& from, const Vec3& to) const {
  std::vector<Vec3> out;
  const auto a = NearestPoint(from);
  const auto b = NearestPoint(to);
  if (!a || !b) return out;
  Vec3 sa, sb;
  const dtPolyRef startRef = NearestPoly(*a, Vec3(0.5f, 1.0f, 0.5f), &sa);
  const dtPolyRef endRef = NearestPoly(*b, Vec3(0.5f, 1.0f, 0.5f), &sb);
  if (startRef == 0 || endRef == 0) return out;
  dtQueryFilter filter;
  std::vector<dtPolyRef> polys(kMaxPathPolys);
  int npolys = 0;
  query_->findPath(startRef, endRef, &sa.x, &sb.x, &filter, polys.data(), &npolys, kMaxPathPolys);
  if (npolys == 0) return out;
  Vec3 end = sb;
  // A partial path (no way through) ends at the reachable point nearest the goal.
  if (polys[static_cast<std::size_t>(npolys - 1)] != endRef)
    query_->closestPointOnPoly(polys[static_cast<std::size_t>(npolys - 1)], &sb.x, &end.x, nullptr);
  std::vector<float> corners(kMaxCorners * 3);
  int ncorners = 0;
  query_->findStraightPath(&sa.x, &end.x, polys.data(), npolys, corners.data(), nullptr, nullptr, &ncorners, kMaxCorners);
  for (int i = 0; i < ncorners; ++i) out.emplace_back(corners[static_cast<std::size_t>(i * 3)], corners[static_cast<std::size_t>(i * 3 + 1)], corners[static_cast<std::size_t>(i * 3 + 2)]);
  return out;
}

}  // namespace hr
