// The rules both builds' crowds share, one agent at a time with the crowd's answers made up:
// how far it has left, when it arrives, the last straight stretch, turning, re-placing by hand
// and the parameters the crowd is given.
#include "engine/nav/NavAgentRules.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <DetourNavMesh.h>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"

namespace hr {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// Detour's flag for the corner where a straight path ends; without it a list of corners stops
// short of the destination.
constexpr unsigned char kEnd = DT_STRAIGHTPATH_END;

// One made-up corner of a path. Left at its default, `end` says that the way goes on beyond the
// corners listed.
struct Corner {
  Vec3 at;
  bool end = false;
};

// What a crowd's step reports, with the corners kept alive beside it.
struct Report {
  // Flat x, y, z triples with one flag a corner in `flags`. `walked` points into both vectors, so
  // a Report has to outlive each use of its `walked`.
  std::vector<float> corners;
  std::vector<unsigned char> flags;
  NavWalked walked;
  Report(Vec3 position, Vec3 velocity, bool pathValid, const std::vector<Corner>& path) {
    for (const Corner& c : path) {
      corners.insert(corners.end(), {c.at.x, c.at.y, c.at.z});
      flags.push_back(c.end ? kEnd : 0);
    }
    // The pointers are taken only after the loop, since adding a corner may move the vectors'
    // storage. An empty path gives a count of 0, and then neither pointer may be read.
    walked = {position, velocity, pathValid, static_cast<int>(path.size()), corners.data(), flags.data()};
  }
};

// The tests play the crowd's part themselves: they hand made-up reports to NavAgentRules and check
// what it answers. The world is there to hold the objects and is not stepped, so nothing but the
// test moves or turns an agent between calls.
class NavAgentRulesTest : public ::testing::Test {
 protected:
  // An agent that joined at `at` and whose destination went to the crowd.
  NavAgent& Walker(Vec3 at, Vec3 destination) {
    GameObject& g = GameObject::Create("Walker");
    NavAgent& a = g.AddComponent<NavAgent>();
    // Set before Joined, because the parameter tests expect a fresh walker to have no change
    // waiting. The numbers also fix the worked values below: 4 units/s is 0.08 in a step of 0.02
    // s, and 90 degrees a second is 45 in half a second.
    a.speed = 4.0f;
    a.radius = 0.5f;
    a.angularSpeed = 90.0f;
    a.SetDestination(destination);
    EXPECT_TRUE(NavAgentRules::Joined(a, at)) << "its destination is still to be sent";
    EXPECT_TRUE(NavAgentRules::WantsTarget(a));
    // Plays the crowd taking the target. From here on WantsTarget stays false, which lets the
    // tests see whether a later step would send the agent off again.
    NavAgentRules::TargetSent(a, destination);
    EXPECT_FALSE(NavAgentRules::WantsTarget(a));
    return a;
  }
  World world;
};

// The way left is the sum along the corners, plus a straight line from the last one when it is not
// the end: 3 to (3, 0, 0) and 4 on to (3, 0, 4) make 7 with or without the end corner. Without a
// valid path the corners are ignored and the straight distance, 5, counts. The last stretch needs
// the end to be the next corner: 0.5 + 0.4 = 0.9 round a corner is under the limit of 1.16 and
// still walks on.
TEST_F(NavAgentRulesTest, TheWayLeftRunsThroughTheCornersAndArrivalAndTheLastStretchFollowIt) {
  struct Case {
    std::string what;
    Vec3 destination;  // from the origin, where the crowd left the agent
    float stoppingDistance;
    float dt;
    bool pathValid;
    std::vector<Corner> corners;
    NavNext next;
    float remaining;
    // Zero where the step is not Steer, so the check below also demands that no velocity is asked
    // for when walking on or halting. Slowed example: 1 left less 0.7 to stop at is 0.3, and 0.3
    // in a step of 0.1 s is 3 units/s instead of 4.
    Vec3 velocity;  // asked of the crowd on the last stretch
  };
  // At 4 units/s with a radius of 0.5: the last stretch begins under 1 + 8 dt from the goal.
  // clang-format off
  const std::vector<Case> cases = {
      {"two corners to the end", {3, 0, 4}, 0, 0.02f, true, {{{3, 0, 0}}, {{3, 0, 4}, true}}, NavNext::WalkOn, 7, {}},
      {"corners short of the end", {3, 0, 4}, 0, 0.02f, true, {{{3, 0, 0}}}, NavNext::WalkOn, 7, {}},
      {"no path yet: straight", {3, 0, 4}, 0, 0.02f, false, {{{3, 0, 0}}}, NavNext::WalkOn, 5, {}},
      {"far on the last stretch", {3, 0, 0}, 0, 0.02f, true, {{{3, 0, 0}, true}}, NavNext::WalkOn, 3, {}},
      {"near, round a corner", {0.5f, 0, 0.4f}, 0, 0.02f, true, {{{0.5f, 0, 0}}, {{0.5f, 0, 0.4f}, true}},
       NavNext::WalkOn, 0.9f, {}},
      {"last stretch at full speed", {1, 0, 0}, 0, 0.02f, true, {{{1, 0, 0}, true}}, NavNext::Steer, 1, {4, 0, 0}},
      {"slowed for the stopping distance", {0, 0, -1}, 0.7f, 0.1f, true, {{{0, 0, -1}, true}}, NavNext::Steer, 1,
       {0, 0, -3}},
      {"inside the stopping distance", {0.8f, 0, 0}, 1, 0.02f, true, {{{0.8f, 0, 0}, true}}, NavNext::Halt, 0.8f, {}},
      {"on the goal", {0, 0, 0.005f}, 0, 0.02f, false, {}, NavNext::Halt, 0.005f, {}},
  };
  // clang-format on
  const Vec3 o(0.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavAgent& a = Walker(o, c.destination);
    a.stoppingDistance = c.stoppingDistance;
    // The reported velocity differs from every velocity asked for in the table, so the checks
    // below can tell the agent's own velocity, which is the reported one, from the one in the
    // step.
    const Report r(o, {1, 0, 0}, c.pathValid, c.corners);
    const NavStep step = NavAgentRules::Follow(a, r.walked, c.dt);
    EXPECT_EQ(step.next, c.next);
    EXPECT_NEAR(a.remainingDistance(), c.remaining, 1e-4f);
    EXPECT_NEAR(glm::length(step.velocity - c.velocity), 0.0f, 1e-4f);
    // Halting does not pull the agent onto the goal: even 0.005 away it stays exactly where the
    // crowd left it.
    EXPECT_EQ(a.transform().position(), o);
    if (c.next == NavNext::Halt) {
      EXPECT_EQ(a.velocity(), Vec3(0.0f)) << "an arrived agent stands still";
      EXPECT_FALSE(NavAgentRules::WantsTarget(a)) << "and does not walk off again";
      EXPECT_TRUE(a.hasPath()) << "it keeps its destination";
    } else {
      EXPECT_EQ(a.velocity(), Vec3(1, 0, 0));
    }
  }
}

// The agent remembers being on the last stretch, so each case takes two steps: one to begin it,
// one to test. With 0.08 to a step, a gap of 0.07 is covered and ends on the goal, while 0.3 is
// not. With a stopping distance of 0.2, a gap of 0.25 leaves 0.05 to walk, also within a step, but
// the agent halts there and is not put on the goal.
TEST_F(NavAgentRulesTest, OnTheLastStretchAStepThatReachesTheGoalEndsOnIt) {
  struct Case {
    std::string what;
    float stoppingDistance;
    float gap;  // from the goal after the stretch began
    NavNext next;
  };
  // At 4 units/s a step of 0.02 s covers 0.08.
  for (const Case& c :
       {Case{"one step short", 0, 0.07f, NavNext::PlaceAtGoal}, Case{"further than a step", 0, 0.3f, NavNext::Steer},
        Case{"a stopping distance halts where it stands", 0.2f, 0.25f, NavNext::Halt}}) {
    SCOPED_TRACE(c.what);
    const Vec3 goal(5, 0, 0);
    NavAgent& a = Walker({4, 0, 0}, goal);
    a.stoppingDistance = c.stoppingDistance;
    const Report begin({4, 0, 0}, {4, 0, 0}, true, {{goal, true}});
    // Starting 1 unit away, under the limit of 1.16, begins the stretch. If it did not, the second
    // step would test something else, hence the assert.
    ASSERT_EQ(NavAgentRules::Follow(a, begin.walked, 0.02f).next, NavNext::Steer);
    // On the stretch the crowd's corners no longer count: it walks by velocity.
    const Report near({5 - c.gap, 0, 0}, {4, 0, 0}, true, {{{5, 0, 9}}});
    // Were the reported corner (5, 0, 9) counted, the way left would be about 18, 9 out and 9
    // back; the check below wants just the gap.
    const NavStep step = NavAgentRules::Follow(a, near.walked, 0.02f);
    EXPECT_EQ(step.next, c.next);
    EXPECT_NEAR(a.remainingDistance(), c.gap, 1e-4f);
    if (c.next == NavNext::PlaceAtGoal) {
      EXPECT_FALSE(NavAgentRules::WantsTarget(a));
      // Follow only asks for the agent to be put on the goal. Arrived is the caller's answer once
      // that is done, and it is what must leave the velocity at zero here.
      NavAgentRules::Arrived(a);
      EXPECT_EQ(a.velocity(), Vec3(0.0f));
    }
  }
}

// North is +z at yaw 0 and east is yaw 90, so 45 degrees of turning end at 45. West is 270, and
// the short way there runs backwards through 315. A held agent keeps its facing even when the
// crowd reports that it moves.
TEST_F(NavAgentRulesTest, AnAgentTurnsTowardWhereItWalksAndAHeldOneDoesNot) {
  struct Case {
    std::string what;
    Vec3 velocity;
    bool stopped;
    float yaw;  // after half a second at 90 degrees a second
  };
  for (const Case& c : {Case{"east, from north", {2, 0, 0}, false, 45},
                        Case{"west, from north", {-2, 0, 0}, false, 315}, Case{"north already", {0, 0, 2}, false, 0},
                        Case{"held", {2, 0, 0}, true, 0}, Case{"too slow to tell", {0.04f, 0, 0}, false, 0}}) {
    SCOPED_TRACE(c.what);
    // At this long step the last stretch begins under 1 + 8 * 0.5 = 5 units, so a goal 9 away
    // keeps the agent walking on.
    NavAgent& a = Walker({0, 0, 0}, {0, 0, 9});
    a.SetStopped(c.stopped);
    const Report r({0, 0, 0}, c.velocity, true, {{{0, 0, 9}, true}});
    NavAgentRules::Follow(a, r.walked, 0.5f);
    const float yaw = std::fmod(a.transform().eulerAngles().y + 360.0f, 360.0f);
    // Measured the short way round the circle, so that 359.995 and 0 count as 0.005 apart and not
    // as nearly a full turn.
    EXPECT_NEAR(std::min(std::abs(yaw - c.yaw), 360.0f - std::abs(yaw - c.yaw)), 0.0f, 0.01f);
  }
}

// A quarter second allows 22.5 degrees. Walking north from a facing of 90 gives 67.5, and from 270
// gives 292.5. A parent's turn has to be noticed just like one by hand, because it changes the
// agent's world rotation without touching the agent's own.
TEST_F(NavAgentRulesTest, AnAgentTurnedSinceItsLastStepTurnsOnFromWhereItNowFaces) {
  struct Case {
    std::string what;
    bool underParent;
    bool byHand;  // its own rotation set to `turn` once it faces north; else its parent's
    Vec3 turn;    // Euler degrees
    float yaw;    // world yaw after one more quarter second at 90 degrees a second, walking north
  };
  // Tipped over but still facing north: the heading reads exactly as it was written, and only
  // the rotation itself tells that it has to be written again.
  for (const Case& c : {Case{"set by hand to where it faces", false, true, {0, 0, 0}, 0},
                        Case{"turned east by hand", false, true, {0, 90, 0}, 67.5f},
                        Case{"turned west by hand", false, true, {0, 270, 0}, 292.5f},
                        Case{"tipped over by hand", false, true, {30, 0, 0}, 0},
                        Case{"under a parent left alone", true, false, {0, 0, 0}, 0},
                        Case{"its parent turned east", true, false, {0, 90, 0}, 67.5f},
                        Case{"its parent tipped over", true, false, {30, 0, 0}, 0}}) {
    SCOPED_TRACE(c.what);
    NavAgent& a = Walker({0, 0, 0}, {0, 0, 9});
    GameObject& parent = GameObject::Create("Parent");
    if (c.underParent) a.transform().SetParent(&parent.transform());
    const Report r({0, 0, 0}, {0, 0, 2}, true, {{{0, 0, 9}, true}});
    // Several steps that face the way the last one did.
    for (int i = 0; i < 4; ++i) NavAgentRules::Follow(a, r.walked, 0.25f);
    // The change comes between two steps with the same report, so nothing in the report hints at
    // it. Only a look at the agent's present rotation can show it.
    if (c.byHand) a.transform().SetEulerAngles(c.turn);
    else parent.transform().SetEulerAngles(c.turn);
    NavAgentRules::Follow(a, r.walked, 0.25f);
    const Vec3 e = a.transform().eulerAngles();
    const float yaw = std::fmod(e.y + 360.0f, 360.0f);
    EXPECT_NEAR(std::min(std::abs(yaw - c.yaw), 360.0f - std::abs(yaw - c.yaw)), 0.0f, 0.01f);
    EXPECT_NEAR(std::min(e.x, 360.0f - e.x), 0.0f, 0.01f) << "stands upright again";
  }
}

// The difference is taken the short way, cut to the step, and the result wrapped into 0 to 360:
// 350 to 10 is +20, which a step of 45 covers, ending at 10. From 10 to 350 is -20, cut to -5,
// giving 5. An exact half turn goes backwards, so 0 to 180 by 10 gives 350.
TEST_F(NavAgentRulesTest, TurnsTheShortWayRoundByAtMostTheStep) {
  struct Case {
    float from, to, step, got;
  };
  for (const Case c : {Case{0, 90, 45, 45}, Case{350, 10, 45, 10}, Case{10, 350, 5, 5}, Case{10, 350, 30, 350},
                       Case{0, 270, 30, 330}, Case{90, 90, 10, 90}, Case{359, 1, 0, 359}, Case{-90, 0, 45, 315},
                       Case{180, -170, 5, 185}, Case{0, 180, 10, 350}}) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    const float got = NavAgentRules::Turn(c.from, c.to, c.step);
    EXPECT_NEAR(got, c.got, 1e-3f);
    EXPECT_GE(got, 0.0f);
    EXPECT_LT(got, 360.0f);
  }
}

