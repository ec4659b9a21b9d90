#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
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

}  // namespace
