/*
 * Turns collision shapes into a walkable mesh and answers point and path queries on it. Bake runs
 * the Recast stages in a fixed order, each feeding the next: voxels, filters, compact field,
 * cut-outs, erosion, regions, contours, polygons and detail heights, then one Detour tile with a
 * query object over it. A failing stage leaves its reason in error and returns null. On the
 * finished mesh, NearestPoint tries NearestPoly with growing boxes, and FindPath uses both to pin
 * its ends to polygons before it searches.
 */
#include "engine/nav/NavMesh.h"

#include <algorithm>
#include <cmath>

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include "engine/core/GameObject.h"
#include "engine/nav/NavGeometry.h"

namespace hr {

namespace {

// The default dtQueryFilter passes over polygons whose flags are 0, so this bit is what makes a
// polygon visible to the queries below.
constexpr unsigned short kWalkFlag = 1;
constexpr int kMaxPathPolys = 4096;
constexpr int kMaxCorners = 512;

// Recast objects must go back through their own rcFree calls; as deleters these run on every early
// return of Bake.
struct HeightfieldDel {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDel {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDel {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyDel {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDel {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

}  // namespace

// Members are destroyed in reverse order, so query_ goes before mesh_, which it points into.
NavMesh::~NavMesh() = default;

std::unique_ptr<NavMesh> NavMesh::Bake(const std::vector<NavSource>& sources, const NavBakeSettings& s,
                                       std::string& error) {
  nav::BakeInput in;
  if (!nav::PrepareBake(sources, s, in, error)) return nullptr;
  // False turns off Recast's own log and timers; failures are told through error alone.
  rcContext ctx(false);
  const int w = in.width, h = in.height;
  const int walkableHeight = in.walkableHeight;
  const int walkableClimb = in.walkableClimb;
  const int walkableRadius = in.walkableRadius;

  std::unique_ptr<rcHeightfield, HeightfieldDel> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, w, h, &in.bmin.x, &in.bmax.x, s.cellSize, s.cellHeight)) {
    error = "navigation: out of memory for the heightfield";
    return nullptr;
  }
  const std::vector<float>& verts = in.verts;
  const std::vector<int>& tris = in.tris;
  const int nv = static_cast<int>(verts.size() / 3);
  const int nt = static_cast<int>(tris.size() / 3);
  // Zero is RC_NULL_AREA. Only triangles within the slope limit get marked walkable, so steeper
  // ones are still rasterised, but as unwalkable solid.
  std::vector<unsigned char> areas(static_cast<std::size_t>(nt), 0);
  rcMarkWalkableTriangles(&ctx, s.agentMaxSlope, verts.data(), nv, tris.data(), nt, areas.data());
  if (!rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *solid, walkableClimb)) {
    error = "navigation: rasterisation failed";
    return nullptr;
  }
  // This one comes first because it can make spans walkable again, which would undo the ledge
  // filter's work if it ran later.
  rcFilterLowHangingWalkableObstacles(&ctx, walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, walkableHeight, walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, walkableHeight, *solid);

