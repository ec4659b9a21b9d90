/*
 * Keeps an agent's walking state and turns calls on it into requests to the world's
 * NavigationSystem. Each request needs a system and a slot_ of 0 or more; without them only the
 * agent's own flags and transform change. The flags are shared with NavAgentRules: a destination
 * with targetSent_ and arrived_ both false is one still waiting to be sent. Fields and Operations
 * offer the same state by name, with setters that go through the methods here.
 */
#include "engine/nav/NavAgent.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/nav/NavigationSystem.h"

namespace hr {

NavAgent::~NavAgent() = default;

void NavAgent::OnEnable() { World::Current().GetSystem<NavigationSystem>().Join(*this); }

void NavAgent::OnDisable() {
  if (NavigationSystem* n = NavigationSystem::OfCurrentWorld()) n->Leave(*this);
}

void NavAgent::OnDestroy() {
  if (NavigationSystem* n = NavigationSystem::OfCurrentWorld()) n->Leave(*this);
}

bool NavAgent::SetDestination(const Vec3& target) {
  // Checked before any state changes, so the old destination stands. A NaN distance would fail
  // every arrival test in NavAgentRules::Follow.
  if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z)) {
    Log::Error("navigation: '" + gameObject().name + "' was sent to a point that is not finite; ignored");
    return false;
  }
  destination_ = target;
  hasDestination_ = true;
  arrived_ = false;
  targetSent_ = false;
  finalApproach_ = false;
  // Until the crowd's next step measures the path, the straight line is the best guess.
  remaining_ = glm::length(destination_ - transform().position());
  NavigationSystem* nav = NavigationSystem::OfCurrentWorld();
  // False here still keeps the destination: NavAgentRules::Joined asks for it to be sent once the
  // agent joins, unless it is stopped.
  if (nav == nullptr || slot_ < 0) return false;
  if (!stopped_) nav->SendTarget(*this);
  // Measured again because NavAgentRules::TargetSent overwrites destination_ with the point
  // snapped onto the mesh: a target 10 units off that snaps to 8 leaves 8.
  remaining_ = glm::length(destination_ - transform().position());
  return true;
}

void NavAgent::SetStopped(bool stopped) {
  // Without this, releasing an agent already walking would clear targetSent_ and have its target
  // sent again.
  if (stopped_ == stopped) return;
  stopped_ = stopped;
  // Released: walk on to the destination it kept.
  if (!stopped_) {
    targetSent_ = false;
    finalApproach_ = false;
  }
}

void NavAgent::Warp(const Vec3& position) {
  if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) return;
  transform().SetPosition(position);
  // The system is told outright, since PlacedByHand only notices moves of more than half a unit
  // and the crowd's position would override a shorter warp.
  if (NavigationSystem* nav = NavigationSystem::OfCurrentWorld(); nav && slot_ >= 0) nav->Place(*this, position);
}

void NavAgent::Move(const Vec3& offset) {
  if (!std::isfinite(offset.x) || !std::isfinite(offset.y) || !std::isfinite(offset.z)) return;
  NavigationSystem* nav = NavigationSystem::OfCurrentWorld();
  if (nav == nullptr || slot_ < 0) {
    transform().SetPosition(transform().position() + offset);
    return;
  }
  // NavAgentRules::Moved shifts the transform and written_ together, so a shove of 0.6 is not
  // mistaken for a placement by hand.
  nav->Move(*this, offset);
}

void NavAgent::ResetPath() {
  // destination_ keeps its old value, so it means something only while hasDestination_ is true.
  hasDestination_ = false;
  arrived_ = false;
  targetSent_ = false;
  remaining_ = 0;
  if (NavigationSystem* nav = NavigationSystem::OfCurrentWorld(); nav && slot_ >= 0)
    nav->Place(*this, transform().position());
}

const char* NavAvoidanceName(NavAvoidance avoidance) {
  switch (avoidance) {
    case NavAvoidance::None: return "none";
    case NavAvoidance::Low: return "low";
    case NavAvoidance::Medium: return "medium";
  }
  return "medium";
}

void NavAgent::Fields(FieldList& f) {
  Component::Fields(f);
  f.Add("speed", speed);
  f.Add("acceleration", acceleration);
  f.Add("angularSpeed", angularSpeed);
  f.Add("stoppingDistance", stoppingDistance);
  f.Add("radius", radius);
  f.Add("height", height);
  f.AddComputed(
      "avoidance", [this] { return Json(NavAvoidanceName(avoidance)); },
      [this](const Json& j, std::string& err) {
        for (NavAvoidance a : {NavAvoidance::None, NavAvoidance::Low, NavAvoidance::Medium}) {
          // The type is tested first so that a number or null is refused with the message below,
          // not converted.
          if (j.is_string() && j.get<std::string>() == NavAvoidanceName(a)) {
            avoidance = a;
            return true;
          }
        }
        err = "expected \"none\", \"low\" or \"medium\"";
        return false;
      });
  f.AddComputed(
      "isStopped", [this] { return Json(stopped_); },
      [this](const Json& j, std::string& err) {
        bool v = false;
        if (!FieldTraits<bool>::Set(v, j, err)) return false;
        SetStopped(v);
        return true;
      });
  f.AddComputed(
      "destination", [this] { return FieldTraits<Vec3>::Get(destination_); },
      [this](const Json& j, std::string& err) {
        Vec3 v;
        if (!FieldTraits<Vec3>::Set(v, j, err)) return false;
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
          err = "expected finite numbers";
          return false;
        }
        // The result is dropped because false can just mean the agent is not in the crowd yet,
        // with the destination kept.
        SetDestination(v);
        return true;
      });
  f.AddComputed("velocity", [this] { return FieldTraits<Vec3>::Get(velocity_); });
  f.AddComputed("remainingDistance", [this] { return Json(remaining_); });
  f.AddComputed("hasPath", [this] { return Json(hasDestination_); });
  f.AddComputed("isOnNavMesh", [this] { return Json(slot_ >= 0); });
}

void NavAgent::Operations(OpList& ops) {
  ops.Add("SetDestination", [this](Vec3 target) { return SetDestination(target); });
  ops.Add("ResetPath", [this] { ResetPath(); });
  ops.Add("Warp", [this](Vec3 p) { Warp(p); }).Add("Move", [this](Vec3 offset) { Move(offset); });
}

}  // namespace hr
