// The crowd step: Detour's path corridors, local boundaries, proximity grid, navmesh queries and
// obstacle avoidance, driven the way Detour's own crowd drives them, with each per-agent phase
// (path upkeep, neighbours, corners, steering, avoidance, integration, separation, moving along
// the surface) run over a WorkerPool. A phase writes only its own agent and reads what earlier
// phases wrote, so positions and velocities come out bit-identical whatever the thread count.
// Slots are handed out lowest-free-first and every serial pass goes in slot order.
// This is the whole contract NavigationSystem uses; it borrows the mesh, which must outlive it
// and not change under it (a new bake makes a new crowd).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <DetourLocalBoundary.h>
#include <DetourNavMesh.h>
#include <DetourObstacleAvoidance.h>
#include <DetourPathCorridor.h>

#include "engine/nav/CrowdAgentParams.h"
#include "engine/nav/DetourHandles.h"

class dtNavMeshQuery;
class dtProximityGrid;

namespace hr {

class WorkerPool;

enum class CrowdTarget : std::uint8_t { None, Failed, Valid, Requesting, Velocity };

struct CrowdAgent {
  static constexpr int kMaxNeighbours = 6;
  static constexpr int kMaxCorners = 4;
  static constexpr int kMaxPath = 256;

  bool active = false;
  // On the mesh and moved by the crowd; false: nowhere near the mesh, or driven from outside
  // (AddDriven): held where it is put, while the others steer round it and are pushed off it.
  bool walking = false;
  bool partial = false;  // the corridor ends short of the target
  // The corner ahead far at its last search: the next steps may keep its corners.
  bool cornersStand = false;
  CrowdAgentParams params;
  dtPathCorridor corridor;
  dtLocalBoundary boundary;
  float topologyOptTime = 0;
  float targetReplanTime = 0;
  int neighbours[kMaxNeighbours] = {};
  float neighbourDist[kMaxNeighbours] = {};
  int neighbourCount = 0;
  float desiredSpeed = 0;
  float npos[3] = {};
  float disp[3] = {};
  float dvel[3] = {};  // wanted velocity
  float nvel[3] = {};  // wanted velocity after avoidance
  float vel[3] = {};   // actual velocity
  float cornerVerts[kMaxCorners * 3] = {};
  unsigned char cornerFlags[kMaxCorners] = {};
  dtPolyRef cornerPolys[kMaxCorners] = {};
  int cornerCount = 0;
  float cornersFrom[3] = {};  // where the agent stood when its corners were found
  CrowdTarget targetState = CrowdTarget::None;
  bool targetChecked = false;  // targetRef looked up on the mesh since it was asked for
  bool targetReplan = false;
  dtPolyRef targetRef = 0;
  float targetPos[3] = {};  // the goal, or the velocity asked for
};

class Crowd {
 public:
  /// Null when Detour cannot allocate. capacity [1, kMaxAgents]; maxRadius bounds the agents'
  /// radii for placement and the neighbour grid. [units, > 0]
  static std::unique_ptr<Crowd> Create(int capacity, float maxRadius, const dtNavMesh& mesh);
  ~Crowd();
  Crowd(const Crowd&) = delete;
  Crowd& operator=(const Crowd&) = delete;

  /// Detour's neighbour grid numbers its entries in 16 bits and an agent takes up to four.
  static constexpr int kMaxAgents = 16383;

  int capacity() const { return capacity_; }
  float maxRadius() const { return maxRadius_; }
  /// The slot, or -1 when the crowd is full.
  int Add(const float* pos, const CrowdAgentParams& params);
  void Remove(int slot);
  /// An agent the crowd never moves: it stands where Drive puts it, at the velocity it is given,
  /// and the others see it as a neighbour like any other. The slot, or -1 when the crowd is full.
  int AddDriven(const float* pos, float radius, float height);
  /// Where a driven agent stands now and how fast it moves. [units, units/s]
  void Drive(int slot, const float* pos, const float* vel);
  void SetParams(int slot, const CrowdAgentParams& params);
  /// False when ref is 0.
  bool RequestMoveTarget(int slot, dtPolyRef ref, const float* pos);
  void RequestMoveVelocity(int slot, const float* vel);
  void ResetMoveTarget(int slot);
  /// Zeroes every velocity of the agent (a hold or an arrival).
  void Halt(int slot);
  /// Moves the agent towards pos along the mesh surface, stopping at the mesh's edge; its
  /// corridor and velocities are kept. Not during Update.
  void MovePosition(int slot, const float* pos);

