#include <cmath>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "scenes/CrowdBenchScene.h"
#include "support/WorldFixture.h"

namespace {

using CrowdBenchScene = hrtest::WorldFixture;

TEST_F(CrowdBenchScene, PeopleWalkTheRouteAndTheBullMeetsThem) {
  // 40 s of play: legs are about 46 units, so at 4 units/s everyone reaches two waypoints.
  const auto r = hr::bench::RunCrowdBench(36, 12000, 0);
  EXPECT_TRUE(r.baked);
  EXPECT_GE(r.waypointsReached, 2 * 36 - 4);
  EXPECT_GT(r.triggerEntries, 0);
  EXPECT_GT(r.finishCrossings, 0);
  // Every person stays on the ground inside the field.
  for (auto* g : hr::GameObject::FindGameObjectsWithTag("Crowd")) {
    const auto p = g->transform().position();
    EXPECT_LE(std::abs(p.x), 100.0f);
    EXPECT_LE(std::abs(p.z), 100.0f);
    EXPECT_TRUE(g->GetComponent<hr::NavAgent>()->isOnNavMesh());
  }
}

// Keeping a far corner for a few steps moves the people a little differently; the reference
// scene's counts must stay within 2 % of looking for every corner every step.
TEST(CrowdBenchSceneCounts, KeepingFarCornersStaysWithinTwoPercentOfSearchingEveryStep) {
  struct Case {
    int people;
    int frames;
  };
  for (const Case& c : {Case{30, 20000}, Case{300, 3000}}) {
    SCOPED_TRACE(std::to_string(c.people) + " people, " + std::to_string(c.frames) + " frames");
    hr::bench::CrowdBenchResult every, kept;
    {
      hr::World world;
      every = hr::bench::RunCrowdBench(c.people, c.frames, 300, true);
    }
    {
      hr::World world;
      kept = hr::bench::RunCrowdBench(c.people, c.frames, 300, false);
    }
    ASSERT_GT(every.waypointsReached, 0);
    ASSERT_GT(every.finishCrossings, 0);
    for (auto [what, a, b] : {std::tuple{"waypoints", every.waypointsReached, kept.waypointsReached},
                              std::tuple{"trigger entries", every.triggerEntries, kept.triggerEntries},
                              std::tuple{"finish crossings", every.finishCrossings, kept.finishCrossings}})
      EXPECT_LE(std::abs(static_cast<double>(a - b)), 0.02 * static_cast<double>(a))
          << what << ": " << a << " and " << b;
  }
}

}  // namespace