// Turn wraps its angles without calling fmod where it can; it must give fmod's answer to the bit.
TEST_F(NavAgentRulesTest, TurnsExactlyAsWrappingWithFmodDoes) {
  // The reference answer. From 10 to 350 by 5: 340 + 540 = 880, which leaves 160, less 180 is -20,
  // clamped to -5, giving 5.
  auto byFmod = [](float from, float to, float step) {
    const float d = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
    const float r = std::fmod(from + std::clamp(d, -step, step), 360.0f);
    return r < 0.0f ? r + 360.0f : r;
  };
  // Values on and right beside multiples of 180 and 360, where a wrap without fmod has to change
  // branch, both signs of zero, and sizes far beyond a few turns.
  std::vector<float> angles = {0.0f,       -0.0f,  180.0f,     -180.0f, 359.99997f,  360.0f,
                               360.00003f, 540.0f, 719.99994f, 720.0f,  -359.99997f, -360.0f,
                               -720.0f,    1e30f,  -1e30f,     0.0001f, 179.99998f,  180.00002f};
  for (float a = -800.0f; a <= 800.0f; a += 0.37f) angles.push_back(a);
  for (float from : angles)
    for (float to : {0.0f, -0.0f, 0.5f, 90.0f, -90.0f, 179.9f, -179.9f, 180.0f, -180.0f, 359.9f, 1e-7f})
      for (float step : {0.0f, 1e-6f, 5.0f, 45.0f, 400.0f}) {
        const float want = byFmod(from, to, step), got = NavAgentRules::Turn(from, to, step);
        // Bits are compared because == takes -0.0 for 0.0: from -360 with a step of 0 the
        // reference gives -0.0, and Turn must too.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(want))
            << "from " << from << " to " << to << " step " << step << ": " << got << " against " << want;
      }
}

