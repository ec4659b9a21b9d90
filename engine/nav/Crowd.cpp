#include "engine/nav/Crowd.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <DetourCommon.h>
#include <DetourNavMeshQuery.h>
#include <DetourProximityGrid.h>

#include "engine/nav/WorkerPool.h"

namespace hr {

namespace {

// Detour's crowd figures, kept so that a step behaves as it always has.
constexpr int kQueryNodes = 4096;  // a whole path is searched at once
constexpr int kMaxAvoidCircles = 6;
constexpr int kMaxAvoidSegments = 8;
constexpr int kGridQueryIds = 32;
constexpr int kCheckLookAhead = 10;
constexpr float kTargetReplanDelay = 1.0f;    // seconds
constexpr float kTopologyOptInterval = 0.5f;  // seconds
constexpr int kCollisionIterations = 4;
constexpr float kCollisionResolveFactor = 0.7f;
// Agents per chunk, so that a chunk is worth handing to another thread (tens of microseconds):
// searches and avoidance cost microseconds an agent, integration and pushes a fraction of one.
constexpr int kMinChunkSearch = 24;
constexpr int kMinChunkLight = 256;
// Steps an agent's corners may stand for while the corner ahead is far.
constexpr unsigned kCornerSteps = 4;
// How far off the line to its corner ahead an agent may be and keep its corners, in radii.
constexpr float kCornerLineShare = 0.05f;

float Dist2DSqr(const float* a, const float* b) {
  const float dx = b[0] - a[0], dz = b[2] - a[2];
  return dx * dx + dz * dz;
}

}  // namespace

struct Crowd::Scratch {
  nav::NavMeshQueryHandle query;
  nav::AvoidanceQueryHandle avoid;
  dtPolyRef path[CrowdAgent::kMaxPath];
  unsigned short ids[kGridQueryIds];
};

std::unique_ptr<Crowd> Crowd::Create(int capacity, float maxRadius, const dtNavMesh& mesh) {
  if (capacity < 1 || capacity > kMaxAgents || !(maxRadius > 0.0f)) return nullptr;
  std::unique_ptr<Crowd> c(new Crowd(capacity, maxRadius, mesh));
  if (!c->Init()) return nullptr;
  return c;
}

Crowd::Crowd(int capacity, float maxRadius, const dtNavMesh& mesh)
    : capacity_(capacity), maxRadius_(maxRadius), mesh_(mesh) {}

Crowd::~Crowd() = default;

bool Crowd::Init() {
  placementHalfExtents_[0] = maxRadius_ * 2.0f;
  placementHalfExtents_[1] = maxRadius_ * 1.5f;
  placementHalfExtents_[2] = maxRadius_ * 2.0f;
  grid_.reset(dtAllocProximityGrid());
  if (grid_ == nullptr || !grid_->init(capacity_ * 4, maxRadius_ * 3.0f)) return false;
  agents_ = std::make_unique<CrowdAgent[]>(static_cast<std::size_t>(capacity_));
  spots_ = std::make_unique<Spot[]>(static_cast<std::size_t>(capacity_));
  radii_ = std::make_unique<float[]>(static_cast<std::size_t>(capacity_));
  shares_ = std::make_unique<float[]>(static_cast<std::size_t>(capacity_));
  motions_ = std::make_unique<Motion[]>(static_cast<std::size_t>(capacity_));
  used_ = std::make_unique<bool[]>(static_cast<std::size_t>(capacity_));
  for (auto& p : pushed_) p = std::make_unique<float[]>(static_cast<std::size_t>(capacity_) * 3);
  for (int i = 0; i < capacity_; ++i)
    if (!agents_[static_cast<std::size_t>(i)].corridor.init(CrowdAgent::kMaxPath)) return false;
  // Detour's default avoidance set-up in each; callers tune them through avoidance().
  for (dtObstacleAvoidanceParams& a : avoidance_) {
    a.velBias = 0.4f;
    a.weightDesVel = 2.0f;
    a.weightCurVel = 0.75f;
    a.weightSide = 0.75f;
    a.weightToi = 2.5f;
    a.horizTime = 2.5f;
    a.gridSize = 33;
    a.adaptiveDivs = 7;
    a.adaptiveRings = 2;
    a.adaptiveDepth = 5;
  }
  active_.reserve(static_cast<std::size_t>(capacity_));
  refsStayValid_ = EveryPolyPasses();
  // The caller's thread always has scratch, for the serial passes and Add.
  return NewScratch() != nullptr;
}

bool Crowd::EveryPolyPasses() const {
  for (int t = 0; t < mesh_.getMaxTiles(); ++t) {
    const dtMeshTile* tile = mesh_.getTile(t);
    if (tile == nullptr || tile->header == nullptr) continue;
    // The default filter's test (Detour keeps passFilter out of its library's exports).
    for (int i = 0; i < tile->header->polyCount; ++i) {
      const unsigned short flags = tile->polys[i].flags;
      if ((flags & filter_.getIncludeFlags()) == 0 || (flags & filter_.getExcludeFlags()) != 0) return false;
    }
  }
  return true;
}

// The crowd's own references come out of queries on its mesh: when every polygon passes, such a
// reference is valid exactly when it is not 0. A target from outside is looked up once.
bool Crowd::RefValid(const Scratch& s, dtPolyRef ref) const {
  return refsStayValid_ ? ref != 0 : s.query->isValidPolyRef(ref, &filter_);
}

bool Crowd::CorridorValid(const Scratch& s, CrowdAgent& ag) const {
  if (!refsStayValid_) return ag.corridor.isValid(kCheckLookAhead, s.query.get(), &filter_);
  const int n = std::min(ag.corridor.getPathCount(), kCheckLookAhead);
  const dtPolyRef* path = ag.corridor.getPath();
  return std::find(path, path + n, dtPolyRef{0}) == path + n;
}

Crowd::Scratch* Crowd::NewScratch() {
  auto s = std::make_unique<Scratch>();
  s->query.reset(dtAllocNavMeshQuery());
  s->avoid.reset(dtAllocObstacleAvoidanceQuery());
  if (s->query == nullptr || s->avoid == nullptr || dtStatusFailed(s->query->init(&mesh_, kQueryNodes)) ||
      !s->avoid->init(kMaxAvoidCircles, kMaxAvoidSegments))
    return nullptr;
  scratch_.push_back(std::move(s));
  return scratch_.back().get();
}

int Crowd::Add(const float* pos, const CrowdAgentParams& params) {
  int slot = -1;
  for (int i = firstFree_; i < capacity_; ++i)
    if (!used_[static_cast<std::size_t>(i)]) {
      slot = i;
      break;
    }
  if (slot < 0) return -1;
  CrowdAgent& ag = agents_[static_cast<std::size_t>(slot)];
  ag.params = params;
  float nearest[3];
  dtVcopy(nearest, pos);
  dtPolyRef ref = 0;
  if (dtStatusFailed(scratch_[0]->query->findNearestPoly(pos, placementHalfExtents_, &filter_, &ref, nearest))) {
    dtVcopy(nearest, pos);
    ref = 0;
  }
  ag.corridor.reset(ref, nearest);
  ag.boundary.reset();
  ag.partial = false;
  ag.topologyOptTime = 0;
  ag.targetReplanTime = 0;
  ag.neighbourCount = 0;
  ag.cornerCount = 0;
  ag.cornersStand = false;
  dtVset(ag.dvel, 0, 0, 0);
  dtVset(ag.nvel, 0, 0, 0);
  dtVset(ag.vel, 0, 0, 0);
  dtVset(ag.disp, 0, 0, 0);
  dtVcopy(ag.npos, nearest);
  ag.desiredSpeed = 0;
  ag.walking = ref != 0;
  ag.targetState = CrowdTarget::None;
  ag.targetReplan = false;
  ag.targetRef = 0;
  ag.targetChecked = false;
  dtVset(ag.targetPos, 0, 0, 0);
  ag.active = true;
  used_[static_cast<std::size_t>(slot)] = true;
  firstFree_ = slot + 1;
  return slot;
}

int Crowd::AddDriven(const float* pos, float radius, float height) {
  CrowdAgentParams params;
  params.radius = radius;
  params.height = height;
  params.maxSpeed = 0;
  const int slot = Add(pos, params);
  if (slot < 0) return -1;
  CrowdAgent& ag = agents_[static_cast<std::size_t>(slot)];
  ag.walking = false;
  dtVcopy(ag.npos, pos);
  return slot;
}

void Crowd::Drive(int slot, const float* pos, const float* vel) {
  CrowdAgent& ag = agents_[static_cast<std::size_t>(slot)];
  dtVcopy(ag.npos, pos);
  dtVcopy(ag.vel, vel);
  dtVcopy(ag.dvel, vel);
  dtVcopy(ag.nvel, vel);
}

void Crowd::Remove(int slot) {
  if (slot < 0 || slot >= capacity_) return;
  agents_[static_cast<std::size_t>(slot)].active = false;
  used_[static_cast<std::size_t>(slot)] = false;
  firstFree_ = std::min(firstFree_, slot);
}

void Crowd::SetParams(int slot, const CrowdAgentParams& params) {
  agents_[static_cast<std::size_t>(slot)].params = params;
  agents_[static_cast<std::size_t>(slot)].cornersStand = false;
}

bool Crowd::RequestMoveTarget(int slot, dtPolyRef ref, const float* pos) {
  if (ref == 0) return false;
  CrowdAgent& ag = agents_[static_cast<std::size_t>(slot)];
  ag.cornersStand = false;
  ag.targetRef = ref;
  ag.targetChecked = false;
  dtVcopy(ag.targetPos, pos);
  ag.targetReplan = false;
  ag.targetState = CrowdTarget::Requesting;
  return true;
}

void Crowd::RequestMoveVelocity(int slot, const float* vel) {
  CrowdAgent& ag = agents_[static_cast<std::size_t>(slot)];
  ag.cornersStand = false;
  ag.targetRef = 0;
  dtVcopy(ag.targetPos, vel);
  ag.targetReplan = false;
  ag.targetState = CrowdTarget::Velocity;
}

void Crowd::ResetMoveTarget(int slot) {
  CrowdAgent& ag = agents_[static_cast<std::size_t>(slot)];
  ag.cornersStand = false;
  ag.targetRef = 0;
  dtVset(ag.targetPos, 0, 0, 0);
  dtVset(ag.dvel, 0, 0, 0);
  ag.targetReplan = false;
  ag.targetState = CrowdTarget::None;
}

void Crowd::Halt(int slot) {
  CrowdAgent& ag = agents_[static_cast<std::size_t>(slot)];
  ag.cornersStand = false;
  dtVset(ag.vel, 0, 0, 0);
  dtVset(ag.dvel, 0, 0, 0);
  dtVset(ag.nvel, 0, 0, 0);
}

void Crowd::MovePosition(int slot, const float* pos) {
  CrowdAgent& ag = agents_[static_cast<std::size_t>(slot)];
  ag.cornersStand = false;
  if (!ag.active || !ag.walking) return;
  ag.corridor.movePosition(pos, scratch_[0]->query.get(), &filter_);
  dtVcopy(ag.npos, ag.corridor.getPos());
}

template <class Fn>
void Crowd::ForEachWalking(WorkerPool& pool, int minChunk, Fn&& fn) {
  pool.ParallelFor(static_cast<int>(active_.size()), minChunk, [&](int worker, int begin, int end) {
    Scratch& s = *scratch_[static_cast<std::size_t>(worker)];
    for (int i = begin; i < end; ++i) {
      const int slot = active_[static_cast<std::size_t>(i)];
      CrowdAgent& ag = agents_[static_cast<std::size_t>(slot)];
      if (ag.walking) fn(s, slot, ag);
    }
  });
}

void Crowd::Update(float dt, WorkerPool& pool) {
  while (static_cast<int>(scratch_.size()) < pool.threads())
    if (NewScratch() == nullptr) return;  // out of memory: the crowd holds still
  active_.clear();
  for (int i = 0; i < capacity_; ++i)
    if (used_[static_cast<std::size_t>(i)]) active_.push_back(i);
  if (active_.empty()) return;

  // Paths: still valid, and new targets searched all the way at once.
  ForEachWalking(pool, kMinChunkSearch, [&](Scratch& s, int, CrowdAgent& ag) {
    CheckPathValidity(s, ag, dt);
    if (ag.walking) UpdateMoveRequest(s, ag);
  });
  OptimizeTopology(dt, pool);

  // Every agent, walking or not, takes room in the neighbour grid; inserted in slot order so
  // the grid answers in the same order whatever the thread count. Where each stands is copied
  // out first, over the threads, so that the insertion reads only the packed spots.
  pool.ParallelFor(static_cast<int>(active_.size()), kMinChunkLight, [&](int, int begin, int end) {
    for (int i = begin; i < end; ++i) {
      const auto slot = static_cast<std::size_t>(active_[static_cast<std::size_t>(i)]);
      const CrowdAgent& ag = agents_[slot];
      spots_[slot] = {ag.npos[0], ag.npos[1], ag.npos[2], ag.params.height};
      radii_[slot] = ag.params.radius;
      // One held where it is put gives no way: a walker pressed on it takes the whole push.
      shares_[slot] = ag.walking ? 0.5f : 1.0f;
      Motion& m = motions_[slot];
      dtVcopy(m.vel, ag.vel);
      dtVcopy(m.dvel, ag.dvel);
      // Agents off the mesh stay where they are through the pushes.
      for (auto& p : pushed_) dtVcopy(&p[slot * 3], ag.npos);
    }
  });
  grid_->clear();
  for (int slot : active_) {
    const Spot& at = spots_[static_cast<std::size_t>(slot)];
    const float r = radii_[static_cast<std::size_t>(slot)];
    grid_->addItem(static_cast<unsigned short>(slot), at.x - r, at.z - r, at.x + r, at.z + r);
  }

  // Neighbours and walls, corners and the wanted velocity: each reads only positions. An agent
  // whose corner ahead is out of reach and who keeps to the line towards it keeps the corners its
  // last search found for a few steps.
  ++steps_;
  ForEachWalking(pool, kMinChunkSearch, [&](Scratch& s, int slot, CrowdAgent& ag) {
    FindNeighbours(s, slot);
    const bool fresh = !reuseFarCorners_ || !ag.cornersStand || ag.targetState != CrowdTarget::Valid ||
                       !OnCornerLine(ag) || (static_cast<unsigned>(slot) + steps_) % kCornerSteps == 0;
    if (fresh) FindCorners(s, ag);
    Steer(ag);
    dtVcopy(motions_[static_cast<std::size_t>(slot)].dvel, ag.dvel);
    if (fresh) ag.cornersStand = CornersStand(ag, dt);
  });
  // Avoidance reads the neighbours' wanted velocities, all written by now.
  ForEachWalking(pool, kMinChunkSearch, [&](Scratch& s, int, CrowdAgent& ag) { PlanVelocity(s, ag); });
  ForEachWalking(pool, kMinChunkLight, [&](Scratch&, int slot, CrowdAgent& ag) {
    const float maxDelta = ag.params.maxAcceleration * dt;
    float dv[3];
    dtVsub(dv, ag.nvel, ag.vel);
    const float ds = dtVlen(dv);
    if (ds > maxDelta) dtVscale(dv, dv, maxDelta / ds);
    dtVadd(ag.vel, ag.vel, dv);
    if (dtVlen(ag.vel) > 0.0001f) dtVmad(ag.npos, ag.npos, ag.vel, dt);
    else dtVset(ag.vel, 0, 0, 0);
    dtVcopy(&pushed_[0][static_cast<std::size_t>(slot) * 3], ag.npos);
  });

  // Overlaps pushed apart a few times over; each push is decided from the positions before it.
  for (int iter = 0; iter < kCollisionIterations; ++iter) {
    const float* from = pushed_[iter % 2].get();
    float* to = pushed_[(iter + 1) % 2].get();
    if (iter + 1 < kCollisionIterations) {
      ForEachWalking(pool, kMinChunkLight, [&](Scratch&, int slot, CrowdAgent&) { SeparationPush(slot, from, to); });
    } else {
      ForEachWalking(pool, kMinChunkSearch, [&](Scratch& s, int slot, CrowdAgent& ag) {
        SeparationPush(slot, from, to);
        dtVcopy(ag.npos, &to[static_cast<std::size_t>(slot) * 3]);
        MoveAlongSurface(s, ag);
      });
    }
  }
}

void Crowd::CheckPathValidity(Scratch& s, CrowdAgent& ag, float dt) {
  ag.targetReplanTime += dt;
  bool replan = false;
  dtPolyRef agentRef = ag.corridor.getFirstPoly();
  float agentPos[3];
  dtVcopy(agentPos, ag.npos);
  if (!RefValid(s, agentRef)) {
    // Standing somewhere no longer on the mesh: move to the nearest point that is.
    float nearest[3];
    dtVcopy(nearest, agentPos);
    agentRef = 0;
    s.query->findNearestPoly(ag.npos, placementHalfExtents_, &filter_, &agentRef, nearest);
    dtVcopy(agentPos, nearest);
    if (agentRef == 0) {
      ag.corridor.reset(0, agentPos);
      ag.partial = false;
      ag.boundary.reset();
      ag.walking = false;
      return;
    }
    // Only the start is mended; the rest of the path helps the new search.
    ag.corridor.fixPathStart(agentRef, agentPos);
    ag.cornersStand = false;
    ag.boundary.reset();
    dtVcopy(ag.npos, agentPos);
    replan = true;
  }
  if (ag.targetState == CrowdTarget::None || ag.targetState == CrowdTarget::Velocity) return;
  if (ag.targetState != CrowdTarget::Failed) {
    const bool targetValid =
        ag.targetChecked && refsStayValid_ ? ag.targetRef != 0 : s.query->isValidPolyRef(ag.targetRef, &filter_);
    ag.targetChecked = true;
    if (!targetValid) {
      float nearest[3];
      dtVcopy(nearest, ag.targetPos);
      ag.targetRef = 0;
      s.query->findNearestPoly(ag.targetPos, placementHalfExtents_, &filter_, &ag.targetRef, nearest);
      dtVcopy(ag.targetPos, nearest);
      replan = true;
    }
    if (ag.targetRef == 0) {
      ag.corridor.reset(agentRef, agentPos);
      ag.partial = false;
      ag.targetState = CrowdTarget::None;
    }
  }
  if (!CorridorValid(s, ag)) replan = true;
  // Near the end of a path that stops short of the target: look again.
  if (ag.targetState == CrowdTarget::Valid && ag.targetReplanTime > kTargetReplanDelay &&
      ag.corridor.getPathCount() < kCheckLookAhead && ag.corridor.getLastPoly() != ag.targetRef)
    replan = true;
  if (replan && ag.targetState != CrowdTarget::None) {
    ag.targetReplan = true;
    ag.targetState = CrowdTarget::Requesting;
  }
}

void Crowd::UpdateMoveRequest(Scratch& s, CrowdAgent& ag) {
  if (ag.targetState != CrowdTarget::Requesting) return;
  const dtPolyRef start = ag.corridor.getFirstPoly();
  int n = 0;
  const dtStatus status =
      s.query->findPath(start, ag.targetRef, ag.npos, ag.targetPos, &filter_, s.path, &n, CrowdAgent::kMaxPath);
  float reqPos[3];
  if (!dtStatusFailed(status) && n > 0) {
    if (s.path[n - 1] != ag.targetRef) {
      // Partial: aim for the point of the last polygon nearest the target.
      if (dtStatusFailed(s.query->closestPointOnPoly(s.path[n - 1], ag.targetPos, reqPos, nullptr))) n = 0;
    } else {
      dtVcopy(reqPos, ag.targetPos);
    }
  } else {
    n = 0;
  }
  if (n == 0) {
    // No path at all: stay where it stands until the next replan.
    dtVcopy(reqPos, ag.npos);
    s.path[0] = start;
    n = 1;
  }
  ag.corridor.setCorridor(reqPos, s.path, n);
  ag.boundary.reset();
  ag.cornersStand = false;
  ag.partial = s.path[n - 1] != ag.targetRef;
  ag.targetReplan = false;
  ag.targetState = CrowdTarget::Valid;
  ag.targetReplanTime = 0;
}

void Crowd::OptimizeTopology(float dt, WorkerPool& pool) {
  // One agent a step, the one that waited longest (ties: the lowest slot). The clocks advance over
  // the threads; the choice is made in slot order from the packed waits.
  topologyWait_.assign(active_.size(), -1.0f);
  pool.ParallelFor(static_cast<int>(active_.size()), kMinChunkLight, [&](int, int begin, int end) {
    for (int i = begin; i < end; ++i) {
      CrowdAgent& ag = agents_[static_cast<std::size_t>(active_[static_cast<std::size_t>(i)])];
      if (!ag.walking || !ag.params.optimizeTopology) continue;
      if (ag.targetState == CrowdTarget::None || ag.targetState == CrowdTarget::Velocity) continue;
      ag.topologyOptTime += dt;
      if (ag.topologyOptTime >= kTopologyOptInterval) topologyWait_[static_cast<std::size_t>(i)] = ag.topologyOptTime;
    }
  });
  std::size_t best = topologyWait_.size();
  for (std::size_t i = 0; i < topologyWait_.size(); ++i)
    if (topologyWait_[i] >= 0.0f && (best == topologyWait_.size() || topologyWait_[i] > topologyWait_[best])) best = i;
  if (best == topologyWait_.size()) return;
  CrowdAgent& ag = agents_[static_cast<std::size_t>(active_[best])];
  ag.corridor.optimizePathTopology(scratch_[0]->query.get(), &filter_);
  ag.topologyOptTime = 0;
  ag.cornersStand = false;
}

void Crowd::FindNeighbours(Scratch& s, int slot) {
  CrowdAgent& ag = agents_[static_cast<std::size_t>(slot)];
  const float range = ag.params.collisionQueryRange;
  // Walls are gathered again only after a quarter of the range walked, or when they went stale.
  // When every polygon passes, walls are stale only when they hold none: emptied (their centre
  // then lies out of reach) or gathered round a position that is not finite, so their polygons
  // need no looking up.
  const float updateThr = range * 0.25f;
  if (Dist2DSqr(ag.npos, ag.boundary.getCenter()) > updateThr * updateThr ||
      (refsStayValid_ ? !dtVisfinite(ag.boundary.getCenter()) : !ag.boundary.isValid(s.query.get(), &filter_)))
    ag.boundary.update(ag.corridor.getFirstPoly(), ag.npos, range, s.query.get(), &filter_);

  const int found = grid_->queryItems(ag.npos[0] - range, ag.npos[2] - range, ag.npos[0] + range, ag.npos[2] + range,
                                      s.ids, kGridQueryIds);
  int n = 0;
  for (int i = 0; i < found; ++i) {
    const int other = s.ids[i];
    if (other == slot) continue;
    const Spot& nei = spots_[static_cast<std::size_t>(other)];
    float diff[3] = {ag.npos[0] - nei.x, ag.npos[1] - nei.y, ag.npos[2] - nei.z};
    if (std::fabs(diff[1]) >= (ag.params.height + nei.height) / 2.0f) continue;
    diff[1] = 0;
    const float distSqr = dtVlenSqr(diff);
    if (distSqr > range * range) continue;
    // Kept nearest first; on a tie the one found first stays ahead.
    int at = n;
    while (at > 0 && distSqr < ag.neighbourDist[at - 1]) --at;
    if (at >= CrowdAgent::kMaxNeighbours) continue;
    const int last = std::min(n, CrowdAgent::kMaxNeighbours - 1);
    for (int k = last; k > at; --k) {
      ag.neighbours[k] = ag.neighbours[k - 1];
      ag.neighbourDist[k] = ag.neighbourDist[k - 1];
    }
    ag.neighbours[at] = other;
    ag.neighbourDist[at] = distSqr;
    n = std::min(n + 1, CrowdAgent::kMaxNeighbours);
  }
  ag.neighbourCount = n;
}

void Crowd::FindCorners(Scratch& s, CrowdAgent& ag) {
  if (ag.targetState == CrowdTarget::None || ag.targetState == CrowdTarget::Velocity) return;
  dtVcopy(ag.cornersFrom, ag.npos);
  ag.cornerCount = ag.corridor.findCorners(ag.cornerVerts, ag.cornerFlags, ag.cornerPolys, CrowdAgent::kMaxCorners,
                                           s.query.get(), &filter_);
  // A later corner in plain sight: cut the corridor short to it.
  if (ag.params.optimizeVisibility && ag.cornerCount > 0) {
    const float* target = &ag.cornerVerts[static_cast<std::size_t>(std::min(1, ag.cornerCount - 1)) * 3];
    ag.corridor.optimizePathVisibility(target, ag.params.pathOptimizationRange, s.query.get(), &filter_);
  }
}

void Crowd::Steer(CrowdAgent& ag) {
  if (ag.targetState == CrowdTarget::None) return;
  float dvel[3] = {0, 0, 0};
  if (ag.targetState == CrowdTarget::Velocity) {
    dtVcopy(dvel, ag.targetPos);
    ag.desiredSpeed = dtVlen(ag.targetPos);
  } else {
    if (ag.cornerCount > 0) {
      const float* p0 = &ag.cornerVerts[0];
      float dir0[3];
      dtVsub(dir0, p0, ag.npos);
      dir0[1] = 0;
      if (ag.params.anticipateTurns) {
        // Lean toward the corner after next, so turns round corners are smooth.
        const float* p1 = &ag.cornerVerts[static_cast<std::size_t>(std::min(1, ag.cornerCount - 1)) * 3];
        float dir1[3];
        dtVsub(dir1, p1, ag.npos);
        dir1[1] = 0;
        const float len0 = dtVlen(dir0);
        const float len1 = dtVlen(dir1);
        if (len1 > 0.001f) dtVscale(dir1, dir1, 1.0f / len1);
        dvel[0] = dir0[0] - dir1[0] * len0 * 0.5f;
        dvel[2] = dir0[2] - dir1[2] * len0 * 0.5f;
      } else {
        dtVcopy(dvel, dir0);
      }
      dtVnormalize(dvel);
    }
    // Slow down over the last two radii of the path.
    const float slowDownRadius = ag.params.radius * 2.0f;
    float toGoal = slowDownRadius;
    if (ag.cornerCount > 0 && (ag.cornerFlags[ag.cornerCount - 1] & DT_STRAIGHTPATH_END) != 0)
      toGoal =
          std::min(std::sqrt(Dist2DSqr(ag.npos, &ag.cornerVerts[static_cast<std::size_t>(ag.cornerCount - 1) * 3])),
                   slowDownRadius);
    const float speedScale = slowDownRadius > 0.0f ? toGoal / slowDownRadius : 0.0f;
    ag.desiredSpeed = ag.params.maxSpeed;
    dtVscale(dvel, dvel, ag.desiredSpeed * speedScale);
  }

  if (ag.params.separation) {
    const float separationDist = ag.params.collisionQueryRange;
    const float invSeparationDist = 1.0f / separationDist;
    float w = 0;
    float disp[3] = {0, 0, 0};
    for (int j = 0; j < ag.neighbourCount; ++j) {
      const Spot& nei = spots_[static_cast<std::size_t>(ag.neighbours[j])];
      float diff[3] = {ag.npos[0] - nei.x, 0.0f, ag.npos[2] - nei.z};
      diff[1] = 0;
      const float distSqr = dtVlenSqr(diff);
      if (distSqr < 0.00001f || distSqr > separationDist * separationDist) continue;
      const float dist = std::sqrt(distSqr);
      const float weight = ag.params.separationWeight * (1.0f - dtSqr(dist * invSeparationDist));
      dtVmad(disp, disp, diff, weight / dist);
      w += 1.0f;
    }
    if (w > 0.0001f) {
      dtVmad(dvel, dvel, disp, 1.0f / w);
      const float speedSqr = dtVlenSqr(dvel);
      const float desiredSqr = dtSqr(ag.desiredSpeed);
      if (speedSqr > desiredSqr) dtVscale(dvel, dvel, desiredSqr / speedSqr);
    }
  }
  dtVcopy(ag.dvel, dvel);
}

void Crowd::PlanVelocity(Scratch& s, CrowdAgent& ag) {
  if (!ag.params.obstacleAvoidance) {
    dtVcopy(ag.nvel, ag.dvel);
    return;
  }
  dtObstacleAvoidanceQuery& q = *s.avoid;
  q.reset();
  for (int j = 0; j < ag.neighbourCount; ++j) {
    const auto other = static_cast<std::size_t>(ag.neighbours[j]);
    const Spot& at = spots_[other];
    const float pos[3] = {at.x, at.y, at.z};
    q.addCircle(pos, radii_[other], motions_[other].vel, motions_[other].dvel);
  }
  for (int j = 0; j < ag.boundary.getSegmentCount(); ++j) {
    const float* seg = ag.boundary.getSegment(j);
    // Only walls facing the agent.
    if (dtTriArea2D(ag.npos, seg, seg + 3) < 0.0f) continue;
    q.addSegment(seg, seg + 3);
  }
  const auto setup = static_cast<std::size_t>(std::clamp(ag.params.avoidanceSetup, 0, kAvoidanceSetups - 1));
  q.sampleVelocityAdaptive(ag.npos, ag.params.radius, ag.desiredSpeed, ag.vel, ag.dvel, ag.nvel, &avoidance_[setup]);
}

void Crowd::SeparationPush(int slot, const float* from, float* to) {
  CrowdAgent& ag = agents_[static_cast<std::size_t>(slot)];
  const float* pos = &from[static_cast<std::size_t>(slot) * 3];
  dtVset(ag.disp, 0, 0, 0);
  float w = 0;
  for (int j = 0; j < ag.neighbourCount; ++j) {
    const int other = ag.neighbours[j];
    float diff[3];
    dtVsub(diff, pos, &from[static_cast<std::size_t>(other) * 3]);
    diff[1] = 0;
    float dist = dtVlenSqr(diff);
    const float reach = ag.params.radius + radii_[static_cast<std::size_t>(other)];
    if (dist > reach * reach) continue;
    dist = std::sqrt(dist);
    float pen = reach - dist;
    if (dist < 0.0001f) {
      // On top of each other: the two pick opposite sides across their wanted velocity.
      if (slot > other) dtVset(diff, -ag.dvel[2], 0, ag.dvel[0]);
      else dtVset(diff, ag.dvel[2], 0, -ag.dvel[0]);
      pen = 0.01f;
    } else {
      pen = (1.0f / dist) * (pen * shares_[static_cast<std::size_t>(other)]) * kCollisionResolveFactor;
    }
    dtVmad(ag.disp, ag.disp, diff, pen);
    w += 1.0f;
  }
  if (w > 0.0001f) dtVscale(ag.disp, ag.disp, 1.0f / w);
  dtVadd(&to[static_cast<std::size_t>(slot) * 3], pos, ag.disp);
}

// The corners a search gave stand while the corner ahead (or the slowing down before the end)
// stays out of the agent's reach for the next few steps and the agent keeps to the line towards
// it (OnCornerLine): walking on towards it turns up no new corner, and the wanted velocity is
// still worked out afresh from where it stands.
bool Crowd::CornersStand(const CrowdAgent& ag, float dt) {
  if (ag.targetState != CrowdTarget::Valid || ag.cornerCount == 0) return false;
  const float reach = ag.params.collisionQueryRange + ag.params.maxSpeed * dt * static_cast<float>(kCornerSteps);
  if (Dist2DSqr(ag.npos, &ag.cornerVerts[0]) <= reach * reach) return false;
  if ((ag.cornerFlags[ag.cornerCount - 1] & DT_STRAIGHTPATH_END) != 0) {
    const float end = reach + ag.params.radius * 2.0f;
    if (Dist2DSqr(ag.npos, &ag.cornerVerts[static_cast<std::size_t>(ag.cornerCount - 1) * 3]) <= end * end)
      return false;
  }
  return true;
}

// Off the line from where the corners were found to the corner ahead, a neighbour's push or a
// swerve may have brought a later corner into sight or hidden this one: a twentieth of the
// agent's radius either side (2 cm for a person) stays clear of both.
bool Crowd::OnCornerLine(const CrowdAgent& ag) {
  const float* c = &ag.cornerVerts[0];
  const float ax = c[0] - ag.cornersFrom[0], az = c[2] - ag.cornersFrom[2];
  const float bx = ag.npos[0] - ag.cornersFrom[0], bz = ag.npos[2] - ag.cornersFrom[2];
  const float cross = ax * bz - az * bx;
  const float tol = ag.params.radius * kCornerLineShare;
  return cross * cross <= tol * tol * (ax * ax + az * az);
}

void Crowd::MoveAlongSurface(Scratch& s, CrowdAgent& ag) {
  ag.corridor.movePosition(ag.npos, s.query.get(), &filter_);
  dtVcopy(ag.npos, ag.corridor.getPos());
  // Without a path the corridor is just the polygon underfoot.
  if (ag.targetState == CrowdTarget::None || ag.targetState == CrowdTarget::Velocity) {
    ag.corridor.reset(ag.corridor.getFirstPoly(), ag.npos);
    ag.partial = false;
  }
}

}  // namespace hr
