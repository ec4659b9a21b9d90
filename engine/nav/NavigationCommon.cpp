// The navigation system's work that does not depend on which crowd runs underneath, built into
// the desktop and the browser builds alike: what the bake reads, queries on the mesh, the crowd's
// clock, the agent list and the passes around a crowd step. NavigationSystem.cpp drives Detour's
// crowd, web/NavigationWeb.cpp the browser's.
#include <algorithm>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavAgentRules.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/time/Time.h"

namespace hr {

namespace {

bool OnABody(const GameObject& g) {
  for (const Transform* t = &g.transform(); t != nullptr; t = t->parent())
    for (Rigidbody* rb : t->gameObject().GetComponents<Rigidbody>())
      if (rb->isActiveAndEnabled()) return true;
  return false;
}

}  // namespace

void NavigationSystem::OnSceneUnloading(Scene&) { Clear(); }

void NavigationSystem::Clear() {
  DropCrowd();
  capacity_ = 0;
  mesh_.reset();
}

bool NavigationSystem::Bake(const NavBakeSettings& settings) {
  std::vector<NavSource> sources;
  for (Collider* c : FindObjectsOfType<Collider>()) {
    if (!c->isActiveAndEnabled() || c->isTrigger || c->navRole == NavRole::Ignore || OnABody(c->gameObject())) continue;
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
  // The crowd borrows the mesh, so it goes first.
  DropCrowd();
  mesh_ = std::move(mesh);
  BuildCrowd(std::max(64, SlotsWanted() * 2));
  Log::Info("navigation: baked " + std::to_string(mesh_->polygonCount()) + " polygons from " +
            std::to_string(sources.size()) + " colliders");
  return true;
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

void NavigationSystem::Join(NavAgent& a) {
  a.sharesObject_ = false;
  for (const NavAgent* other : a.gameObject().GetComponents<NavAgent>())
    if (other != &a && other->isActiveAndEnabled()) a.sharesObject_ = true;
  List(a);
  if (crowd_ && a.slot_ < 0) AddToCrowd(a);
}

void NavigationSystem::Leave(NavAgent& a) {
  RemoveFromCrowd(a);
  a.velocity_ = Vec3(0.0f);
  Unlist(a);
}

void NavigationSystem::List(NavAgent& a) {
  if (a.listed_ >= 0) return;
  a.listed_ = static_cast<int>(agents_.size());
  agents_.push_back(&a);
}

void NavigationSystem::Unlist(NavAgent& a) {
  if (a.listed_ < 0) return;
  agents_[static_cast<std::size_t>(a.listed_)] = nullptr;
  a.listed_ = -1;
  ++holes_;
  // Holes never outnumber the agents, even when nothing walks the list for a while.
  if (holes_ * 2 > agents_.size()) CloseHoles();
}

void NavigationSystem::CloseHoles() {
  if (holes_ == 0) return;
  std::erase(agents_, nullptr);
  for (std::size_t i = 0; i < agents_.size(); ++i) agents_[i]->listed_ = static_cast<int>(i);
  holes_ = 0;
}

void NavigationSystem::Place(NavAgent& a, const Vec3& position) {
  if (!crowd_ || a.slot_ < 0) return;
  RemoveFromCrowd(a);
  a.transform().SetPosition(position);
  AddToCrowd(a);
}

NavigationSystem::Later NavigationSystem::Prepare(NavAgent& a) {
  if (a.slot_ < 0) return Later::None;
  if (NavAgentRules::PlacedByHand(a)) return Later::Place;
  SyncParams(a);
  if (a.stopped_) {
    Hold(a);
    return Later::None;
  }
  return NavAgentRules::WantsTarget(a) ? Later::Send : Later::None;
}

NavigationSystem::Later NavigationSystem::Follow(NavAgent& a, float dt) {
  if (a.slot_ < 0) return Later::None;
  const NavStep step = NavAgentRules::Follow(a, Walked(a), dt);
  if (step.next == NavNext::PlaceAtGoal) return Later::Place;
  if (step.next == NavNext::Halt) {
    Arrive(a);
  } else if (step.next == NavNext::Steer) {
    Steer(a, step.velocity);
  }
  return Later::None;
}

void NavigationSystem::Hold(NavAgent& a) {
  Halt(a);
  NavAgentRules::Held(a);
}

void NavigationSystem::Arrive(NavAgent& a) {
  Halt(a);
  NavAgentRules::Arrived(a);
}

void NavigationSystem::Settle(NavAgent& a, Later later) {
  if (later == Later::Place) {
    Place(a, a.transform().position());
    if (a.slot_ >= 0 && Prepare(a) == Later::Send) SendTarget(a);
  } else if (later == Later::Send && a.slot_ >= 0) {
    SendTarget(a);
  }
}

void NavigationSystem::Land(NavAgent& a) {
  Place(a, a.destination_);
  a.remaining_ = 0.0f;
  if (a.slot_ >= 0) Arrive(a);
}

}  // namespace hr