  const CrowdAgent& agent(int slot) const { return agents_[static_cast<std::size_t>(slot)]; }
  static constexpr int kAvoidanceSetups = 2;
  /// setup [0, kAvoidanceSetups)
  dtObstacleAvoidanceParams& avoidance(int setup = 0) { return avoidance_[static_cast<std::size_t>(setup)]; }

  /// One step of dt seconds for every active agent, its loops spread over the pool.
  void Update(float dt, WorkerPool& pool);

  /// An agent with nobody within its collision query range, whose corner ahead (and the end of
  /// its path) stays out of that range for the next few steps, searches for its corners every
  /// fourth step only and keeps them between; its neighbours, walls and velocities are worked out
  /// every step. On by default. Which agents keep their corners depends only on the crowd's
  /// state, so the thread count still changes nothing.
  void ReuseFarCorners(bool reuse) { reuseFarCorners_ = reuse; }

  /// Whether every polygon passes the crowd's filter. The mesh never changes under a crowd, so
  /// then a polygon reference the queries gave stays valid and is not looked up again each step.
  bool refsStayValid() const { return refsStayValid_; }
  /// Looks every reference up every step all the same (tests compare the two ways).
  void RecheckRefsEveryStep() { refsStayValid_ = false; }

 private:
  struct Scratch;
  Crowd(int capacity, float maxRadius, const dtNavMesh& mesh);
  Scratch* NewScratch();
  bool Init();
  bool EveryPolyPasses() const;
  bool RefValid(const Scratch& s, dtPolyRef ref) const;
  bool CorridorValid(const Scratch& s, CrowdAgent& ag) const;

  void CheckPathValidity(Scratch& s, CrowdAgent& ag, float dt);
  void UpdateMoveRequest(Scratch& s, CrowdAgent& ag);
  void OptimizeTopology(float dt, WorkerPool& pool);
  void FindNeighbours(Scratch& s, int slot);
  void FindCorners(Scratch& s, CrowdAgent& ag);
  void Steer(CrowdAgent& ag);
  void PlanVelocity(Scratch& s, CrowdAgent& ag);
  void SeparationPush(int slot, const float* from, float* to);
  void MoveAlongSurface(Scratch& s, CrowdAgent& ag);
  static bool OnCornerLine(const CrowdAgent& ag);
  static bool CornersStand(const CrowdAgent& ag, float dt);

  template <class Fn>
  void ForEachWalking(WorkerPool& pool, int minChunk, Fn&& fn);

  int capacity_;
  float maxRadius_;
  const dtNavMesh& mesh_;
  std::unique_ptr<CrowdAgent[]> agents_;
  // Where each agent stood when the grid was filled, packed tight: the neighbour search reads
  // dozens of these per agent, and the agents themselves are far apart in memory. Positions stay
  // put until the agents move, so steering reads its neighbours here too.
  struct Spot {
    float x, y, z, height;
  };
  std::unique_ptr<Spot[]> spots_;
  std::unique_ptr<float[]> radii_;   // by slot, beside the spots, for the grid and the pushes
  std::unique_ptr<float[]> shares_;  // by slot: how much of an overlap with it the other takes
  // Each agent's velocity and wanted velocity for its neighbours' avoidance, packed for the same
  // reason: an agent's own record sits on cache lines that another thread has just written.
  struct Motion {
    float vel[3], dvel[3];
  };
  std::unique_ptr<Motion[]> motions_;
  // Which slots hold an agent, packed tight: the slot list is rebuilt from it every step.
  std::unique_ptr<bool[]> used_;
  // How long each of this step's agents has waited for its topology upkeep, by place in active_;
  // negative: not waiting for it.
  std::vector<float> topologyWait_;
  // Positions between the rounds of pushing overlaps apart: each round reads one and writes the
  // other, so a round is one pass over the agents.
  std::unique_ptr<float[]> pushed_[2];
  int firstFree_ = 0;                              // no free slot below this
  std::vector<int> active_;                        // this step's agents, in slot order
  std::vector<std::unique_ptr<Scratch>> scratch_;  // one per worker
  nav::ProximityGridHandle grid_;
  dtQueryFilter filter_;
  bool refsStayValid_ = false;
  bool reuseFarCorners_ = true;
  unsigned steps_ = 0;  // wraps, a multiple of the corners' period
  dtObstacleAvoidanceParams avoidance_[kAvoidanceSetups]{};
  float placementHalfExtents_[3] = {};
};

}  // namespace hr