// The move along the ground and the move in height are held against the half unit separately.
// (0.3, 0, 0.45) is 0.54 along the ground and counts. (0.34, 0.45, 0.34) is 0.48 along the ground
// and 0.45 up, so it does not, although its full length is 0.66. A position that is not finite
// must not count as a placement.
TEST_F(NavAgentRulesTest, OnlyAMoveOfOverHalfAUnitByHandRePlacesTheAgent) {
  struct Case {
    Vec3 moved;
    bool placed;
  };
  for (const Case c : {Case{{0, 0, 0}, false}, Case{{0.49f, 0, 0}, false}, Case{{0.51f, 0, 0}, true},
                       Case{{0.3f, 0, 0.45f}, true}, Case{{0.34f, 0.45f, 0.34f}, false}, Case{{0, 0.51f, 0}, true},
                       Case{{0, -0.7f, 0}, true}, Case{{kNaN, 0, 0}, false}, Case{{kInf, 0, 0}, false}}) {
    SCOPED_TRACE(std::to_string(c.moved.x) + " " + std::to_string(c.moved.y) + " " + std::to_string(c.moved.z));
    NavAgent& a = Walker({1, 2, 3}, {9, 2, 3});
    a.transform().SetPosition(Vec3(1, 2, 3) + c.moved);
    EXPECT_EQ(NavAgentRules::PlacedByHand(a), c.placed);
  }
}

