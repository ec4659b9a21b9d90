// Owners for Detour's allocated objects: each is freed with Detour's own free function, once.
#pragma once
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourObstacleAvoidance.h>
#include <DetourProximityGrid.h>

#include <memory>

namespace hr::nav {

struct DetourFree {
  void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
  void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
  void operator()(dtProximityGrid* p) const { dtFreeProximityGrid(p); }
  void operator()(dtObstacleAvoidanceQuery* p) const { dtFreeObstacleAvoidanceQuery(p); }
};

using NavMeshHandle = std::unique_ptr<dtNavMesh, DetourFree>;
using NavMeshQueryHandle = std::unique_ptr<dtNavMeshQuery, DetourFree>;
using ProximityGridHandle = std::unique_ptr<dtProximityGrid, DetourFree>;
using AvoidanceQueryHandle = std::unique_ptr<dtObstacleAvoidanceQuery, DetourFree>;

}  // namespace hr::nav
