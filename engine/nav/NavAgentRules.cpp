#include "engine/nav/NavAgentRules.h"

#include <algorithm>
#include <cmath>

#include <DetourNavMesh.h>

#include "engine/nav/NavAgent.h"

namespace hr {

namespace {

// A transform moved further than this since the crowd last wrote it was placed by hand, and the
// agent is re-placed there; smaller moves are physics nudges (push-out from a wall or the ground)
// that the crowd's own position overrides, so a walk is not restarted every step.
constexpr float kTeleportDistance = 0.5f;

bool AllFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// std::fmod(x, 360) without the library call for the angles a turn meets, every agent every
// step: x - 360 is exact for x in [360, 720), and fmod's result there is just that.
float Mod360(float x) {
  if (x >= 0.0f && x < 360.0f) return x;
  if (x >= 360.0f && x < 720.0f) return x - 360.0f;
  if (x > -360.0f && x < 0.0f) return x;
  return std::fmod(x, 360.0f);
}

}  // namespace

float NavAgentRules::NonNegative(float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; }

float NavAgentRules::Turn(float from, float to, float step) {
  const float d = Mod360(to - from + 540.0f) - 180.0f;
  const float r = Mod360(from + std::clamp(d, -step, step));
  return r < 0.0f ? r + 360.0f : r;
}

CrowdAgentParams NavAgentRules::Params(const NavAgent& a) {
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
  p.avoidanceSetup = a.avoidance == NavAvoidance::Low ? CrowdAgentParams::kLowSetup : CrowdAgentParams::kMediumSetup;
  return p;
}

bool NavAgentRules::ParamsChanged(const NavAgent& a) {
  return a.speed != a.sentSpeed_ || a.acceleration != a.sentAccel_ || a.radius != a.sentRadius_ ||
         a.height != a.sentHeight_ || a.avoidance != a.sentAvoidance_;
}

void NavAgentRules::ParamsSent(NavAgent& a) {
  a.sentSpeed_ = a.speed;
  a.sentAccel_ = a.acceleration;
  a.sentRadius_ = a.radius;
  a.sentHeight_ = a.height;
  a.sentAvoidance_ = a.avoidance;
}

bool NavAgentRules::PlacedByHand(const NavAgent& a) {
  const Vec3 now = a.transform().position();
  const Vec3 moved = now - a.written_;
  return AllFinite(now) &&
         (glm::length(Vec2(moved.x, moved.z)) > kTeleportDistance || std::abs(moved.y) > kTeleportDistance);
}

bool NavAgentRules::WantsTarget(const NavAgent& a) { return a.hasDestination_ && !a.targetSent_ && !a.arrived_; }

bool NavAgentRules::Joined(NavAgent& a, const Vec3& at) {
  ParamsSent(a);
  a.transform().SetPosition(at);
  a.written_ = at;
  a.velocity_ = Vec3(0.0f);
  a.targetSent_ = false;
  a.finalApproach_ = false;
  return a.hasDestination_ && !a.stopped_ && !a.arrived_;
}

void NavAgentRules::TargetSent(NavAgent& a, const Vec3& goal) {
  a.destination_ = goal;
  a.targetSent_ = true;
  a.arrived_ = false;
  a.finalApproach_ = false;
}

void NavAgentRules::Held(NavAgent& a) {
  a.targetSent_ = false;
  a.finalApproach_ = false;
}

void NavAgentRules::Arrived(NavAgent& a) {
  a.targetSent_ = false;
  a.finalApproach_ = false;
  a.arrived_ = true;
  a.velocity_ = Vec3(0.0f);
}

void NavAgentRules::Moved(NavAgent& a, const Vec3& by) {
  if (!AllFinite(by)) return;
  a.transform().SetPosition(a.transform().position() + by);
  a.written_ += by;
}

NavStep NavAgentRules::Follow(NavAgent& a, const NavWalked& w, float dt) {
  const Vec3 pos = w.position;
  a.transform().SetPosition(pos);
  a.written_ = pos;
  a.velocity_ = a.stopped_ || a.arrived_ ? Vec3(0.0f) : w.velocity;

  NavStep step;
  if (a.hasDestination_ && !a.arrived_ && (a.targetSent_ || a.finalApproach_)) {
    float d = 0.0f;
    bool straight = a.finalApproach_;
    if (!a.finalApproach_ && w.pathValid && w.cornerCount > 0) {
      Vec3 prev = pos;
      bool reachesEnd = false;
      for (int i = 0; i < w.cornerCount; ++i) {
        const float* corner = &w.corners[static_cast<std::size_t>(i) * 3];
        const Vec3 c(corner[0], corner[1], corner[2]);
        d += glm::length(c - prev);
        prev = c;
        reachesEnd = (w.cornerFlags[i] & DT_STRAIGHTPATH_END) != 0;
      }
      if (!reachesEnd) d += glm::length(a.destination_ - prev);
      straight = reachesEnd && w.cornerCount == 1;
    } else {
      d = glm::length(a.destination_ - pos);
    }
    a.remaining_ = d;
    const float speed = NonNegative(a.speed);
    // On the last straight stretch a step of this frame's length reaches the goal: arrive
    // there rather than overshoot and turn back.
    const float reach = a.finalApproach_ ? speed * dt : 0.0f;
    if (d <= std::max(NonNegative(a.stoppingDistance), 0.01f) + reach) {
      if (reach > 0.0f && NonNegative(a.stoppingDistance) == 0.0f && d > 0.0f) return {NavNext::PlaceAtGoal, {}};
      Arrived(a);
      step.next = NavNext::Halt;
    } else if (straight && d < 2.0f * NonNegative(a.radius) + speed * dt * 2.0f) {
      // Detour slows agents down over the last two radii; walk the last stretch at full speed.
      a.finalApproach_ = true;
      const float want = std::min(speed, (d - NonNegative(a.stoppingDistance)) / dt);
      step = {NavNext::Steer, (a.destination_ - pos) / d * std::max(0.0f, want)};
    }
  } else if (!a.hasDestination_) {
    a.remaining_ = 0.0f;
  }

  const Vec2 flat(a.velocity_.x, a.velocity_.z);
  if (glm::length(flat) > 0.05f) {
    const float want = glm::degrees(std::atan2(flat.x, flat.y));
    Transform& t = a.transform();
    const float from = t.rotation() == a.turnedTo_ ? a.yaw_ : t.eulerAngles().y;
    const float yaw = Turn(from, want, NonNegative(a.angularSpeed) * dt);
    // Most steps face the way the last one did (a straight walk's heading keeps its bits): the
    // rotation written then is the one this would write, unless a parent turns it.
    const bool asWritten =
        t.parent() == nullptr && t.localRotation == a.turnedTo_ && a.turnedTo_ != Quat(0.0f, 0.0f, 0.0f, 0.0f);
    if (yaw != a.yaw_ || !asWritten) {
      t.SetRotation(glm::angleAxis(glm::radians(yaw), Vec3(0, 1, 0)));
      a.turnedTo_ = t.rotation();
      a.yaw_ = yaw;
    }
  }
  return step;
}

}  // namespace hr
