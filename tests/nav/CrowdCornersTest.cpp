// Agents whose next corner is far keep the corners of their last search for a few steps: walking
// round boxes, alone or beside another, each one must go the way it goes when the corners are
// looked for every step.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/Collider.h"

namespace hr {
namespace {

constexpr double kFrame = 0.02;  // one crowd step a frame
constexpr int kFrames = 1000;    // 20 s: every walk ends at its goal

struct Walk {
  Vec3 from, to;
};

// Far apart, so nobody steers round anybody, and each with boxes across the straight way.
const std::vector<Walk> kWalks = {
    {{-35, 0, -30}, {30, 0, -18}}, {{-35, 0, 30}, {35, 0, 22}}, {{30, 0, 35}, {-5, 0, -5}}, {{-10, 0, 0}, {25, 0, 8}}};
// Side by side a unit apart, within each other's reach the whole way: they steer round and push
// each other while they walk round the boxes.
const std::vector<Walk> kSideBySide = {{{-35, 0, -30}, {30, 0, -18}}, {{-35, 0, -29}, {30, 0, -17}},
                                       {{-35, 0, 30}, {35, 0, 22}},   {{-35, 0, 31}, {35, 0, 23}},
                                       {{30, 0, 35}, {-5, 0, -5}},    {{31, 0, 35}, {-4, 0, -5}}};

struct Track {
  std::vector<std::vector<Vec3>> at;  // by frame, by walk
  std::vector<std::size_t> corners;   // points on each walk's path
};

Track WalkAll(const std::vector<Walk>& walks, bool reuse) {
  World world;
  world.SetFixedFrameStep(kFrame);
  Log::SetEcho(false);
  auto box = [](Vec3 at, Vec3 size) {
    GameObject& g = GameObject::Create("Box");
    g.transform().SetPosition(at);
    g.AddComponent<BoxCollider>().size = size;
  };
  box({0, -0.5f, 0}, {80, 1, 80});
  for (float x : {-20.0f, -5.0f, 10.0f}) box({x, 1, -25}, {3, 2, 9});
  for (float x : {-15.0f, 0.0f, 15.0f}) box({x, 1, 27}, {3, 2, 9});
  box({12, 1, 4}, {4, 2, 4});
  box({12, 1, 20}, {8, 2, 3});
  NavigationSystem& nav = world.GetSystem<NavigationSystem>();
  nav.ReuseFarCorners(reuse);
  EXPECT_TRUE(nav.Bake());
  Track t;
  std::vector<NavAgent*> agents;
  for (const Walk& w : walks) {
    GameObject& g = GameObject::Create("Walker" + std::to_string(agents.size()));
    g.transform().SetPosition(w.from);
    NavAgent& a = g.AddComponent<NavAgent>();
    a.speed = 4;
    a.acceleration = 16;
    a.radius = 0.4f;
    a.SetDestination(w.to);
    agents.push_back(&a);
    t.corners.push_back(nav.CalculatePath(w.from, w.to).size());
  }
  for (int f = 0; f < kFrames; ++f) {
    world.Frame();
    std::vector<Vec3> now;
    for (const NavAgent* a : agents) now.push_back(a->transform().position());
    t.at.push_back(now);
  }
  return t;
}

// The furthest each walk came apart between the two ways, and where it ended against its goal.
void ExpectSameWalks(const std::vector<Walk>& walks) {
  const Track every = WalkAll(walks, false);
  const Track kept = WalkAll(walks, true);
  for (std::size_t w = 0; w < walks.size(); ++w) {
    SCOPED_TRACE("walk " + std::to_string(w));
    EXPECT_GE(every.corners[w], 3u) << "the way turns round a box";
    float worst = 0;
    for (int f = 0; f < kFrames; ++f)
      worst = std::max(worst,
                       glm::length(every.at[static_cast<std::size_t>(f)][w] - kept.at[static_cast<std::size_t>(f)][w]));
    EXPECT_LT(worst, 0.01f) << "the furthest the two walks came apart";
    EXPECT_LT(glm::length(kept.at.back()[w] - walks[w].to), 0.1f) << "it arrives";
  }
}

TEST(CrowdCorners, KeptFarCornersWalkTheWayCornersLookedForEveryStepDo) { ExpectSameWalks(kWalks); }

TEST(CrowdCorners, KeptFarCornersWalkSideBySideTheWayCornersLookedForEveryStepDo) { ExpectSameWalks(kSideBySide); }

}  // namespace
}  // namespace hr
