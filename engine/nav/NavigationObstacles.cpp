// The navigation system's obstacles, built into the desktop and the browser builds alike: each
// circle of a NavObstacle is an agent its crowd never moves, put where the obstacle stands before
// every step with the velocity of its move since the last one. The crowd's own calls (AddDriven,
// Drive, RemoveSlot) are each build's.
#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavObstacle.h"
#include "engine/nav/NavigationSystem.h"

namespace hr {

namespace {

// An obstacle that moved faster than this between two steps was put there: it stands still.
constexpr float kObstacleTopSpeed = 50.0f;
// Wider circles than this are left out: the neighbour grid's cells grow with the widest one.
constexpr float kObstacleMaxRadius = 10.0f;

bool FiniteVelocity(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void NavigationSystem::Join(NavObstacle& o) {
  if (std::find(obstacles_.begin(), obstacles_.end(), &o) == obstacles_.end()) obstacles_.push_back(&o);
  if (crowd_ && o.count_ == 0) AddToCrowd(o);
}

void NavigationSystem::Leave(NavObstacle& o) {
  RemoveFromCrowd(o);
  std::erase(obstacles_, &o);
}

int NavigationSystem::SlotsWanted() const {
  return static_cast<int>(agentCount() + obstacles_.size() * NavObstacle::kMaxCircles);
}

float NavigationSystem::WidestObstacle() const {
  float widest = 0.0f;
  for (const NavObstacle* o : obstacles_)
    widest = std::max(widest, std::min(o->Footprint().radius, kObstacleMaxRadius));
  return widest;
}

void NavigationSystem::DropObstacles() {
  for (NavObstacle* o : obstacles_) {
    for (int& slot : o->slots_) slot = -1;
    o->count_ = 0;
  }
}

void NavigationSystem::AddObstaclesToCrowd() {
  // Copy: a full crowd is made again, with everyone in it, from inside AddToCrowd.
  for (NavObstacle* o : std::vector<NavObstacle*>(obstacles_))
    if (crowd_ && o->count_ == 0) AddToCrowd(*o);
}

void NavigationSystem::RemoveFromCrowd(NavObstacle& o) {
  for (int i = 0; i < o.count_; ++i)
    if (crowd_) RemoveSlot(o.slots_[i]);
  for (int& slot : o.slots_) slot = -1;
  o.count_ = 0;
}

void NavigationSystem::AddToCrowd(NavObstacle& o) {
  if (!crowd_ || !mesh_) return;
  const NavObstacle::Circles c = o.Footprint();
  if (c.count == 0) return;
  if (c.radius > kObstacleMaxRadius) {
    if (!std::exchange(o.tooWide_, true))
      Log::Warning("navigation: obstacle '" + o.gameObject().name + "' is too wide for the crowd; agents ignore it");
    return;
  }
  o.tooWide_ = false;
  // Wider than the crowd was made for: a new crowd sized for it takes everyone again.
  if (c.radius > crowdMaxRadius()) {
    BuildCrowd(capacity_);
    return;
  }
  for (int i = 0; i < c.count; ++i) {
    const int slot = AddDriven(c.at[i], c.radius, c.height);
    if (slot < 0) {
      RemoveFromCrowd(o);
      if (capacity_ >= kMaxCrowdSlots) {
        if (std::exchange(crowdFullLogged_, true)) return;
        Log::Error("navigation: the crowd is full at " + std::to_string(kMaxCrowdSlots) + " agents; obstacle '" +
                   o.gameObject().name + "' is left out");
        return;
      }
      // Full: a crowd twice the size takes everyone again, this obstacle included.
      BuildCrowd(capacity_ * 2);
      return;
    }
    o.slots_[i] = slot;
    o.last_[i] = c.at[i];
    o.count_ = i + 1;
  }
  o.radius_ = c.radius;
  o.height_ = c.height;
}

void NavigationSystem::DriveObstacles(float dt) {
  for (NavObstacle* o : std::vector<NavObstacle*>(obstacles_)) {
    if (!crowd_) return;
    const NavObstacle::Circles c = o->Footprint();
    // Resized or turned about: it joins again in its new shape.
    if (o->count_ > 0 && (c.count != o->count_ || c.radius != o->radius_ || c.height != o->height_))
      RemoveFromCrowd(*o);
    if (o->count_ == 0) {
      AddToCrowd(*o);
      continue;
    }
    for (int i = 0; i < c.count; ++i) {
      Vec3 velocity = (c.at[i] - o->last_[i]) / dt;
      velocity.y = 0.0f;
      if (!FiniteVelocity(velocity) || glm::length(velocity) > kObstacleTopSpeed) velocity = Vec3(0.0f);
      Drive(o->slots_[i], c.at[i], velocity);
      o->last_[i] = c.at[i];
    }
  }
}

}  // namespace hr