// Negative, NaN and infinite values must not reach the crowd: radius, acceleration and speed fall
// to 0 and height to 0.01, so an infinite height becomes the smallest, not the largest. A radius
// of 0 still leaves a collision query range of 0.01.
TEST_F(NavAgentRulesTest, TheCrowdIsGivenSafeParametersAndToldWhenTheyChange) {
  struct Case {
    float radius, height, acceleration, speed;
    CrowdAgentParams got;
  };
  for (const Case c :
       {Case{0.5f, 2, 8, 3.5f, {0.5f, 2, 8, 3.5f, 2.5f, 15, 2}},
        Case{-1, -2, kNaN, kInf, {0, 0.01f, 0, 0, 0.01f, 0, 2}}, Case{0, 0.001f, 1, 1, {0, 0.01f, 1, 1, 0.01f, 0, 2}},
        Case{kNaN, kInf, -3, -kInf, {0, 0.01f, 0, 0, 0.01f, 0, 2}}}) {
    SCOPED_TRACE(std::to_string(c.radius) + " " + std::to_string(c.height));
    NavAgent& a = Walker({0, 0, 0}, {1, 0, 0});
    EXPECT_FALSE(NavAgentRules::ParamsChanged(a));
    a.radius = c.radius;
    a.height = c.height;
    a.acceleration = c.acceleration;
    a.speed = c.speed;
    // True for the ordinary case too, since its speed of 3.5 differs from the walker's 4.
    EXPECT_TRUE(NavAgentRules::ParamsChanged(a));
    const CrowdAgentParams p = NavAgentRules::Params(a);
    EXPECT_EQ(p.radius, c.got.radius);
    EXPECT_EQ(p.height, c.got.height);
    EXPECT_EQ(p.maxAcceleration, c.got.maxAcceleration);
    EXPECT_EQ(p.maxSpeed, c.got.maxSpeed);
    EXPECT_EQ(p.collisionQueryRange, c.got.collisionQueryRange);
    EXPECT_EQ(p.pathOptimizationRange, c.got.pathOptimizationRange);
    EXPECT_EQ(p.separationWeight, c.got.separationWeight);
    NavAgentRules::ParamsSent(a);
    // NaN is unequal even to itself, so comparing with the values last sent cannot settle; only
    // cases without one are asked to report no change. Infinities do compare equal and stay in.
    const bool anyNaN =
        std::isnan(c.radius) || std::isnan(c.height) || std::isnan(c.acceleration) || std::isnan(c.speed);
    if (!anyNaN) {
      EXPECT_FALSE(NavAgentRules::ParamsChanged(a));
    }
  }
}

