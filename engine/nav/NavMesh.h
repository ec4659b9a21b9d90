// A navigation mesh baked with Recast from box, sphere and capsule shapes, and queried with
// Detour: nearest point, straight paths around obstacles. Owns its Detour mesh and query
// (RAII, not copyable). Walkable sources are rasterised; obstacles are rasterised and their
// footprints cut out, so no walkable patch is left on or inside them.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/nav/DetourHandles.h"
#include "engine/physics/Collider.h"

namespace hr {

struct NavBakeSettings {
  /// Horizontal cell size. [units, > 0]
  float cellSize = 0.6f;
  /// Vertical cell size. [units, > 0]
  float cellHeight = 0.2f;
  float agentHeight = 2.0f;
  /// Clearance kept from walls and obstacles. [units, >= 0]
  float agentRadius = 0.5f;
  /// Highest step an agent walks up. [units, >= 0]
  float agentMaxClimb = 0.4f;
  /// Steepest walkable slope. [degrees, 0..90]
  float agentMaxSlope = 45.0f;
  /// How the walkable area is split into regions: watershed (rounder polygons, about twice the
  /// bake time), layers (slow on large open ground), or monotone (fastest).
  enum class Partition { Watershed, Layers, Monotone } partition = Partition::Watershed;
  /// Spacing of the height samples along and inside polygons. [units, > 0]
  float detailSampleDistance = 3.0f;
};

struct NavSource {
  WorldShape shape;
  bool obstacle = false;
};

class NavMesh {
 public:
  /// Null with a reason in error when nothing walkable came of the sources or a setting is bad.
  static std::unique_ptr<NavMesh> Bake(const std::vector<NavSource>& sources, const NavBakeSettings& settings,
                                       std::string& error);
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  /// The point of the mesh nearest to p, searching ever wider up to the whole mesh.
  [[nodiscard]] std::optional<Vec3> NearestPoint(const Vec3& p) const;
  /// Corners of the shortest path from one point of the mesh to another, both ends included;
  /// empty when either end is off the mesh (see NearestPoint).
  [[nodiscard]] std::vector<Vec3> FindPath(const Vec3& from, const Vec3& to) const;

  dtNavMesh* mesh() const { return mesh_.get(); }
  dtNavMeshQuery* query() const { return query_.get(); }
  int polygonCount() const { return polygons_; }
  Vec3 boundsMin() const { return bmin_; }
  Vec3 boundsMax() const { return bmax_; }
  const NavBakeSettings& settings() const { return settings_; }
  /// Nearest polygon within the given half extents, 0 when none. Writes the point on it.
  unsigned int NearestPoly(const Vec3& p, const Vec3& halfExtents, Vec3* point) const;

 private:
  NavMesh() = default;
  nav::NavMeshHandle mesh_;
  nav::NavMeshQueryHandle query_;
  int polygons_ = 0;
  Vec3 bmin_{0.0f};
  Vec3 bmax_{0.0f};
  NavBakeSettings settings_;
};

/// Whether a static solid collider is an obstacle for the bake (NavRole::Auto decides by shape).
bool IsNavObstacle(const Collider& c, const WorldShape& w);

}  // namespace hr
