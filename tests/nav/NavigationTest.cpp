#include "engine/nav/NavigationSystem.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"

namespace hr {
namespace {

constexpr double kFrame = 1.0 / 60.0;

bool InsideXZ(const Vec3& p, const Vec3& mn, const Vec3& mx) {
  return p.x > mn.x && p.x < mx.x && p.z > mn.z && p.z < mx.z;
}

float PathLength(const std::vector<Vec3>& path) {
  float d = 0;
  for (std::size_t i = 1; i < path.size(); ++i) d += glm::length(path[i] - path[i - 1]);
  return d;
}

class Navigation : public ::testing::Test {
 protected:
  Navigation() {
    world.SetFixedFrameStep(kFrame);
    Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
  }
  GameObject& Box(const std::string& name, Vec3 at, Vec3 size, GameObject* parent = nullptr) {
    GameObject& g = GameObject::Create(name, parent);
    g.transform().SetPosition(at);
    g.AddComponent<BoxCollider>().size = size;
    return g;
  }
  NavAgent& Agent(const std::string& name, Vec3 at, float speed) {
    GameObject& g = GameObject::Create(name);
    g.transform().SetPosition(at);
    auto& a = g.AddComponent<NavAgent>();
    a.speed = speed;
    a.acceleration = 50;
    return a;
  }
  NavigationSystem& nav() { return world.GetSystem<NavigationSystem>(); }
  // Frames until the agent holds still at its goal, at most the given seconds; the time taken.
  double WalkUntilArrived(NavAgent& a, double seconds) {
    double t = 0;
    for (; t < seconds; t += kFrame) {
      world.Frame();
      if (a.remainingDistance() < 0.05f && glm::length(a.velocity()) < 1e-3f) break;
    }
    return t;
  }