  std::unique_ptr<rcCompactHeightfield, CompactDel> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *solid, *chf)) {
    error = "navigation: compact heightfield failed";
    return nullptr;
  }
  // The compact field holds what later stages need, so the voxels' memory is released early.
  solid.reset();
  for (const nav::Cutout& cut : in.cutouts)
    rcMarkConvexPolyArea(&ctx, cut.hull.data(), static_cast<int>(cut.hull.size() / 3), cut.hmin, cut.hmax, RC_NULL_AREA,
                         *chf);
  // After the cut-outs, so that agents keep their radius from obstacles too.
  if (!rcErodeWalkableArea(&ctx, walkableRadius, *chf)) {
    error = "navigation: erosion failed";
    return nullptr;
  }
  // Stays false for a partition value outside the enum, which then ends in the error below. Only
  // watershed needs the distance field. Isolated regions under 64 cells are dropped, about 23
  // square units at the default cellSize of 0.6.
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
  if (!cset || !rcBuildContours(&ctx, *chf, 1.3f, in.maxEdgeLength, *cset)) {
    error = "navigation: contour building failed";
    return nullptr;
  }
  std::unique_ptr<rcPolyMesh, PolyDel> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, DT_VERTS_PER_POLYGON, *pmesh)) {
    error = "navigation: polygon mesh failed";
    return nullptr;
  }
  std::unique_ptr<rcPolyMeshDetail, DetailDel> dmesh(rcAllocPolyMeshDetail());
  // The sample distance is never finer than a cell: 0.1 becomes 0.6 at the default cellSize, and a
  // NaN or infinite setting becomes 3.6.
  if (!dmesh ||
      !rcBuildPolyMeshDetail(
          &ctx, *pmesh, *chf,
          std::isfinite(s.detailSampleDistance) ? std::max(s.cellSize, s.detailSampleDistance) : s.cellSize * 6.0f,
          s.cellHeight, *dmesh)) {
    error = "navigation: detail mesh failed";
    return nullptr;
  }
  // Tested before dtCreateNavMeshData, which also fails on zero polygons and would be reported as
  // a mesh too large.
  if (pmesh->npolys == 0) {
    error = "navigation: nothing walkable in the level";
    return nullptr;
  }
  // Recast leaves the flags at 0, so without this step no query would find a polygon.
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
  // Detour wants these in world units, not in the cell counts given to Recast above.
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
  // The constructor is private, so std::make_unique cannot reach it.
  std::unique_ptr<NavMesh> out(new NavMesh());
  out->mesh_.reset(dtAllocNavMesh());
  if (out->mesh_ == nullptr || dtStatusFailed(out->mesh_->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);  // not taken over when init fails
    error = "navigation: Detour refused the mesh";
    return nullptr;
  }
  out->query_.reset(dtAllocNavMeshQuery());
  // A search that uses up its 4096 nodes gives the path to the best polygon found so far, which
  // FindPath treats as partial.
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

// Detour reports success with ref 0 when the box is empty, hence both tests. On 0, point is left
// unwritten.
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
  // Reaches the whole mesh from wherever p is. With x bounds 0 to 100 and p.x at 250, the half
  // extent is 100 + 200 = 300, which spans -50 to 550.
  const Vec3 whole = (bmax_ - bmin_) + glm::abs(p - (bmin_ + bmax_) * 0.5f);
  // The first box with a hit ends the search, so points close to the mesh test few polygons.
  for (Vec3 ext : {Vec3(2, 4, 2), Vec3(10, 10, 10), Vec3(50, 50, 50), whole}) {
    Vec3 out;
    if (NearestPoly(p, ext, &out) != 0) return out;
  }
  return std::nullopt;
}

// Const, yet findPath overwrites the search state inside query_, so calls on one mesh must not
// overlap across threads.
std::vector<Vec3> NavMesh::FindPath(const Vec3& from, const Vec3& to) const {
  std::vector<Vec3> out;
  const auto a = NearestPoint(from);
  const auto b = NearestPoint(to);
  if (!a || !b) return out;
  Vec3 sa, sb;
  // NearestPoint gives no polygon, so it is looked up again; a small box is enough for a point
  // already on the mesh.
  const dtPolyRef startRef = NearestPoly(*a, Vec3(0.5f, 1.0f, 0.5f), &sa);
  const dtPolyRef endRef = NearestPoly(*b, Vec3(0.5f, 1.0f, 0.5f), &sb);
  if (startRef == 0 || endRef == 0) return out;
  dtQueryFilter filter;
  std::vector<dtPolyRef> polys(kMaxPathPolys);
  int npolys = 0;
  // The count is what matters: 0 means no path, while a partial or cut-off search still leaves
  // usable polygons.
  query_->findPath(startRef, endRef, &sa.x, &sb.x, &filter, polys.data(), &npolys, kMaxPathPolys);
  if (npolys == 0) return out;
  Vec3 end = sb;
  // A partial path (no way through) ends at the reachable point nearest the goal.
  if (polys[static_cast<std::size_t>(npolys - 1)] != endRef)
    query_->closestPointOnPoly(polys[static_cast<std::size_t>(npolys - 1)], &sb.x, &end.x, nullptr);
  // Three floats a corner; a path with more than 512 corners stops at that limit.
  std::vector<float> corners(static_cast<std::size_t>(kMaxCorners) * 3);
  int ncorners = 0;
  query_->findStraightPath(&sa.x, &end.x, polys.data(), npolys, corners.data(), nullptr, nullptr, &ncorners,
                           kMaxCorners);
  for (int i = 0; i < ncorners; ++i) {
    const float* corner = &corners[static_cast<std::size_t>(i) * 3];
    out.emplace_back(corner[0], corner[1], corner[2]);
  }
  return out;
}

}  // namespace hr
