#include "engine/nav/NavigationSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <DetourNavMesh.h>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/nav/Crowd.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavAgentRules.h"
#include "engine/nav/WorkerPool.h"
#include "engine/physics/PhysicsSystem.h"

namespace hr {

namespace {

int defaultThreads = 0;  // 0: the machine's cores, at most 8

}  // namespace

NavigationSystem::NavigationSystem() : pool_(std::make_shared<WorkerPool>(DefaultThreads())) {}

NavigationSystem::~NavigationSystem() { Clear(); }

void NavigationSystem::SetDefaultThreads(int threads) { defaultThreads = std::clamp(threads, 0, kMaxThreads); }

int NavigationSystem::DefaultThreads() { return defaultThreads > 0 ? defaultThreads : DefaultWorkerThreads(); }

void NavigationSystem::SetThreads(int threads) {
  threads = std::clamp(threads, 1, kMaxThreads);
  if (threads == pool_->threads()) return;
  pool_ = std::make_shared<WorkerPool>(threads);
  if (lentTo_ != nullptr) lentTo_->UseThreads(pool_);
}

void NavigationSystem::LendThreads() {
  // Systems live as long as the world, so the physics system found once stays.
  if (lentTo_ != nullptr || !World::HasCurrent()) return;
  lentTo_ = World::Current().FindSystem<PhysicsSystem>();
  if (lentTo_ != nullptr) lentTo_->UseThreads(pool_);
}

int NavigationSystem::threads() const { return pool_->threads(); }

void NavigationSystem::ReuseFarCorners(bool reuse) {
  reuseFarCorners_ = reuse;
  if (crowd_) crowd_->ReuseFarCorners(reuse);
}

void NavigationSystem::DropCrowd() {
  CloseHoles();
  for (NavAgent* a : agents_) a->slot_ = -1;
  DropObstacles();
  crowd_.reset();
}

void NavigationSystem::BuildCrowd(int capacity) {
  DropCrowd();
  float maxRadius = 2.0f;
  for (NavAgent* a : agents_) maxRadius = std::max(maxRadius, NavAgentRules::NonNegative(a->radius));
  maxRadius = std::max(maxRadius, WidestObstacle());
  capacity = std::min(capacity, Crowd::kMaxAgents);
  crowd_ = Crowd::Create(capacity, maxRadius, *mesh_->mesh());
  if (!crowd_) {
    Log::Error("navigation: the crowd could not be made");
    return;
  }
  capacity_ = capacity;
  crowd_->ReuseFarCorners(reuseFarCorners_);
  // A light avoidance set-up: big crowds stay cheap and small ones still steer clear.
  dtObstacleAvoidanceParams& p = crowd_->avoidance(CrowdAgentParams::kMediumSetup);
  p.velBias = 0.5f;
  p.adaptiveDivs = 5;
  p.adaptiveRings = 2;
  p.adaptiveDepth = 1;
  // Low: the outer ring of directions alone, which keeps full speed and the way straight ahead.
  dtObstacleAvoidanceParams& low = crowd_->avoidance(CrowdAgentParams::kLowSetup);
  low = p;
  low.adaptiveRings = 1;
  for (NavAgent* a : agents_) AddToCrowd(*a);
  AddObstaclesToCrowd();
}

static_assert(NavigationSystem::kMaxCrowdSlots == Crowd::kMaxAgents);

int NavigationSystem::AddDriven(const Vec3& at, float radius, float height) {
  return crowd_->AddDriven(&at.x, radius, height);
}

void NavigationSystem::Drive(int slot, const Vec3& at, const Vec3& velocity) {
  crowd_->Drive(slot, &at.x, &velocity.x);
}

void NavigationSystem::RemoveSlot(int slot) { crowd_->Remove(slot); }

float NavigationSystem::crowdMaxRadius() const { return crowd_->maxRadius(); }

void NavigationSystem::RemoveFromCrowd(NavAgent& a) {
  if (crowd_ && a.slot_ >= 0) crowd_->Remove(a.slot_);
  a.slot_ = -1;
}

void NavigationSystem::AddToCrowd(NavAgent& a) {
  if (!crowd_ || !mesh_) return;
  const auto at = mesh_->NearestPoint(a.transform().position());
  if (!at) {
    Log::Warning("navigation: '" + a.gameObject().name + "' is nowhere near the mesh; it stays put");
    return;
  }
  int slot = crowd_->Add(&at->x, NavAgentRules::Params(a));
  if (slot < 0) {
    if (capacity_ >= Crowd::kMaxAgents) {
      if (std::exchange(crowdFullLogged_, true)) return;
      Log::Error("navigation: the crowd is full at " + std::to_string(Crowd::kMaxAgents) + " agents; '" +
                 a.gameObject().name + "' and any more stay put");
      return;
    }
    // Full: a crowd twice the size takes everyone again, this agent included.
    List(a);
    BuildCrowd(capacity_ * 2);
    return;
  }
  a.slot_ = slot;
  if (NavAgentRules::Joined(a, *at)) SendTarget(a);
}

void NavigationSystem::SendTarget(NavAgent& a) {
  if (!crowd_ || a.slot_ < 0) return;
  const auto goal = mesh_->NearestPoint(a.destination_);
  if (!goal) return;
  Vec3 onPoly;
  const dtPolyRef ref = mesh_->NearestPoly(*goal, Vec3(0.5f, 1.0f, 0.5f), &onPoly);
  if (ref == 0) return;
  crowd_->RequestMoveTarget(a.slot_, ref, &onPoly.x);
  NavAgentRules::TargetSent(a, onPoly);
}

void NavigationSystem::Move(NavAgent& a, const Vec3& offset) {
  if (!crowd_ || a.slot_ < 0) return;
  const Vec3 from(crowd_->agent(a.slot_).npos[0], crowd_->agent(a.slot_).npos[1], crowd_->agent(a.slot_).npos[2]);
  const Vec3 to = from + offset;
  crowd_->MovePosition(a.slot_, &to.x);
  const CrowdAgent& ag = crowd_->agent(a.slot_);
  const Vec3 now(ag.npos[0], ag.npos[1], ag.npos[2]);
  // The shown body takes the crowd's move from where it stands: a physics nudge since the crowd
  // last wrote it (off a wall, say) is not undone by a shove of a few millimetres.
  NavAgentRules::Moved(a, now - from);
}

void NavigationSystem::SyncParams(NavAgent& a) {
  if (!NavAgentRules::ParamsChanged(a)) return;
  crowd_->SetParams(a.slot_, NavAgentRules::Params(a));
  NavAgentRules::ParamsSent(a);
}

void NavigationSystem::UpdateCrowd(float dt) {
  if (!crowd_ || !(dt > 0.0f)) return;
  CloseHoles();
  // An agent below another object reads that one's transform, which may be an agent's moving,
  // and two agents on one object write the same transform: such scenes keep to one thread.
  // Otherwise each agent's pass writes only its own object, agent and crowd slot, and what needs
  // the mesh query or may re-place an agent waits for a pass in order after.
  bool nested = false;
  for (const NavAgent* a : agents_) nested = nested || a->sharesObject_ || a->transform().parent() != nullptr;
  const int n = static_cast<int>(agents_.size());
  later_.assign(agents_.size(), Later::None);
  auto each = [&](auto&& fn) {
    if (nested) {
      fn(0, 0, n);
    } else {
      pool_->ParallelFor(n, kMinChunkAgents, fn);
    }
  };

  each([&](int, int begin, int end) {
    for (int i = begin; i < end; ++i)
      later_[static_cast<std::size_t>(i)] = Prepare(*agents_[static_cast<std::size_t>(i)]);
  });
  auto anyLeft = [this](Later which) { return std::find(later_.begin(), later_.end(), which) != later_.end(); };
  if (anyLeft(Later::Place) || anyLeft(Later::Send)) {
    // Copy: re-placing an agent may rebuild the crowd.
    const std::vector<NavAgent*> agents = agents_;
    const std::vector<Later> later = later_;
    for (std::size_t i = 0; i < agents.size(); ++i) Settle(*agents[i], later[i]);
  }

  DriveObstacles(dt);
  crowd_->Update(dt, *pool_);

  later_.assign(agents_.size(), Later::None);
  each([&](int, int begin, int end) {
    for (int i = begin; i < end; ++i)
      later_[static_cast<std::size_t>(i)] = Follow(*agents_[static_cast<std::size_t>(i)], dt);
  });
  if (!anyLeft(Later::Place)) return;
  const std::vector<NavAgent*> moved = agents_;
  const std::vector<Later> arrive = later_;
  for (std::size_t i = 0; i < moved.size(); ++i)
    if (arrive[i] == Later::Place) Land(*moved[i]);
}

void NavigationSystem::Halt(NavAgent& a) {
  if (crowd_->agent(a.slot_).targetState != CrowdTarget::None) crowd_->ResetMoveTarget(a.slot_);
  crowd_->Halt(a.slot_);
}

void NavigationSystem::Steer(NavAgent& a, const Vec3& velocity) { crowd_->RequestMoveVelocity(a.slot_, &velocity.x); }

NavWalked NavigationSystem::Walked(const NavAgent& a) const {
  const CrowdAgent& ag = crowd_->agent(a.slot_);
  return {Vec3(ag.npos[0], ag.npos[1], ag.npos[2]),
          Vec3(ag.vel[0], ag.vel[1], ag.vel[2]),
          ag.targetState == CrowdTarget::Valid,
          ag.cornerCount,
          ag.cornerVerts,
          ag.cornerFlags};
}

}  // namespace hr
