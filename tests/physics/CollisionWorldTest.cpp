#include "engine/physics/CollisionWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace hr {
namespace {

constexpr float kDt = 0.02f;
const glm::quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

BodyDesc Static(ShapeDesc shape, glm::vec3 at, bool trigger = false) {
  BodyDesc d;
  d.shape = shape;
  d.position = at;
  d.trigger = trigger;
  return d;
}

BodyDesc Mover(ShapeDesc shape, glm::vec3 at, bool trigger = false) {
  BodyDesc d = Static(shape, at, trigger);
  d.moving = true;
  return d;
}

// The phases reported for the pair (x, y) in one step's events; empty when the pair is absent.
std::vector<ContactPhase> PhasesOf(const std::vector<ContactEvent>& events, BodyId x, BodyId y) {
  std::vector<ContactPhase> out;
  for (const ContactEvent& e : events) {
    if ((e.a == x && e.b == y) || (e.a == y && e.b == x)) out.push_back(e.phase);
  }
  return out;
}

using Phases = std::vector<ContactPhase>;
const Phases kNone{};
const Phases kEnter{ContactPhase::Enter};
const Phases kStay{ContactPhase::Stay};
const Phases kExit{ContactPhase::Exit};

TEST(CollisionWorld, ObjectPassingThroughATriggerGetsEnterThenStayEveryStepThenExit) {
  CollisionWorld world;
  BodyId gate = world.Add(Static(ShapeDesc::Box({1, 1, 1}), {0, 0, 0}, true));
  BodyId ball = world.Add(Mover(ShapeDesc::Sphere(0.5f), {-3.05f, 0, 0}));
  std::vector<Phases> seen;
  std::vector<bool> triggerFlags;
  for (int i = 0; i <= 60; ++i) {
    world.SetTransform(ball, {-3.05f + 0.1f * static_cast<float>(i), 0, 0}, kIdentity);
    const auto& events = world.Step(kDt);
    seen.push_back(PhasesOf(events, gate, ball));
    for (const auto& e : events) triggerFlags.push_back(e.trigger);
  }
  // Overlap while |x| < 1.5: x from -1.45 (step 16) to 1.45 (step 45).
  for (int i = 0; i <= 60; ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    if (i < 16 || i > 46) EXPECT_EQ(seen[i], kNone);
    else if (i == 16) EXPECT_EQ(seen[i], kEnter);
    else if (i == 46) EXPECT_EQ(seen[i], kExit);
    else EXPECT_EQ(seen[i], kStay);
  }
  ASSERT_FALSE(triggerFlags.empty());
  for (bool t : triggerFlags) EXPECT_TRUE(t);
  // A trigger never pushes.
  EXPECT_NEAR(world.Position(ball).x, 2.95f, 1e-4f);
}

TEST(CollisionWorld, DisablingABodyMidContactEndsItsPairsWithoutExit) {
  CollisionWorld world;
  BodyId gate = world.Add(Static(ShapeDesc::Box({1, 1, 1}), {0, 0, 0}, true));
  BodyId ball = world.Add(Mover(ShapeDesc::Sphere(0.5f), {0, 0, 0}));
  EXPECT_EQ(PhasesOf(world.Step(kDt), gate, ball), kEnter);
  EXPECT_EQ(PhasesOf(world.Step(kDt), gate, ball), kStay);
  world.SetEnabled(ball, false);
  EXPECT_FALSE(world.Enabled(ball));
  EXPECT_EQ(PhasesOf(world.Step(kDt), gate, ball), kNone);
  EXPECT_EQ(PhasesOf(world.Step(kDt), gate, ball), kNone);
  world.SetEnabled(ball, true);
  EXPECT_EQ(PhasesOf(world.Step(kDt), gate, ball), kEnter);
  // The same for the trigger side being switched off.
  world.SetEnabled(gate, false);
  EXPECT_EQ(PhasesOf(world.Step(kDt), gate, ball), kNone);
}

TEST(CollisionWorld, RemovingABodyMidContactEndsItsPairsWithoutExit) {
  CollisionWorld world;
  BodyId gate = world.Add(Static(ShapeDesc::Box({1, 1, 1}), {0, 0, 0}, true));
  BodyId ball = world.Add(Mover(ShapeDesc::Sphere(0.5f), {0, 0, 0}));
  EXPECT_EQ(PhasesOf(world.Step(kDt), gate, ball), kEnter);
  world.Remove(ball);
  EXPECT_FALSE(world.Contains(ball));
  EXPECT_TRUE(world.Step(kDt).empty());
  EXPECT_EQ(world.Count(), 1u);
}

struct PressCase {
  const char* name;
  ShapeDesc shape;
  float halfWidth;  // extent of the mover along x
};

class PressedAgainstAWall : public ::testing::TestWithParam<PressCase> {};

// A body driven into a static box every step gets one Enter, a Stay each step while it presses,
// is held outside the wall (within the push skin) and gets Exit once it moves away.
TEST_P(PressedAgainstAWall, EntersOnceStaysWhilePressingExitsWhenLeaving) {
  const PressCase& c = GetParam();
  CollisionWorld world;
  // Wall face at x = 5.
  BodyId wall = world.Add(Static(ShapeDesc::Box({1, 2, 2}), {6, 0, 0}));
  BodyId body = world.Add(Mover(c.shape, {0, 0, 0}));
  float x = 0.0f;
  int enters = 0, stays = 0, exits = 0, firstContact = -1;
  for (int i = 0; i < 80; ++i) {
    // Try to move 0.1 further into the wall every step, from where the push-out left us.
    x = world.Position(body).x + 0.1f;
    world.SetTransform(body, {x, 0, 0}, kIdentity);
    Phases p = PhasesOf(world.Step(kDt), wall, body);
    if (p == kEnter) {
      ++enters;
      if (firstContact < 0) firstContact = i;
    } else if (p == kStay) {
      ++stays;
    } else if (p == kExit) {
      ++exits;
    }
    float face = world.Position(body).x + c.halfWidth;
    // The push-out leaves the skin of overlap that keeps the contact alive.
    EXPECT_LE(face, 5.0f + CollisionWorld::kPushSkin + 1e-3f) << "step " << i << ": inside the wall";
  }
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(exits, 0);
  EXPECT_EQ(stays, 80 - 1 - firstContact);
  EXPECT_GT(firstContact, 0);
  EXPECT_NEAR(world.Position(body).x + c.halfWidth, 5.0f, 0.02f);
  // Pushed back every step, so it does not move on average.
  EXPECT_NEAR(world.Velocity(body).x, 0.0f, 0.5f);

  // Back off by 5 cm: the contact ends.
  glm::vec3 p = world.Position(body);
  world.SetTransform(body, p - glm::vec3(0.05f, 0, 0), kIdentity);
  EXPECT_EQ(PhasesOf(world.Step(kDt), wall, body), kExit);
  EXPECT_EQ(PhasesOf(world.Step(kDt), wall, body), kNone);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PressedAgainstAWall,
                         ::testing::Values(PressCase{"Sphere", ShapeDesc::Sphere(0.5f), 0.5f},
                                           PressCase{"Box", ShapeDesc::Box({0.5f, 0.5f, 0.5f}), 0.5f},
                                           PressCase{"Capsule", ShapeDesc::Capsule(0.4f, 2.0f), 0.4f}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(CollisionWorld, CollisionEventsAreNotTriggerEvents) {
  CollisionWorld world;
  BodyId wall = world.Add(Static(ShapeDesc::Box({1, 1, 1}), {0, 0, 0}));
  BodyId ball = world.Add(Mover(ShapeDesc::Sphere(0.5f), {1.2f, 0, 0}));
  const auto& events = world.Step(kDt);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].phase, ContactPhase::Enter);
  EXPECT_FALSE(events[0].trigger);
  EXPECT_EQ(events[0].a, std::min(wall, ball));
  EXPECT_EQ(events[0].b, std::max(wall, ball));
  EXPECT_GT(world.Position(ball).x, 1.49f);
}

TEST(CollisionWorld, DeepOverlapIsPushedOutAlongTheShortestWay) {
  CollisionWorld world;
  world.Add(Static(ShapeDesc::Box({2, 1, 2}), {0, 0, 0}));
  // 0.3 into the top face, far from the sides.
  BodyId ball = world.Add(Mover(ShapeDesc::Sphere(0.5f), {0.5f, 1.2f, -0.5f}));
  world.Step(kDt);
  glm::vec3 p = world.Position(ball);
  EXPECT_NEAR(p.x, 0.5f, 1e-3f);
  EXPECT_NEAR(p.z, -0.5f, 1e-3f);
  EXPECT_NEAR(p.y, 1.5f, 0.01f);
}

TEST(CollisionWorld, PushedOutOfACornerLeavesBothWalls) {
  CollisionWorld world;
  world.Add(Static(ShapeDesc::Box({1, 1, 5}), {6, 0, 0}));  // face x = 5
  world.Add(Static(ShapeDesc::Box({5, 1, 1}), {0, 0, 6}));  // face z = 5
  BodyId ball = world.Add(Mover(ShapeDesc::Sphere(0.5f), {4.8f, 0, 4.8f}));
  world.Step(kDt);
  glm::vec3 p = world.Position(ball);
  EXPECT_LE(p.x, 4.5f + 0.01f);
  EXPECT_LE(p.z, 4.5f + 0.01f);
}

TEST(CollisionWorld, MovingBodiesDoNotPushEachOther) {
  CollisionWorld world;
  BodyId a = world.Add(Mover(ShapeDesc::Sphere(0.5f), {0, 0, 0}));
  BodyId b = world.Add(Mover(ShapeDesc::Sphere(0.5f), {0.5f, 0, 0}));
  EXPECT_EQ(PhasesOf(world.Step(kDt), a, b), kEnter);
  EXPECT_FLOAT_EQ(world.Position(a).x, 0.0f);
  EXPECT_FLOAT_EQ(world.Position(b).x, 0.5f);
}

struct CreepCase {
  const char* name;
  float ballStep;          // ball's move per step along x, towards the box and later back
  float boxStep;           // the box's drift per step, same sign convention
  bool boxStatic = false;  // a static box placed by hand each step (a door on a script)
};

class TwoBodiesCreeping : public ::testing::TestWithParam<CreepCase> {};

// Moving bodies keep enlarged boxes in the broadphase so that small moves cost nothing there, and
// static ones are refreshed only when placed; the contacts reported must still follow the real
// shapes step by step, both ways.
TEST_P(TwoBodiesCreeping, ContactFollowsTheShapesNotTheBroadphaseBoxes) {
  const CreepCase& c = GetParam();
  CollisionWorld world;
  const BodyDesc boxDesc = c.boxStatic ? Static(ShapeDesc::Box({1, 1, 1}), {0, 0, 0}, true)
                                       : Mover(ShapeDesc::Box({1, 1, 1}), {0, 0, 0}, true);
  BodyId box = world.Add(boxDesc);
  BodyId ball = world.Add(Mover(ShapeDesc::Sphere(0.5f), {-3.0f, 0, 0}));
  float ballX = -3.0f, boxX = 0.0f;
  bool touching = false;
  int enters = 0, exits = 0, checked = 0;
  const int half = static_cast<int>(std::ceil(6.0f / (c.ballStep - c.boxStep)));
  for (int i = 0; i < 2 * half; ++i) {
    const float dir = i < half ? 1.0f : -1.0f;  // through the box and out, then back through
    ballX += dir * c.ballStep;
    boxX += dir * c.boxStep;
    world.SetTransform(ball, {ballX, 0, 0}, kIdentity);
    world.SetTransform(box, {boxX, 0, 0}, kIdentity);
    const Phases seen = PhasesOf(world.Step(kDt), box, ball);
    SCOPED_TRACE("step " + std::to_string(i));
    ASSERT_LE(seen.size(), 1u);
    if (seen == kEnter) {
      EXPECT_FALSE(touching);
      touching = true;
      ++enters;
    } else if (seen == kExit) {
      EXPECT_TRUE(touching);
      touching = false;
      ++exits;
    } else {
      EXPECT_EQ(seen == kStay, touching);
    }
    const float gap = std::abs(ballX - boxX) - 1.5f;
    if (std::abs(gap) < 0.02f) continue;  // too close to the edge to call
    EXPECT_EQ(touching, gap < 0.0f) << "gap " << gap;
    ++checked;
  }
  EXPECT_EQ(enters, 2);  // through once each way
  EXPECT_EQ(exits, 2);
  EXPECT_GT(checked, half);
}

INSTANTIATE_TEST_SUITE_P(Speeds, TwoBodiesCreeping,
                         ::testing::Values(CreepCase{"SlowerThanAnyMargin", 0.013f, 0.004f},
                                           CreepCase{"BallFasterThanBox", 0.11f, 0.03f},
                                           CreepCase{"BoxRetreatingSlower", 0.07f, 0.03f},
                                           CreepCase{"BoxComingTheOtherWay", 0.04f, -0.02f},
                                           CreepCase{"StaticBoxPlacedByHand", 0.02f, -0.09f, true}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(CollisionWorld, VelocityComesFromTheMotionOverTheLastStep) {
  CollisionWorld world;
  BodyId body = world.Add(Mover(ShapeDesc::Capsule(0.5f, 2.0f), {0, 0, 0}));
  EXPECT_EQ(world.Velocity(body), glm::vec3(0.0f));
  world.SetTransform(body, {0.1f, 0, -0.04f}, kIdentity);
  world.Step(kDt);
  glm::vec3 v = world.Velocity(body);
  EXPECT_NEAR(v.x, 5.0f, 1e-4f);
  EXPECT_NEAR(v.y, 0.0f, 1e-4f);
  EXPECT_NEAR(v.z, -2.0f, 1e-4f);
  // Standing still for a step brings it back to zero.
  world.Step(kDt);
  EXPECT_EQ(world.Velocity(body), glm::vec3(0.0f));
  // Several teleports between two steps count as one motion.
  world.SetTransform(body, {5, 0, 0}, kIdentity);
  world.SetTransform(body, {0.1f, 0.2f, 0}, kIdentity);
  world.Step(0.1f);
  EXPECT_NEAR(world.Velocity(body).y, 2.0f, 1e-4f);
  EXPECT_NEAR(world.Velocity(body).x, 0.0f, 1e-4f);
}

TEST(CollisionWorld, BodiesOfOneOwnerNeverPair) {
  CollisionWorld world;
  BodyDesc root = Mover(ShapeDesc::Capsule(0.5f, 2.0f), {0, 0, 0});
  root.owner = 7;
  BodyDesc horns = Mover(ShapeDesc::Box({0.3f, 0.3f, 0.3f}), {0, 0, 0.5f}, true);
  horns.owner = 7;
  BodyId a = world.Add(root);
  BodyId b = world.Add(horns);
  BodyId other = world.Add(Mover(ShapeDesc::Sphere(0.5f), {0, 0, 0.8f}));
  const auto& events = world.Step(kDt);
  EXPECT_EQ(PhasesOf(events, a, b), kNone);
  EXPECT_EQ(PhasesOf(events, a, other), kEnter);
  EXPECT_EQ(PhasesOf(events, b, other), kEnter);
  // Different owners pair again.
  world.SetOwner(b, 8);
  EXPECT_EQ(PhasesOf(world.Step(kDt), a, b), kEnter);
}

TEST(CollisionWorld, RotatedCapsuleLiesAlongItsLocalY) {
  CollisionWorld world;
  BodyId gate = world.Add(Static(ShapeDesc::Box({0.2f, 0.2f, 0.2f}), {1.5f, 0, 0}, true));
  // Upright, 4 high: reaches only 0.5 sideways.
  BodyId cap = world.Add(Mover(ShapeDesc::Capsule(0.5f, 4.0f), {0, 0, 0}));
  EXPECT_EQ(PhasesOf(world.Step(kDt), gate, cap), kNone);
  // Laid along x: reaches 2.
  world.SetTransform(cap, {0, 0, 0}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
  EXPECT_EQ(PhasesOf(world.Step(kDt), gate, cap), kEnter);
}

struct TurnedLineCase {
  const char* name;
  float along;   // from the line's centre along its length (half length 20)
  float across;  // from its middle plane, through its thickness (half thickness 0.5)
  bool touching;
};

class BodyNearATurnedLine : public ::testing::TestWithParam<TurnedLineCase> {};

// A thin trigger turned across the ground has a world box dozens of metres deep; bodies inside
// that box but off the line itself must not touch it, and bodies on it must, at any turn.
TEST_P(BodyNearATurnedLine, TouchesOnlyWhereTheLineIs) {
  const TurnedLineCase& c = GetParam();
  for (float degrees : {0.0f, 30.0f, 45.0f, 110.0f}) {
    SCOPED_TRACE(std::to_string(degrees) + " degrees");
    CollisionWorld world;
    const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
    BodyDesc line = Static(ShapeDesc::Box({20.0f, 1.0f, 0.5f}), {3.0f, 1.0f, -2.0f}, true);
    line.rotation = turn;
    const BodyId lineId = world.Add(line);
    const glm::vec3 at = line.position + turn * glm::vec3(c.along, 0.0f, c.across);
    const BodyId sphere = world.Add(Mover(ShapeDesc::Sphere(0.4f), at));
    const BodyId capsule = world.Add(Mover(ShapeDesc::Capsule(0.4f, 1.8f), at));
    const auto& events = world.Step(kDt);
    EXPECT_EQ(PhasesOf(events, lineId, sphere), c.touching ? kEnter : kNone);
    EXPECT_EQ(PhasesOf(events, lineId, capsule), c.touching ? kEnter : kNone);
  }
}

INSTANTIATE_TEST_SUITE_P(Places, BodyNearATurnedLine,
                         ::testing::Values(TurnedLineCase{"OnTheMiddle", 0.0f, 0.0f, true},
                                           TurnedLineCase{"OverlappingTheFace", 12.0f, 0.85f, true},
                                           TurnedLineCase{"OverlappingTheEnd", 20.35f, 0.0f, true},
                                           TurnedLineCase{"JustOffTheFace", -7.0f, 0.93f, false},
                                           TurnedLineCase{"OffTheFace", 5.0f, 1.5f, false},
                                           TurnedLineCase{"FarOffTheFace", 0.0f, 9.0f, false},
                                           TurnedLineCase{"BeyondTheEnd", 20.5f, 0.0f, false},
                                           TurnedLineCase{"InTheCornerOfItsWorldBox", 14.0f, 12.0f, false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(CollisionWorld, ShapeAndTriggerChangesTakeEffect) {
  CollisionWorld world;
  BodyId gate = world.Add(Static(ShapeDesc::Box({0.5f, 0.5f, 0.5f}), {0, 0, 0}, true));
  BodyId ball = world.Add(Mover(ShapeDesc::Sphere(0.5f), {2, 0, 0}));
  EXPECT_EQ(PhasesOf(world.Step(kDt), gate, ball), kNone);
  world.SetShape(gate, ShapeDesc::Box({2, 0.5f, 0.5f}));
  EXPECT_EQ(PhasesOf(world.Step(kDt), gate, ball), kEnter);
  // Made solid, the gate now pushes the ball out.
  world.SetTrigger(gate, false);
  world.Step(kDt);
  EXPECT_GT(world.Position(ball).x, 2.49f);
}

TEST(CollisionWorld, RejectsBadShapesAndUnknownBodies) {
  CollisionWorld world;
  EXPECT_THROW(world.Add(Static(ShapeDesc::Box({1, 0, 1}), {0, 0, 0})), std::invalid_argument);
  EXPECT_THROW(world.Add(Static(ShapeDesc::Sphere(-1.0f), {0, 0, 0})), std::invalid_argument);
  EXPECT_THROW(world.Add(Static(ShapeDesc::Sphere(NAN), {0, 0, 0})), std::invalid_argument);
  EXPECT_THROW(world.Add(Static(ShapeDesc::Capsule(0.5f, -1.0f), {0, 0, 0})), std::invalid_argument);
  EXPECT_THROW(world.Add(Static(ShapeDesc::Sphere(1.0f), {INFINITY, 0, 0})), std::invalid_argument);
  EXPECT_EQ(world.Count(), 0u);

  BodyId id = world.Add(Static(ShapeDesc::Sphere(1.0f), {0, 0, 0}));
  EXPECT_THROW(world.SetShape(id, ShapeDesc::Box({1, -1, 1})), std::invalid_argument);
  EXPECT_THROW(world.SetTransform(id, {NAN, 0, 0}, kIdentity), std::invalid_argument);
  world.Remove(id);
  world.Remove(id);  // a second removal is harmless
  // A stale id stays stale even when its slot is reused.
  BodyId next = world.Add(Static(ShapeDesc::Sphere(1.0f), {0, 0, 0}));
  EXPECT_NE(next, id);
  EXPECT_FALSE(world.Contains(id));
  EXPECT_THROW((void)world.Position(id), std::invalid_argument);
  EXPECT_THROW((void)world.MovesOn(id, 0), std::invalid_argument);
  EXPECT_THROW(world.SetEnabled(0, true), std::invalid_argument);
  EXPECT_THROW(world.Step(0.0f), std::invalid_argument);
  EXPECT_THROW(world.Step(NAN), std::invalid_argument);
}

}  // namespace
}  // namespace hr

namespace hr {
namespace {

// A sync writes only the pose of a body that answers yes; any other needs the full sync.
TEST(CollisionWorld, MovesOnOnlyForAnEnabledMovingBodyOnThatLayer) {
  struct Case {
    bool moving, enabled;
    int setLayer, askLayer;
    bool want;
  };
  const Case cases[] = {
      {true, true, 4, 4, true},   {true, true, 0, 0, true},    {true, true, 4, 5, false},
      {false, true, 4, 4, false}, {true, false, 4, 4, false},  {false, false, 4, 4, false},
      {true, true, 99, 0, true},  {true, true, 99, 99, false}, {true, true, -1, -1, false},
  };
  for (const Case& c : cases) {
    CollisionWorld w;
    BodyId id =
        w.Add(c.moving ? Mover(ShapeDesc::Sphere(0.5f), {0, 0, 0}) : Static(ShapeDesc::Sphere(0.5f), {0, 0, 0}));
    w.SetLayer(id, c.setLayer);
    w.SetEnabled(id, c.enabled);
    EXPECT_EQ(w.MovesOn(id, c.askLayer), c.want)
        << "moving " << c.moving << " enabled " << c.enabled << " layer " << c.setLayer << " asked " << c.askLayer;
    EXPECT_EQ(w.MovesOn(id, c.askLayer), w.Enabled(id) && w.Moving(id) && w.Layer(id) == c.askLayer);
  }
}

TEST(CollisionWorld, IgnoredLayersNeverPairAndOthersStillDo) {
  CollisionWorld w;
  BodyDesc a = Mover(ShapeDesc::Sphere(0.5f), {0, 0, 0}, true);
  a.layer = 8;
  BodyDesc b = Mover(ShapeDesc::Sphere(0.5f), {0.5f, 0, 0}, true);
  b.layer = 8;
  BodyDesc c = Mover(ShapeDesc::Sphere(0.5f), {-0.5f, 0, 0}, true);
  c.layer = 0;
  const BodyId ia = w.Add(a), ib = w.Add(b), ic = w.Add(c);
  auto ev = w.Step(kDt);
  EXPECT_EQ(PhasesOf(ev, ia, ib), Phases{ContactPhase::Enter});
  EXPECT_EQ(PhasesOf(ev, ia, ic), Phases{ContactPhase::Enter});

  w.IgnoreLayerCollision(8, 8);
  EXPECT_TRUE(w.LayersIgnored(8, 8));
  EXPECT_FALSE(w.LayersIgnored(8, 0));
  ev = w.Step(kDt);
  EXPECT_EQ(PhasesOf(ev, ia, ib), Phases{ContactPhase::Exit});
  EXPECT_EQ(PhasesOf(ev, ia, ic), Phases{ContactPhase::Stay});
  ev = w.Step(kDt);
  EXPECT_EQ(PhasesOf(ev, ia, ib), Phases{});

  // Moving a body to another layer lets it pair again; so does lifting the rule.
  w.SetLayer(ib, 3);
  ev = w.Step(kDt);
  EXPECT_EQ(PhasesOf(ev, ia, ib), Phases{ContactPhase::Enter});
  w.SetLayer(ib, 8);
  w.Step(kDt);
  w.IgnoreLayerCollision(8, 8, false);
  ev = w.Step(kDt);
  EXPECT_EQ(PhasesOf(ev, ia, ib), Phases{ContactPhase::Enter});
  // A layer out of range counts as 0.
  w.SetLayer(ib, 99);
  w.IgnoreLayerCollision(0, 8);
  ev = w.Step(kDt);
  EXPECT_EQ(PhasesOf(ev, ia, ib), Phases{ContactPhase::Exit});
}

}  // namespace
}  // namespace hr

namespace hr {
namespace {

// Spheres of radius 0.4 on a lattice of 0.5: two touch exactly when they stand on the same or
// neighbouring points (0.71 apart at most), never two points apart (1.0).
struct LatticeBody {
  int x, z;
  int layer;
  bool moving;
  BodyId id = 0;
};

TEST(CollisionWorld, PairsFollowTheLayerRulesWhileManyBodiesWander) {
  CollisionWorld w;
  // Layers 8 and 12 ignore themselves (each kept apart from the rest) and 3 ignores 8.
  w.IgnoreLayerCollision(8, 8);
  w.IgnoreLayerCollision(12, 12);
  w.IgnoreLayerCollision(3, 8);
  const int layers[] = {0, 3, 8, 8, 8, 12, 12};
  std::uint32_t seed = 12345;
  auto next = [&seed](int n) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
  };
  std::vector<LatticeBody> bodies;
  for (int i = 0; i < 70; ++i) {
    LatticeBody b{next(9), next(9), layers[next(7)], next(5) != 0};
    BodyDesc d =
        Static(ShapeDesc::Sphere(0.4f), {static_cast<float>(b.x) * 0.5f, 0.0f, static_cast<float>(b.z) * 0.5f}, true);
    d.moving = b.moving;
    d.layer = b.layer;
    b.id = w.Add(d);
    bodies.push_back(b);
  }
  int pairsSeen = 0;
  for (int step = 0; step < 60; ++step) {
    if (step == 20) w.IgnoreLayerCollision(12, 12, false);
    if (step == 30) w.IgnoreLayerCollision(0, 0);
    if (step == 40) w.IgnoreLayerCollision(8, 8, false);
    for (LatticeBody& b : bodies) {
      if (!b.moving) continue;
      b.x = std::clamp(b.x + next(3) - 1, 0, 8);
      b.z = std::clamp(b.z + next(3) - 1, 0, 8);
      w.SetTransform(b.id, {static_cast<float>(b.x) * 0.5f, 0.0f, static_cast<float>(b.z) * 0.5f}, kIdentity);
    }
    const auto& events = w.Step(kDt);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      for (std::size_t j = i + 1; j < bodies.size(); ++j) {
        const LatticeBody& a = bodies[i];
        const LatticeBody& b = bodies[j];
        const bool near = std::abs(a.x - b.x) <= 1 && std::abs(a.z - b.z) <= 1;
        const bool want = near && (a.moving || b.moving) && !w.LayersIgnored(a.layer, b.layer);
        const Phases got = PhasesOf(events, a.id, b.id);
        const bool touching = got == kEnter || got == kStay;
        EXPECT_EQ(touching, want) << "step " << step << ", bodies " << i << " and " << j << " (layers " << a.layer
                                  << ", " << b.layer << ")";
        pairsSeen += touching ? 1 : 0;
      }
    }
  }
  // The wander must bring plenty of bodies together, or the checks above test little.
  EXPECT_GT(pairsSeen, 1000);
}

}  // namespace
}  // namespace hr
