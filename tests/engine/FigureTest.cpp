#include "engine/anim/Figure.h"

#include <cmath>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/FigureClips.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace hr::anim {
namespace {

glm::vec3 At(const Pose& p, int bone) { return p.angles[static_cast<std::size_t>(bone)]; }

TEST(FigureClips, StridesLengthenAndQuickenWithSpeed) {
  struct Row {
    FigureRig rig;
    float speed;
    float stride;  // units per cycle
  };
  const Row rows[] = {
      {FigureRig::Bull, 0.0f, 1.0f},   {FigureRig::Bull, 1.5f, 1.4f},   {FigureRig::Bull, 5.0f, 2.35f},
      {FigureRig::Bull, 10.0f, 3.5f},  {FigureRig::Bull, 50.0f, 4.2f},  {FigureRig::Person, 0.0f, 1.0f},
      {FigureRig::Person, 4.0f, 2.5f}, {FigureRig::Person, 6.0f, 3.2f}, {FigureRig::Person, -3.0f, 1.0f},
      {FigureRig::Person, NAN, 1.0f},
  };
  for (const Row& r : rows) EXPECT_NEAR(StrideLength(r.rig, r.speed), r.stride, 1e-4f) << r.speed;
  for (auto [rig, top] : {std::pair{FigureRig::Bull, 14.0f}, std::pair{FigureRig::Person, 9.0f}}) {
    float lastStride = 0, lastCadence = 0;
    for (float speed = 1.0f; speed <= top; speed += 0.5f) {
      const float stride = StrideLength(rig, speed);
      const float cadence = speed / stride;  // cycles a second
      EXPECT_GT(stride, lastStride) << speed;
      EXPECT_GT(cadence, lastCadence) << speed;
      lastStride = stride;
      lastCadence = cadence;
    }
  }
}

TEST(FigureClips, SpeedAndStateChooseTheClips) {
  struct Row {
    FigureRig rig;
    const char* state;
    float phase, speed;
    ClipWeights want;
  };
  const Row rows[] = {
      {FigureRig::Bull, "idle", 0.0f, 0.0f, {.idle = 1}},
      {FigureRig::Bull, "walk", 0.0f, 1.5f, {.walk = 1}},
      {FigureRig::Bull, "run", 0.0f, 8.0f, {.run = 1}},
      // Told to walk while standing still: it walks on the spot.
      {FigureRig::Bull, "walk", 0.0f, 0.0f, {.walk = 1}},
      // Between a walk and a gallop the two blend.
      {FigureRig::Bull, "run", 0.0f, 0.0f, {.run = 1}},
      {FigureRig::Bull, "idle", 0.0f, 3.5f, {.walk = 0.5f, .run = 0.5f}},
      {FigureRig::Bull, "hit", 0.5f, 8.0f, {.run = 1, .charge = 1}},
      {FigureRig::Bull, "hit", 1.0f, 8.0f, {.run = 1, .charge = 0}},
      {FigureRig::Bull, "die", 1.0f, 8.0f, {.fall = 1}},
      {FigureRig::Person, "idle", 0.0f, 0.0f, {.idle = 1}},
      {FigureRig::Person, "run", 0.0f, 4.0f, {.run = 1}},
      {FigureRig::Person, "die", 0.5f, 4.0f, {.fall = 1}},
      {FigureRig::Person, "die", 0.04f, 0.0f, {.idle = 0.5f, .fall = 0.5f}},
      // A bull has no celebration; a person's stops the run.
      {FigureRig::Bull, "celebrate", 0.5f, 0.0f, {.idle = 1}},
  };
  for (const Row& r : rows) {
    FigureMotion m;
    m.state = r.state;
    m.phase = r.phase;
    m.speed = r.speed;
    const ClipWeights w = WeightsFor(r.rig, m);
    const std::string what = std::string(r.state) + " at " + std::to_string(r.speed);
    EXPECT_NEAR(w.idle, r.want.idle, 1e-3f) << what;
    EXPECT_NEAR(w.walk, r.want.walk, 1e-3f) << what;
    EXPECT_NEAR(w.run, r.want.run, 1e-3f) << what;
    EXPECT_NEAR(w.charge, r.want.charge, 1e-3f) << what;
    EXPECT_NEAR(w.fall, r.want.fall, 1e-3f) << what;
    EXPECT_NEAR(w.celebrate, r.want.celebrate, 1e-3f) << what;
  }
  FigureMotion party;
  party.state = "celebrate";
  party.stateTime = 1.0f;
  party.phase = 0.02f;  // the loop starting over does not fade the celebration out
  EXPECT_NEAR(WeightsFor(FigureRig::Person, party).celebrate, 1.0f, 1e-4f);
  FigureMotion glance;
  glance.state = "run";
  glance.speed = 4;
  glance.lookBack = 0.8f;
  EXPECT_NEAR(WeightsFor(FigureRig::Person, glance).lookBack, 0.8f, 1e-4f);
  glance.state = "idle";
  glance.speed = 0;
  EXPECT_EQ(WeightsFor(FigureRig::Person, glance).lookBack, 0.0f) << "only a runner glances back";
}

TEST(FigureClips, GaitsSwingOppositeLegsAgainstEachOther) {
  for (float g : {0.1f, 0.25f, 0.4f}) {
    const Pose run = PersonRun(g, 1, true);
    EXPECT_NEAR(At(run, kPersonThighL).x, -At(run, kPersonThighR).x, 1e-3f) << g;
    // Arms swing against their own side's leg.
    EXPECT_LT(At(run, kPersonThighL).x * (At(run, kPersonUpperArmL).x + 25), 0.0f) << g;
    const Pose gallop = BullGallop(g, 1);
    // Fore and hind legs are half a stride apart.
    EXPECT_NEAR(At(gallop, kBullFrontUpperL).x / 38, -At(gallop, kBullBackUpperL).x / 34, 1e-3f) << g;
  }
  // Stronger strides swing further.
  EXPECT_GT(std::fabs(At(PersonRun(0.25f, 1.2f, false), kPersonThighL).x),
            std::fabs(At(PersonRun(0.25f, 0.6f, false), kPersonThighL).x));
  // The runner keeps the arms tight; the fleeing crowd throws them about.
  EXPECT_LT(At(PersonRun(0.0f, 1, false), kPersonForearmL).x, At(PersonRun(0.0f, 1, true), kPersonForearmL).x);
  EXPECT_LT(At(PersonRun(0.0f, 1, true), kPersonUpperArmL).x, -20.0f);
}

TEST(FigureClips, OneShotsStartFromRestAndEndWhereTheyShould) {
  // A charge: head and neck down at the blow, back up at the end.
  EXPECT_GT(At(BullCharge(0.4f), kBullNeck).x, 20.0f);
  EXPECT_NEAR(At(BullCharge(1.0f), kBullNeck).x, 0.0f, 1e-3f);
  EXPECT_NEAR(At(BullCharge(0.0f), kBullNeck).x, 0.0f, 1e-3f);
  // A fall ends with the bull on its flank, low down; a person flat on the back.
  const Pose bullDown = BullFall(1.0f);
  EXPECT_GT(bullDown.lean.z, 75.0f);
  EXPECT_LT(bullDown.root.y, -0.35f);
  EXPECT_NEAR(BullFall(0.0f).lean.z, 0.0f, 1e-3f);
  const Pose personDown = PersonFall(1.0f);
  EXPECT_LT(personDown.lean.x, -80.0f);
  EXPECT_LT(personDown.root.y, -0.6f);
  // Flung up first, arms flying over the head.
  EXPECT_GT(PersonFall(0.15f).root.y, 0.3f);
  EXPECT_LT(At(PersonFall(0.15f), kPersonUpperArmL).x, -100.0f);
  // Celebrating: arms high, off the ground mid-hop, back down between hops.
  const Pose hop = PersonCelebrate(0.125f);
  EXPECT_LT(At(hop, kPersonUpperArmL).x, -150.0f);
  EXPECT_GT(hop.root.y, 0.25f);
  EXPECT_NEAR(PersonCelebrate(0.5f).root.y, 0.0f, 1e-3f);
  // Staggers fade out and stop.
  EXPECT_GT(std::fabs(BullStagger(0.1f).lean.z) + std::fabs(BullStagger(0.1f).lean.x), 3.0f);
  EXPECT_NEAR(BullStagger(kStaggerSeconds).lean.z, 0.0f, 1e-3f);
  EXPECT_NEAR(PersonStagger(kStaggerSeconds).lean.x, 0.0f, 1e-3f);
  // A glance back turns chest and head the way it is told.
  EXPECT_GT(At(PersonLookBack(1), kPersonHead).y, 40.0f);
  EXPECT_LT(At(PersonLookBack(-1), kPersonHead).y, -40.0f);
}

// ---- the component -------------------------------------------------------------------------------

Skeleton TwoBones() { return Skeleton{{{-1, {0, 1, 0}, {}}, {0, {0, 0.5f, 0}, {}}}, {}}; }

TEST(Figure, TheStrideCycleFollowsTheDistanceCovered) {
  World world;
  GameObject& g = GameObject::Create("Person");
  g.AddComponent<Animator>(AnimatorKind::Person);
  auto& f = g.AddComponent<Figure>();
  f.skeleton = TwoBones();
  struct Row {
    float speed, seconds;
  };
  for (const Row r : {Row{2.0f, 0.5f}, Row{4.0f, 0.25f}, Row{6.0f, 0.3f}}) {
    const float before = f.gait();
    f.Advance(r.seconds, r.speed);
    const float cycles = r.speed * r.seconds / StrideLength(FigureRig::Person, r.speed);
    float moved = f.gait() - before;
    if (moved < 0) moved += 1;
    EXPECT_NEAR(moved, cycles - std::floor(cycles), 1e-4f) << r.speed;
  }
  EXPECT_FLOAT_EQ(f.groundSpeed(), 6.0f);
  const float gait = f.gait();
  f.Advance(NAN, 3);
  f.Advance(0.1f, NAN);
  EXPECT_TRUE(std::isfinite(f.gait()));
  EXPECT_EQ(f.groundSpeed(), 0.0f);
  EXPECT_NEAR(f.gait(), gait + 0.1f * NominalSpeed(FigureRig::Person, "") / StrideLength(FigureRig::Person, 0), 1e-4f)
      << "a bad speed counts as standing";
}

TEST(Figure, MeasuresItsSpeedOverTheGroundAndHoldsStillWhenItsAnimatorDoes) {
  World world;
  GameObject& g = GameObject::Create("Person");
  auto& anim = g.AddComponent<Animator>(AnimatorKind::Person);
  auto& f = g.AddComponent<Figure>();
  f.skeleton = TwoBones();
  anim.SetTrigger("Run");
  // 4 units a second, moved in steps at the physics rate while frames run faster.
  for (int frame = 0; frame < 120; ++frame) {
    if (frame % 6 == 0) g.transform().SetPosition(g.transform().position() + glm::vec3(0, 0, 4.0f * 6 / 300));
    if (frame % 60 == 0) anim.SetTrigger("Run");
    world.Frame();
  }
  EXPECT_NEAR(f.groundSpeed(), 4.0f, 0.4f);
  EXPECT_EQ(anim.state(), "run");
  // A jump across the course is a placement, not a sprint.
  g.transform().SetPosition({100, 0, 100});
  world.Frame();
  EXPECT_LT(f.groundSpeed(), 5.0f);
  // Held: the Animator's clock stops, and with it every part of the pose.
  const glm::mat4 before = f.BoneMatrix(1);
  const float gait = f.gait();
  anim.speed = 0;
  for (int frame = 0; frame < 30; ++frame) {
    g.transform().SetPosition(g.transform().position() + glm::vec3(0, 0, 0.02f));
    world.Frame();
  }
  EXPECT_EQ(f.gait(), gait);
  EXPECT_EQ(f.BoneMatrix(1), before);
  anim.speed = 1;
  world.Frame();
  world.Frame();
  EXPECT_NE(f.gait(), gait) << "and runs on once let go";
}

TEST(Figure, AStaggerTriggerShakesTheFigureOnceAndIsUsedUp) {
  World world;
  GameObject& g = GameObject::Create("Bull");
  auto& anim = g.AddComponent<Animator>(AnimatorKind::Bull);
  auto& f = g.AddComponent<Figure>();
  f.rig = FigureRig::Bull;
  f.skeleton.bones.assign(kBullBoneCount, Bone{});
  for (int i = 1; i < kBullBoneCount; ++i) f.skeleton.bones[static_cast<std::size_t>(i)].parent = 0;
  EXPECT_LT(f.Motion().stagger, 0.0f);
  anim.SetTrigger(Figure::kStaggerTrigger);
  world.Frame();
  EXPECT_FALSE(anim.IsTriggerSet(Figure::kStaggerTrigger));
  EXPECT_GE(f.Motion().stagger, 0.0f);
  EXPECT_EQ(anim.triggersFired().back(), Figure::kStaggerTrigger) << "still on record for tests and the runner";
  for (int frame = 0; frame < 300; ++frame) world.Frame();
  EXPECT_LT(f.Motion().stagger, 0.0f) << "over after its time";
  EXPECT_EQ(anim.state(), "idle") << "the state machine is untouched";
}

TEST(Figure, GlancesBackNowAndThenOverAlternateShoulders) {
  World world;
  GameObject& g = GameObject::Create("Person");
  auto& f = g.AddComponent<Figure>();
  f.skeleton = TwoBones();
  f.lookBackEvery = 3.0f;
  float most = 0;
  float sides = 0;
  float lastSide = 0;
  for (int i = 0; i < 600; ++i) {
    f.Advance(0.01f, 4);
    const FigureMotion m = f.Motion();
    most = std::max(most, m.lookBack);
    if (m.lookBack > 0.5f && m.lookSide != lastSide) {
      ++sides;
      lastSide = m.lookSide;
    }
  }
  EXPECT_GT(most, 0.9f);
  EXPECT_GE(sides, 2) << "six seconds hold two glances, one over each shoulder";
  f.lookBackEvery = 0;
  EXPECT_EQ(f.Motion().lookBack, 0.0f);
  // Bones it lacks read as the identity rather than past its table.
  EXPECT_EQ(f.BoneMatrix(7), glm::mat4(1.0f));
  EXPECT_EQ(f.BoneMatrix(-1), glm::mat4(1.0f));
}

}  // namespace
}  // namespace hr::anim
