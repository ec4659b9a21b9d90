/*
 * Checks the crowd bench's layout functions against hand-worked numbers: the ring of waypoints,
 * the seeded generator, the box positions and where people start and head first. Each test calls
 * them directly, so no world or scene has to run.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "scenes/CrowdBenchLayout.h"

namespace {

using namespace hr::bench;

// Height is ignored, so the distance rules hold on the ground plane alone.
float Flat(glm::vec3 a, glm::vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

TEST(CrowdBenchLayout, WaypointsAlternateBetweenTheTwoRadii) {
  EXPECT_NEAR(Waypoint(0).x, 55, 1e-4);
  EXPECT_NEAR(Waypoint(0).z, 0, 1e-4);
  EXPECT_NEAR(Waypoint(3).x, 0, 1e-4);
  EXPECT_NEAR(Waypoint(3).z, 85, 1e-4);  // 90 degrees towards z
  EXPECT_NEAR(Waypoint(6).x, -55, 1e-4);
  for (int k = 0; k < kWaypoints; ++k) EXPECT_NEAR(std::hypot(Waypoint(k).x, Waypoint(k).z), k % 2 ? 85 : 55, 1e-3);
}

TEST(CrowdBenchLayout, TheGeneratorFollowsTheDefinedRecurrence) {
  Lcg rng{kBoxSeed};
  // Writing the seed as a number means a changed kBoxSeed fails here too.
  const std::uint64_t first = (20240601ull * 1664525ull + 1013904223ull) % 4294967296ull;
  EXPECT_EQ(rng.Next(), first);
  EXPECT_EQ(rng.Next(), (first * 1664525ull + 1013904223ull) % 4294967296ull);
}

TEST(CrowdBenchLayout, BoxesKeepEveryDistanceRule) {
  const auto boxes = BoxCentres();
  ASSERT_EQ(boxes.size(), 50u);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const auto& b = boxes[i];
    EXPECT_GT(std::fabs(std::hypot(b.x, b.z) - 70), 4);
    EXPECT_GE(Flat(b, FinishCentre()), 8);
    EXPECT_LE(std::fabs(b.x), 95);
    EXPECT_LE(std::fabs(b.z), 95);
    for (int k = 0; k < kWaypoints; ++k) EXPECT_GE(Flat(b, Waypoint(k)), 12);
    // Stopping before i checks each pair once and skips the box itself, whose distance of 0 would
    // fail.
    for (std::size_t j = 0; j < i; ++j) EXPECT_GE(Flat(b, boxes[j]), 4);
  }
  // Deterministic: the same layout every time.
  EXPECT_EQ(BoxCentres(), boxes);
}

TEST(CrowdBenchLayout, PeopleStartOnASpiralAroundTheirWaypoint) {
  EXPECT_NEAR(Flat(PersonStart(0), Waypoint(0)), std::sqrt(0.5f), 1e-4);
  EXPECT_NEAR(Flat(PersonStart(12), Waypoint(0)), std::sqrt(1.5f), 1e-4);
  // Person 25 is in round 25 / 12 = 2 at waypoint 25 % 12 = 1, so the radius is sqrt(2 + 0.5).
  EXPECT_NEAR(Flat(PersonStart(25), Waypoint(1)), std::sqrt(2.5f), 1e-4);
  EXPECT_EQ(PersonFirstTarget(0), 1);
  // The target after the last waypoint, 11, wraps to 0.
  EXPECT_EQ(PersonFirstTarget(11), 0);
  EXPECT_EQ(PersonFirstTarget(23), 0);
}

}  // namespace