  World world;
};

TEST_F(Navigation, APathGoesAroundAnObstacleAndNeverThroughIt) {
  // A wall across the middle, open at both ends.
  GameObject& wall = Box("Wall", {0, 1, 0}, {1, 2, 20});
  ASSERT_TRUE(nav().Bake());
  const Vec3 from(-8, 0, 0), to(8, 0, 0);
  auto path = nav().CalculatePath(from, to);
  ASSERT_GE(path.size(), 3u) << "a straight line would cross the wall";
  EXPECT_NEAR(glm::length(path.front() - from), 0.0f, 0.2f);
  EXPECT_NEAR(glm::length(path.back() - to), 0.0f, 0.2f);
  EXPECT_GT(PathLength(path), 2 * std::sqrt(8.0f * 8.0f + 10.0f * 10.0f) - 1.0f);
  const WorldShape w = wall.GetComponent<Collider>()->ComputeWorldShape();
  for (std::size_t i = 1; i < path.size(); ++i)
    for (int k = 0; k <= 20; ++k) {
      const Vec3 p = glm::mix(path[i - 1], path[i], static_cast<float>(k) / 20.0f);
      EXPECT_FALSE(InsideXZ(p, w.Min(), w.Max())) << "segment " << i << " enters the wall at " << p.x << "," << p.z;
    }

  // An agent walking it ends on the far side without ever standing in the wall.
  NavAgent& a = Agent("Runner", from, 6);
  ASSERT_TRUE(a.SetDestination(to));
  bool entered = false;
  for (int i = 0; i < 600; ++i) {
    world.Frame();
    entered = entered || InsideXZ(a.transform().position(), w.Min() - Vec3(0.3f), w.Max() + Vec3(0.3f));
  }
  EXPECT_FALSE(entered);
  EXPECT_NEAR(glm::length(a.transform().position() - to), 0.0f, 0.2f);
}

TEST_F(Navigation, OnlyTheCollidersInPlaceAtTheBakeShapeTheMesh) {
  GameObject& otherLevel = GameObject::Create("OtherLevelHurdles");
  Box("Wall", {0, 1, 0}, {1, 2, 39}, &otherLevel);
  otherLevel.SetActive(false);
  // Triggers and moving bodies never shape it either.
  Box("Finish", {0, 1, 10}, {4, 2, 4}).GetComponent<BoxCollider>()->isTrigger = true;
  GameObject& cart = Box("Cart", {0, 1, -10}, {4, 2, 4});
  cart.AddComponent<Rigidbody>();
  ASSERT_TRUE(nav().Bake());
  EXPECT_EQ(nav().CalculatePath({-8, 0, 0}, {8, 0, 0}).size(), 2u);
  EXPECT_EQ(nav().CalculatePath({-8, 0, 10}, {8, 0, 10}).size(), 2u);
  EXPECT_EQ(nav().CalculatePath({-8, 0, -10}, {8, 0, -10}).size(), 2u);

  // The same wall in place cuts the ground in two: the path ends on the near side.
  otherLevel.SetActive(true);
  ASSERT_TRUE(nav().Bake());
  auto path = nav().CalculatePath({-8, 0, 0}, {8, 0, 0});
  ASSERT_FALSE(path.empty());
  EXPECT_LT(path.back().x, 0.0f);
}

TEST_F(Navigation, AnAgentWalksAtTheSpeedItWasGivenAndArrives) {
  ASSERT_TRUE(nav().Bake());
  struct Case {
    float speed;
  };
  for (Case c : {Case{2.0f}, Case{5.0f}}) {
    SCOPED_TRACE(c.speed);
    NavAgent& a = Agent("Walker", {-10, 0, 5}, c.speed);
    ASSERT_TRUE(a.SetDestination({10, 0, 5}));
    float top = 0;
    for (int i = 0; i < 30; ++i) {
      world.Frame();
      top = std::max(top, glm::length(a.velocity()));
    }
    EXPECT_NEAR(top, c.speed, 0.05f * c.speed);
    EXPECT_GT(a.remainingDistance(), 0.0f);
    EXPECT_NEAR(a.remainingDistance(), glm::length(Vec3(10, 0, 5) - a.transform().position()), 0.1f);
    const double t = WalkUntilArrived(a, 30);
    EXPECT_NEAR(t + 0.5, 20.0 / c.speed, 0.5);
    EXPECT_NEAR(glm::length(a.transform().position() - Vec3(10, 0, 5)), 0.0f, 0.1f);
    EXPECT_EQ(a.velocity(), Vec3(0.0f));
    // It faces the way it walked (+x is yaw 90).
    EXPECT_NEAR(a.transform().eulerAngles().y, 90.0f, 2.0f);
    GameObject::Destroy(&a.gameObject());
    world.Frame();
  }
  EXPECT_EQ(nav().agentCount(), 0u);
}

// A facing set by hand mid-walk is where the turn back starts from: the agent turns the short way
// round at its angular speed, across north (0 / 360) when that is shorter.
TEST_F(Navigation, AnAgentTurnedByHandTurnsBackTheShortWayAtItsAngularSpeed) {
  ASSERT_TRUE(nav().Bake());
  struct Case {
    float walkX;     // +1 walks towards +x (yaw 90), -1 towards -x (yaw 270)
    float setYaw;    // facing set by hand while walking
    float turnSign;  // +1: the yaw grows on the way back, -1: it shrinks
  };
  for (Case c : {Case{1, 0, +1}, Case{-1, 20, -1}, Case{1, 300, +1}, Case{-1, 170, +1}}) {
    SCOPED_TRACE("set " + std::to_string(c.setYaw) + " walking " + std::to_string(c.walkX));
    NavAgent& a = Agent("Turner", {-15 * c.walkX, 0, 0}, 2);
    a.angularSpeed = 90;
    ASSERT_TRUE(a.SetDestination({15 * c.walkX, 0, 0}));
    for (int i = 0; i < 60; ++i) world.Frame();
    const float walkYaw = c.walkX > 0 ? 90.0f : 270.0f;
    EXPECT_NEAR(a.transform().eulerAngles().y, walkYaw, 2.0f);
    a.transform().SetEulerAngles({0, c.setYaw, 0});
    const double t = 12 * kFrame;
    for (int i = 0; i < 12; ++i) world.Frame();
    // Turned by about angularSpeed * t the short way from the facing it was given.
    const float turned = std::fmod(c.turnSign * (a.transform().eulerAngles().y - c.setYaw) + 720.0f, 360.0f);
    EXPECT_NEAR(turned, 90.0f * t, 8.0f);
    for (int i = 0; i < 150; ++i) world.Frame();
    EXPECT_NEAR(a.transform().eulerAngles().y, walkYaw, 2.0f);
    GameObject::Destroy(&a.gameObject());
    world.Frame();
  }
}

TEST_F(Navigation, IsStoppedHoldsTheAgentUntilReleased) {
  ASSERT_TRUE(nav().Bake());
  NavAgent& a = Agent("Person", {-10, 0, 0}, 4);
  ASSERT_TRUE(a.SetDestination({10, 0, 0}));
  for (int i = 0; i < 30; ++i) world.Frame();
  a.SetStopped(true);
  world.Frame();
  const Vec3 held = a.transform().position();
  for (int i = 0; i < 120; ++i) world.Frame();
  EXPECT_NEAR(glm::length(a.transform().position() - held), 0.0f, 1e-3f);
  EXPECT_EQ(a.velocity(), Vec3(0.0f));
  // A new destination while stopped is kept, not walked to.
  ASSERT_TRUE(a.SetDestination({10, 0, 8}));
  for (int i = 0; i < 30; ++i) world.Frame();
  EXPECT_NEAR(glm::length(a.transform().position() - held), 0.0f, 1e-3f);

  // Set through the field, as the runner does.
  FieldList fields;
  a.Fields(fields);
  std::string err;
  ASSERT_TRUE(fields.Find("isStopped")->set(Json(false), err)) << err;
  WalkUntilArrived(a, 20);
  EXPECT_NEAR(glm::length(a.transform().position() - Vec3(10, 0, 8)), 0.0f, 0.1f);
}

TEST_F(Navigation, ADestinationOffTheMeshGoesToTheNearestPointOnIt) {
  ASSERT_TRUE(nav().Bake());
  NavAgent& a = Agent("Stray", {0, 0, 0}, 8);
  ASSERT_TRUE(a.SetDestination({100, 3, 0}));
  // The ground ends at x = 20; the mesh keeps the agent's radius from the edge.
  EXPECT_NEAR(a.destination().x, 19.5f, 0.5f);
  EXPECT_NEAR(a.destination().z, 0.0f, 0.5f);
  WalkUntilArrived(a, 10);
  EXPECT_NEAR(a.transform().position().x, 19.5f, 0.5f);
  EXPECT_NEAR(a.transform().position().y, 0.0f, 0.3f);
}

TEST_F(Navigation, StoppingDistanceEndsTheWalkShortOfTheGoal) {
  ASSERT_TRUE(nav().Bake());
  NavAgent& a = Agent("Bull", {-10, 0, 0}, 5);
  a.stoppingDistance = 3;
  ASSERT_TRUE(a.SetDestination({10, 0, 0}));
  for (int i = 0; i < 600; ++i) world.Frame();
  EXPECT_NEAR(a.transform().position().x, 7.0f, 0.3f);
  EXPECT_EQ(a.velocity(), Vec3(0.0f));
}

TEST_F(Navigation, AgentsJoinWhenEnabledLeaveWhenDisabledAndWaitForAMesh) {
  NavAgent& a = Agent("Early", {-5, 0, 0}, 4);
  EXPECT_FALSE(a.SetDestination({5, 0, 0})) << "no mesh yet";
  EXPECT_FALSE(a.isOnNavMesh());
  ASSERT_TRUE(nav().Bake());
  EXPECT_TRUE(a.isOnNavMesh());
  // The destination set before the bake is walked to.
  WalkUntilArrived(a, 10);
  EXPECT_NEAR(a.transform().position().x, 5.0f, 0.1f);

  a.SetEnabled(false);
  EXPECT_EQ(nav().agentCount(), 0u);
  a.transform().SetPosition({0, 0, 0});
  a.SetEnabled(true);
  EXPECT_TRUE(a.isOnNavMesh());
  EXPECT_EQ(nav().agentCount(), 1u);
  // Placed by hand (a level start does this): the agent carries on from there.
  a.transform().SetPosition({0, 0, 10});
  a.SetDestination({0, 0, 15});
  WalkUntilArrived(a, 10);
  EXPECT_NEAR(glm::length(a.transform().position() - Vec3(0, 0, 15)), 0.0f, 0.1f);
}

// Agents leave from anywhere in the list, disabled or destroyed, some coming back: the others
// keep their own places and goals and walk on to them, and a newcomer walks to its own.
TEST_F(Navigation, AgentsLeavingFromAnywhereLeaveTheRestWalkingToTheirOwnGoals) {
  ASSERT_TRUE(nav().Bake());
  constexpr int kAgents = 30;
  enum class Gone { Disabled, Destroyed, Back };
  struct Case {
    std::string what;
    std::function<bool(int)> leaves;
    Gone how;
  };
  const Case cases[] = {
      {"the first", [](int i) { return i == 0; }, Gone::Disabled},
      {"the last", [](int i) { return i == kAgents - 1; }, Gone::Destroyed},
      {"every third", [](int i) { return i % 3 == 0; }, Gone::Disabled},
      {"every third, destroyed", [](int i) { return i % 3 == 2; }, Gone::Destroyed},
      {"every third, back a frame later", [](int i) { return i % 3 == 1; }, Gone::Back},
      {"all but one", [](int i) { return i != 17; }, Gone::Destroyed},
      {"all", [](int) { return true; }, Gone::Disabled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Three rows of ten walking the same way at one speed, so nobody is in anybody's way.
    std::vector<NavAgent*> agents;
    for (int i = 0; i < kAgents; ++i) {
      const float x = -15.0f + static_cast<float>(i % 10) * 3.0f;
      const float z = -12.0f + static_cast<float>(i / 10) * 3.0f;
      NavAgent& a = Agent("Walker" + std::to_string(i), {x, 0, z}, 3);
      a.radius = 0.4f;
      ASSERT_TRUE(a.SetDestination({x, 0, z + 12.0f}));
      agents.push_back(&a);
    }
    for (int f = 0; f < 30; ++f) world.Frame();
    std::vector<Vec3> goals, places;
    int staying = 0;
    for (int i = 0; i < kAgents; ++i) {
      goals.push_back(agents[i]->destination());
      places.push_back(agents[i]->transform().position());
      if (!c.leaves(i) || c.how == Gone::Back) ++staying;
    }
    for (int i = 0; i < kAgents; ++i) {
      if (!c.leaves(i)) continue;
      if (c.how == Gone::Destroyed) {
        GameObject::Destroy(&agents[i]->gameObject());
        agents[i] = nullptr;
      } else {
        agents[i]->gameObject().SetActive(false);
      }
    }
    world.Frame();
    if (c.how == Gone::Back)
      for (int i = 0; i < kAgents; ++i)
        if (c.leaves(i)) agents[i]->gameObject().SetActive(true);
    EXPECT_EQ(nav().agentCount(), static_cast<std::size_t>(staying));
    for (int i = 0; i < kAgents; ++i) {
      if (c.leaves(i) && c.how != Gone::Back) continue;
      SCOPED_TRACE(i);
      EXPECT_TRUE(agents[i]->isOnNavMesh());
      EXPECT_LT(glm::length(agents[i]->destination() - goals[i]), 1e-4f) << "its own goal";
      EXPECT_LT(glm::length(agents[i]->transform().position() - places[i]), 0.2f) << "one frame's walk at most";
    }

    NavAgent& newcomer = Agent("Newcomer", {0, 0, 8}, 4);
    ASSERT_TRUE(newcomer.SetDestination({-6, 0, 14}));
    EXPECT_EQ(nav().agentCount(), static_cast<std::size_t>(staying + 1));
    for (int f = 0; f < 8 * 60; ++f) world.Frame();
    for (int i = 0; i < kAgents; ++i) {
      if (c.leaves(i) && c.how != Gone::Back) continue;
      SCOPED_TRACE(i);
      EXPECT_LT(glm::length(agents[i]->transform().position() - goals[i]), 0.05f) << "at its own goal";
    }
    EXPECT_LT(glm::length(newcomer.transform().position() - Vec3(-6, 0, 14)), 0.05f);

    for (NavAgent* a : agents)
      if (a != nullptr) GameObject::Destroy(&a->gameObject());
    GameObject::Destroy(&newcomer.gameObject());
    world.Frame();
    EXPECT_EQ(nav().agentCount(), 0u);
  }
}

TEST_F(Navigation, PhysicsNudgesDoNotRestartAWalk) {
  ASSERT_TRUE(nav().Bake());
  // A person whose solid body sinks 2 cm into the ground: the physics step pushes it up every
  // step, and the agent must keep walking at its speed through that.
  NavAgent& a = Agent("Person", {-10, 0, 0}, 4);
  a.acceleration = 8;
  a.gameObject().AddComponent<Rigidbody>();
  auto& body = a.gameObject().AddComponent<CapsuleCollider>();
  body.radius = 0.4f;
  body.height = 1.8f;
  body.center = {0, 0.88f, 0};
  ASSERT_TRUE(a.SetDestination({10, 0, 0}));
  float top = 0;
  for (int i = 0; i < 120; ++i) {
    world.Frame();
    top = std::max(top, glm::length(a.velocity()));
  }
  EXPECT_NEAR(top, 4.0f, 0.1f);
  EXPECT_GT(a.transform().position().x, -10.0f + 4.0f * 2.0f - 1.5f);
}

TEST_F(Navigation, AMoveShiftsAWalkingAgentAlongTheMeshAndItWalksOnAtItsSpeed) {
  // A wall along the way, 2 units to the side of the walk.
  Box("Wall", {0, 1, 3}, {30, 2, 2});
  ASSERT_TRUE(nav().Bake());
  NavAgent& a = Agent("Walker", {-10, 0, 0}, 4);
  ASSERT_TRUE(a.SetDestination({10, 0, 0}));
  for (int i = 0; i < 60; ++i) world.Frame();
  const Vec3 before = a.transform().position();
  const Vec3 speed = a.velocity();
  ASSERT_NEAR(glm::length(speed), 4.0f, 0.1f);
  struct Case {
    const char* what;
    Vec3 offset;
    float sideways;  // where it ends across the walk
    float within;
  };
  // The mesh stops short of the wall's face (z = 2) by about an agent's width.
  const Case cases[] = {
      {"a small shove aside", {0.0f, 0.0f, -0.5f}, -0.5f, 0.01f},
      {"back again", {0.0f, 0.0f, 0.5f}, 0.0f, 0.01f},
      {"into the wall: stopped at the mesh's edge", {0.0f, 0.0f, 5.0f}, 1.0f, 0.5f},
  };
  for (const Case& c : cases) {
    const float along = a.transform().position().x;
    a.Move(c.offset);
    EXPECT_NEAR(a.transform().position().x, along, 0.01f) << c.what;
    EXPECT_NEAR(a.transform().position().z, c.sideways, c.within) << c.what;
  }
  const Vec3 atEdge = a.transform().position();
  a.Move({NAN, 0.0f, 1.0f});
  EXPECT_EQ(a.transform().position(), atEdge) << "not finite: nothing";
  // The walk goes on where it was put, at full speed, without starting over.
  EXPECT_EQ(a.velocity(), speed);
  for (int i = 0; i < 3; ++i) world.Frame();
  EXPECT_NEAR(glm::length(a.velocity()), 4.0f, 0.2f);
  EXPECT_GT(a.transform().position().x, before.x);
  EXPECT_NEAR(WalkUntilArrived(a, 10) + 0.5, (10.0 - before.x) / 4.0, 0.8);
  EXPECT_NEAR(glm::length(a.transform().position() - Vec3(10, 0, 0)), 0.0f, 0.1f);
}

TEST_F(Navigation, AMoveStartsWhereTheBodyIsShownNotWhereTheCrowdLastPutIt) {
  // A wall 2 units off: the mesh's edge runs short of its face (z = 2).
  Box("Wall", {0, 1, 3}, {30, 2, 2});
  ASSERT_TRUE(nav().Bake());
  NavAgent& a = Agent("Person", {0, 0, -3}, 4);
  for (int i = 0; i < 3; ++i) world.Frame();
  a.Move({0.0f, 0.0f, 5.0f});
  const float edge = a.transform().position().z;
  ASSERT_GT(edge, 0.5f);
  ASSERT_LT(edge, 2.0f);
  struct Case {
    const char* what;
    Vec3 at;     // where the crowd has it
    Vec3 nudge;  // how far the shown body was put off that since (a push-out off the wall)
    Vec3 shove;
    Vec3 moves;  // how far the shown body goes
  };
  const Case cases[] = {
      {"on open ground", {0, 0, -3}, {0, 0, 0.15f}, {0.006f, 0, 0}, {0.006f, 0, 0}},
      {"at the edge, along it", {0, 0, edge}, {0, 0, -0.15f}, {0.006f, 0, 0}, {0.006f, 0, 0}},
      {"at the edge, on into the wall", {0, 0, edge}, {0, 0, -0.15f}, {0, 0, 0.006f}, {0, 0, 0}},
      {"at the edge, at a slant: along it", {0, 0, edge}, {0, 0, -0.15f}, {0.006f, 0, 0.006f}, {0.006f, 0, 0}},
  };
  for (const Case& c : cases) {
    a.Warp(c.at);
    const Vec3 shown = a.transform().position() + c.nudge;
    a.transform().SetPosition(shown);
    a.Move(c.shove);
    const Vec3 moved = a.transform().position() - shown;
    EXPECT_NEAR(moved.x, c.moves.x, 1e-3f) << c.what;
    EXPECT_NEAR(moved.z, c.moves.z, 1e-3f) << c.what;
  }
}

TEST_F(Navigation, AgentsCrossingEachOtherKeepApart) {
  ASSERT_TRUE(nav().Bake());
  NavAgent& a = Agent("A", {-8, 0, 0}, 4);
  NavAgent& b = Agent("B", {8, 0, 0}, 4);
  a.SetDestination({8, 0, 0});
  b.SetDestination({-8, 0, 0});
  float closest = 100;
  for (int i = 0; i < 400; ++i) {
    world.Frame();
    closest = std::min(closest, glm::length(a.transform().position() - b.transform().position()));
  }
  EXPECT_GT(closest, 0.8f) << "two agents of radius 0.5 walked through each other";
  EXPECT_NEAR(a.transform().position().x, 8.0f, 0.3f);
  EXPECT_NEAR(b.transform().position().x, -8.0f, 0.3f);
}

// Two agents walking head-on past each other, one a little off the other's line, once for each
// way of avoiding, each time from the same start in the same crowd.
TEST_F(Navigation, CrossingAgentsKeepApartWithAnyAvoidanceAndAvoidingGivesWiderRoom) {
  ASSERT_TRUE(nav().Bake());
  struct Crossing {
    float closest = 100;
    Vec3 a{0.0f}, b{0.0f};  // where they ended
  };
  auto cross = [&](NavAvoidance kind) {
    NavAgent& a = Agent("A", {-8, 0, 0}, 4);
    NavAgent& b = Agent("B", {8, 0, 0.2f}, 4);
    a.avoidance = b.avoidance = kind;
    a.SetDestination({8, 0, 0});
    b.SetDestination({-8, 0, 0.2f});
    Crossing c;
    for (int i = 0; i < 400; ++i) {
      world.Frame();
      c.closest = std::min(c.closest, glm::length(a.transform().position() - b.transform().position()));
    }
    c.a = a.transform().position();
    c.b = b.transform().position();
    GameObject::Destroy(&a.gameObject());
    GameObject::Destroy(&b.gameObject());
    world.Frame();
    return c;
  };
  const Crossing none = cross(NavAvoidance::None);
  const Crossing low = cross(NavAvoidance::Low);
  const Crossing medium = cross(NavAvoidance::Medium);
  const Crossing again = cross(NavAvoidance::Medium);
  for (const Crossing* c : {&none, &low, &medium}) {
    EXPECT_NEAR(c->a.x, 8.0f, 0.3f);
    EXPECT_NEAR(c->b.x, -8.0f, 0.3f);
    EXPECT_GT(c->closest, 0.8f) << "two agents of radius 0.5 walked through each other";
  }
  // Avoiding steers round before they touch; without it they only push apart on contact.
  EXPECT_GT(low.closest, none.closest + 0.1f);
  EXPECT_GT(medium.closest, none.closest + 0.1f);
  EXPECT_EQ(again.closest, medium.closest) << "the same walk again went otherwise";
  EXPECT_NE(low.closest, medium.closest) << "low and medium steered alike";
}

TEST_F(Navigation, BadRequestsAreRefusedWithAReason) {
  Log::ClearCapture();
  GameObject::Destroy(GameObject::Find("Ground"));
  world.Frame();
  EXPECT_FALSE(nav().Bake());
  EXPECT_EQ(nav().navMesh(), nullptr);
  NavBakeSettings bad;
  bad.cellSize = 0;
  WorldShape ground;
  ground.shape = ShapeDesc::Box({20, 0.5f, 20});
  EXPECT_FALSE(nav().Bake({{ground, false}}, bad));
  EXPECT_EQ(nav().navMesh(), nullptr);
  Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
  ASSERT_TRUE(nav().Bake());
  // A failed bake keeps the mesh there was.
  EXPECT_FALSE(nav().Bake({}, NavBakeSettings{}));
  EXPECT_NE(nav().navMesh(), nullptr);

  NavAgent& a = Agent("A", {0, 0, 0}, 4);
  EXPECT_FALSE(a.SetDestination({NAN, 0, 0}));
  EXPECT_FALSE(a.hasPath());
  FieldList fields;
  a.Fields(fields);
  std::string err;
  EXPECT_FALSE(fields.Find("destination")->set(Json("home"), err));
  EXPECT_FALSE(fields.Find("avoidance")->set(Json("lava"), err));
  EXPECT_NE(err.find("\"low\""), std::string::npos) << err;
  EXPECT_EQ(a.avoidance, NavAvoidance::Medium);
  EXPECT_TRUE(fields.Find("avoidance")->set(Json("low"), err)) << err;
  EXPECT_EQ(fields.Find("avoidance")->get(), Json("low"));
  int errors = 0;
  for (const auto& l : Log::Lines()) errors += l.level == LogLevel::Error;
  EXPECT_GE(errors, 3);
}

}  // namespace
}  // namespace hr