// None switches avoidance off by its own flag and leaves the setup at medium, so the setup alone
// does not tell whether an agent avoids others.
TEST_F(NavAgentRulesTest, AvoidancePicksTheCrowdsSetUpOrNone) {
  struct Case {
    NavAvoidance avoidance;
    bool avoids;
    int setup;
  };
  for (const Case c : {Case{NavAvoidance::Medium, true, CrowdAgentParams::kMediumSetup},
                       Case{NavAvoidance::Low, true, CrowdAgentParams::kLowSetup},
                       Case{NavAvoidance::None, false, CrowdAgentParams::kMediumSetup}}) {
    SCOPED_TRACE(NavAvoidanceName(c.avoidance));
    NavAgent& a = Walker({0, 0, 0}, {1, 0, 0});
    a.avoidance = c.avoidance;
    // A fresh walker already has medium avoidance, so setting that again is no change, while the
    // other two have to be sent.
    EXPECT_EQ(NavAgentRules::ParamsChanged(a), c.avoidance != NavAvoidance::Medium);
    const CrowdAgentParams p = NavAgentRules::Params(a);
    EXPECT_EQ(p.obstacleAvoidance, c.avoids);
    EXPECT_EQ(p.avoidanceSetup, c.setup);
    EXPECT_TRUE(p.separation) << "overlaps are pushed apart whatever the avoidance";
    NavAgentRules::ParamsSent(a);
    EXPECT_FALSE(NavAgentRules::ParamsChanged(a));
  }
}

}  // namespace
}  // namespace hr
