#include "engine/nav/NavigationSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <DetourNavMesh.h>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/nav/Crowd.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/WorkerPool.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/time/Time.h"

namespace hr {

namespace {

// A transform moved further than this since the crowd last wrote it was placed by hand, and the
// agent is re-placed there; smaller moves are physics nudges (push-out from a wall or the ground)
// that the crowd's own position overrides, so a walk is not restarted every step.
constexpr float kTeleportDistance = 0.5f;

bool HasBody(const GameObject& g) {
  for (const Transform* t = &g.transform(); t != nullptr; t = t->parent())
    for (Rigidbody* rb : t->gameObject().GetComponents<Rigidbody>())
      if (rb->isActiveAndEnabled()) return true;
  return false;
}

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float NonNegative(float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; }

// Turns a toward b by at most step degrees, the short way round.
float TurnToward(float a, float b, float step) {
  float d = std::fmod(b - a + 540.0f, 360.0f) - 180.0f;
  return a + std::clamp(d, -step, step);
}

float Wrap360(float deg) {
  const float r = std::fmod(deg, 360.0f);
  return r < 0.0f ? r + 360.0f : r;
}

// The crowd's avoidance set-ups NavAvoidance picks from.
constexpr int kMediumSetup = 0;
constexpr int kLowSetup = 1;

CrowdAgentParams ParamsOf(const NavAgent& a) {
  CrowdAgentParams p;
  p.radius = NonNegative(a.radius);
  p.height = std::max(0.01f, NonNegative(a.height));
  p.maxAcceleration = NonNegative(a.acceleration);
  p.maxSpeed = NonNegative(a.speed);
  // A radius of 0 still looks a little way round for neighbours.
  p.collisionQueryRange = std::max(p.radius * 5.0f, 0.01f);
  p.pathOptimizationRange = p.radius * 30.0f;
  p.separationWeight = 2.0f;
  p.obstacleAvoidance = a.avoidance != NavAvoidance::None;
  p.avoidanceSetup = a.avoidance == NavAvoidance::Low ? kLowSetup : kMediumSetup;
  return p;
}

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

void NavigationSystem::Clear() {
  for (NavAgent* a : agents_) a->slot_ = -1;
  crowd_.reset();
  capacity_ = 0;
  mesh_.reset();
}

void NavigationSystem::OnSceneUnloading(Scene&) { Clear(); }

bool NavigationSystem::Bake(const NavBakeSettings& settings) {
  std::vector<NavSource> sources;
  for (Collider* c : FindObjectsOfType<Collider>()) {
    if (!c->isActiveAndEnabled() || c->isTrigger || c->navRole == NavRole::Ignore || HasBody(c->gameObject())) continue;
    const WorldShape w = c->ComputeWorldShape();
    if (!w.valid) continue;
    sources.push_back({w, IsNavObstacle(*c, w)});
  }
  return Bake(sources, settings);
}

bool NavigationSystem::Bake(const std::vector<NavSource>& sources, const NavBakeSettings& settings) {
  std::string error;
  auto mesh = NavMesh::Bake(sources, settings, error);
  if (!mesh) {
    Log::Error(error + (mesh_ ? "; keeping the previous mesh" : "; agents wait for a mesh"));
    return false;
  }
  for (NavAgent* a : agents_) a->slot_ = -1;
  crowd_.reset();
  mesh_ = std::move(mesh);
  BuildCrowd(std::max<int>(64, static_cast<int>(agents_.size()) * 2));
  Log::Info("navigation: baked " + std::to_string(mesh_->polygonCount()) + " polygons from " +
            std::to_string(sources.size()) + " colliders");
  return true;
}

void NavigationSystem::BuildCrowd(int capacity) {
  for (NavAgent* a : agents_) a->slot_ = -1;
  crowd_.reset();
  float maxRadius = 2.0f;
  for (NavAgent* a : agents_) maxRadius = std::max(maxRadius, NonNegative(a->radius));
  capacity = std::min(capacity, Crowd::kMaxAgents);
  crowd_ = Crowd::Create(capacity, maxRadius, *mesh_->mesh());
  if (!crowd_) {
    Log::Error("navigation: the crowd could not be made");
    return;
  }
  capacity_ = capacity;
  // A light avoidance set-up: big crowds stay cheap and small ones still steer clear.
  dtObstacleAvoidanceParams& p = crowd_->avoidance(kMediumSetup);
  p.velBias = 0.5f;
  p.adaptiveDivs = 5;
  p.adaptiveRings = 2;
  p.adaptiveDepth = 1;
  // Low: the outer ring of directions alone, which keeps full speed and the way straight ahead.
  dtObstacleAvoidanceParams& low = crowd_->avoidance(kLowSetup);
  low = p;
  low.adaptiveRings = 1;
  for (NavAgent* a : agents_) AddToCrowd(*a);
}

void NavigationSystem::Join(NavAgent& a) {
  a.sharesObject_ = false;
  for (const NavAgent* other : a.gameObject().GetComponents<NavAgent>())
    if (other != &a && other->isActiveAndEnabled()) a.sharesObject_ = true;
  if (std::find(agents_.begin(), agents_.end(), &a) == agents_.end()) agents_.push_back(&a);
  if (crowd_ && a.slot_ < 0) AddToCrowd(a);
}

void NavigationSystem::Leave(NavAgent& a) {
  if (crowd_ && a.slot_ >= 0) crowd_->Remove(a.slot_);
  a.slot_ = -1;
  a.velocity_ = Vec3(0.0f);
  std::erase(agents_, &a);
}

void NavigationSystem::AddToCrowd(NavAgent& a) {
  if (!crowd_ || !mesh_) return;
  const auto at = mesh_->NearestPoint(a.transform().position());
  if (!at) {
    Log::Warning("navigation: '" + a.gameObject().name + "' is nowhere near the mesh; it stays put");
    return;
  }
  int slot = crowd_->Add(&at->x, ParamsOf(a));
  if (slot < 0) {
    if (capacity_ >= Crowd::kMaxAgents) {
      if (std::exchange(crowdFullLogged_, true)) return;
      Log::Error("navigation: the crowd is full at " + std::to_string(Crowd::kMaxAgents) + " agents; '" +
                 a.gameObject().name + "' and any more stay put");
      return;
    }
    // Full: a crowd twice the size takes everyone again, this agent included.
    if (std::find(agents_.begin(), agents_.end(), &a) == agents_.end()) agents_.push_back(&a);
    BuildCrowd(capacity_ * 2);
    return;
  }
  a.slot_ = slot;
  a.sentSpeed_ = a.speed;
  a.sentAccel_ = a.acceleration;
  a.sentRadius_ = a.radius;
  a.sentHeight_ = a.height;
  a.sentAvoidance_ = a.avoidance;
  a.transform().SetPosition(*at);
  a.written_ = *at;
  a.velocity_ = Vec3(0.0f);
  a.targetSent_ = false;
  a.finalApproach_ = false;
  if (a.hasDestination_ && !a.stopped_ && !a.arrived_) SendTarget(a);
}

void NavigationSystem::SendTarget(NavAgent& a) {
  if (!crowd_ || a.slot_ < 0) return;
  const auto goal = mesh_->NearestPoint(a.destination_);
  if (!goal) return;
  Vec3 onPoly;
  const dtPolyRef ref = mesh_->NearestPoly(*goal, Vec3(0.5f, 1.0f, 0.5f), &onPoly);
  if (ref == 0) return;
  a.destination_ = onPoly;
  crowd_->RequestMoveTarget(a.slot_, ref, &onPoly.x);
  a.targetSent_ = true;
  a.arrived_ = false;
  a.finalApproach_ = false;
}

void NavigationSystem::Place(NavAgent& a, const Vec3& position) {
  if (!crowd_ || a.slot_ < 0) return;
  crowd_->Remove(a.slot_);
  a.slot_ = -1;
  a.transform().SetPosition(position);
  AddToCrowd(a);
}

void NavigationSystem::Move(NavAgent& a, const Vec3& offset) {
  if (!crowd_ || a.slot_ < 0) return;
  const Vec3 from(crowd_->agent(a.slot_).npos[0], crowd_->agent(a.slot_).npos[1], crowd_->agent(a.slot_).npos[2]);
  const Vec3 to = from + offset;
  crowd_->MovePosition(a.slot_, &to.x);
  const CrowdAgent& ag = crowd_->agent(a.slot_);
  const Vec3 now(ag.npos[0], ag.npos[1], ag.npos[2]);
  a.transform().SetPosition(now);
  a.written_ = now;
}

void NavigationSystem::SyncParams(NavAgent& a) {
  if (a.speed == a.sentSpeed_ && a.acceleration == a.sentAccel_ && a.radius == a.sentRadius_ &&
      a.height == a.sentHeight_ && a.avoidance == a.sentAvoidance_)
    return;
  crowd_->SetParams(a.slot_, ParamsOf(a));
  a.sentSpeed_ = a.speed;
  a.sentAccel_ = a.acceleration;
  a.sentRadius_ = a.radius;
  a.sentHeight_ = a.height;
  a.sentAvoidance_ = a.avoidance;
}

std::optional<Vec3> NavigationSystem::SamplePosition(const Vec3& p) const {
  return mesh_ ? mesh_->NearestPoint(p) : std::nullopt;
}

std::vector<Vec3> NavigationSystem::CalculatePath(const Vec3& from, const Vec3& to) const {
  return mesh_ ? mesh_->FindPath(from, to) : std::vector<Vec3>{};
}

void NavigationSystem::PostUpdate() {
  LendThreads();
  if (!(Time::deltaTime > 0.0f)) return;
  // The crowd steps at the physics rate, not every frame: at 300 frames a second its avoidance
  // would otherwise cost six times as much for motion nobody can tell apart.
  pending_ += Time::deltaTime;
  if (pending_ + 1e-6f < kCrowdStep) return;
  const float dt = pending_;
  pending_ = 0;
  UpdateCrowd(dt);
}

void NavigationSystem::UpdateCrowd(float dt) {
  if (!crowd_ || !(dt > 0.0f)) return;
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
  // Copy: re-placing an agent may rebuild the crowd.
  const std::vector<NavAgent*> agents = agents_;
  const std::vector<Later> later = later_;
  for (std::size_t i = 0; i < agents.size(); ++i) {
    NavAgent& a = *agents[i];
    if (later[i] == Later::Place) {
      Place(a, a.transform().position());
      if (a.slot_ >= 0 && Prepare(a) == Later::Send) SendTarget(a);
    } else if (later[i] == Later::Send && a.slot_ >= 0) {
      SendTarget(a);
    }
  }

  crowd_->Update(dt, *pool_);

  later_.assign(agents_.size(), Later::None);
  each([&](int, int begin, int end) {
    for (int i = begin; i < end; ++i)
      later_[static_cast<std::size_t>(i)] = Follow(*agents_[static_cast<std::size_t>(i)], dt);
  });
  const std::vector<NavAgent*> moved = agents_;
  const std::vector<Later> arrive = later_;
  for (std::size_t i = 0; i < moved.size(); ++i) {
    if (arrive[i] != Later::Place) continue;
    NavAgent& a = *moved[i];
    Place(a, a.destination_);
    a.remaining_ = 0.0f;
    if (a.slot_ < 0) continue;
    Arrive(a);
  }
}

NavigationSystem::Later NavigationSystem::Prepare(NavAgent& a) {
  if (a.slot_ < 0) return Later::None;
  const Vec3 now = a.transform().position();
  const Vec3 moved = now - a.written_;
  if (Finite(now) && (glm::length(Vec2(moved.x, moved.z)) > kTeleportDistance || std::abs(moved.y) > kTeleportDistance))
    return Later::Place;
  SyncParams(a);
  if (a.stopped_) {
    if (crowd_->agent(a.slot_).targetState != CrowdTarget::None) crowd_->ResetMoveTarget(a.slot_);
    crowd_->Halt(a.slot_);
    a.targetSent_ = false;
    a.finalApproach_ = false;
  } else if (a.hasDestination_ && !a.targetSent_ && !a.arrived_) {
    return Later::Send;
  }
  return Later::None;
}

void NavigationSystem::Arrive(NavAgent& a) {
  // At the goal, or as near as it was asked to come: hold there, keeping the destination.
  crowd_->ResetMoveTarget(a.slot_);
  crowd_->Halt(a.slot_);
  a.targetSent_ = false;
  a.finalApproach_ = false;
  a.arrived_ = true;
  a.velocity_ = Vec3(0.0f);
}

NavigationSystem::Later NavigationSystem::Follow(NavAgent& a, float dt) {
  if (a.slot_ < 0) return Later::None;
  const CrowdAgent* ag = &crowd_->agent(a.slot_);
  const Vec3 pos(ag->npos[0], ag->npos[1], ag->npos[2]);
  a.transform().SetPosition(pos);
  a.written_ = pos;
  a.velocity_ = a.stopped_ || a.arrived_ ? Vec3(0.0f) : Vec3(ag->vel[0], ag->vel[1], ag->vel[2]);

  if (a.hasDestination_ && !a.arrived_ && (a.targetSent_ || a.finalApproach_)) {
    float d = 0.0f;
    bool straight = a.finalApproach_;
    if (!a.finalApproach_ && ag->targetState == CrowdTarget::Valid && ag->cornerCount > 0) {
      Vec3 prev = pos;
      bool reachesEnd = false;
      for (int i = 0; i < ag->cornerCount; ++i) {
        const float* corner = &ag->cornerVerts[static_cast<std::size_t>(i) * 3];
        const Vec3 c(corner[0], corner[1], corner[2]);
        d += glm::length(c - prev);
        prev = c;
        reachesEnd = (ag->cornerFlags[i] & DT_STRAIGHTPATH_END) != 0;
      }
      if (!reachesEnd) d += glm::length(a.destination_ - prev);
      straight = reachesEnd && ag->cornerCount == 1;
    } else {
      d = glm::length(a.destination_ - pos);
    }
    a.remaining_ = d;
    const float speed = NonNegative(a.speed);
    // On the last straight stretch a step of this frame's length reaches the goal: arrive
    // there rather than overshoot and turn back.
    const float reach = a.finalApproach_ ? speed * dt : 0.0f;
    if (d <= std::max(NonNegative(a.stoppingDistance), 0.01f) + reach) {
      if (reach > 0.0f && NonNegative(a.stoppingDistance) == 0.0f && d > 0.0f) return Later::Place;
      Arrive(a);
    } else if (straight && d < 2.0f * NonNegative(a.radius) + speed * dt * 2.0f) {
      // Detour slows agents down over the last two radii; walk the last stretch at full speed.
      a.finalApproach_ = true;
      const float want = std::min(speed, (d - NonNegative(a.stoppingDistance)) / dt);
      const Vec3 v = (a.destination_ - pos) / d * std::max(0.0f, want);
      crowd_->RequestMoveVelocity(a.slot_, &v.x);
    }
  } else if (!a.hasDestination_) {
    a.remaining_ = 0.0f;
  }

  const Vec2 flat(a.velocity_.x, a.velocity_.z);
  if (glm::length(flat) > 0.05f) {
    const float want = glm::degrees(std::atan2(flat.x, flat.y));
    Transform& t = a.transform();
    const float from = t.rotation() == a.turnedTo_ ? a.yaw_ : t.eulerAngles().y;
    const float yaw = Wrap360(TurnToward(from, want, NonNegative(a.angularSpeed) * dt));
    t.SetRotation(glm::angleAxis(glm::radians(yaw), Vec3(0, 1, 0)));
    a.turnedTo_ = t.rotation();
    a.yaw_ = yaw;
  }
  return Later::None;
}

}  // namespace hr
