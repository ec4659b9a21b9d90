/*
 * Drives animators through triggers, floats and elapsed time, and checks the state they reach.
 * Inputs are set first and take effect at the next Advance, which is called directly or through
 * World::Frame. Scripted tables cover the transitions of three animator kinds, and single tests
 * cover the trigger log, the phase and the named fields and operations. The HitStop tests then
 * check that a hold shared by the whole program freezes animators for a stretch of real time.
 */
#include "engine/anim/Animator.h"
#include "engine/anim/HitStop.h"
#include "engine/time/Time.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace hr {
namespace {

// One step of a script: fire a trigger or set a float, then advance; the state expected after.
struct Step {
  const char* trigger;  // null: none
  // Null when the step sets no float; value is then ignored.
  const char* floatName;
  float value;
  float seconds;
  // Compared once, after the step's time has passed, so states passed through on the way go
  // unnoticed.
  const char* expect;
};

// One run on a fresh animator. State, floats and elapsed time carry over from step to step, so
// reordering or retiming a step changes what the later ones should expect.
struct Script {
  const char* name;
  AnimatorKind kind;
  std::vector<Step> steps;
};

class AnimatorScripts : public ::testing::TestWithParam<Script> {};

TEST_P(AnimatorScripts, StatesFollowTriggersAndFloats) {
  const Script& s = GetParam();
  Animator anim(s.kind);
  // Holds for each kind in the table before any input or time.
  EXPECT_EQ(anim.state(), "idle");
  int i = 0;
  // Time is rounded up to whole frames: 0.02 s runs two and 0.1 s runs six. The small margin in
  // the loop keeps float rounding from adding a seventh.
  for (const Step& st : s.steps) {
    if (st.trigger) anim.SetTrigger(st.trigger);
    if (st.floatName) anim.SetFloat(st.floatName, st.value);
    // Advance in frames, as the game does.
    for (float t = 0; t < st.seconds - 1e-6f; t += 1.0f / 60.0f) anim.Advance(1.0f / 60.0f);
    EXPECT_EQ(anim.state(), st.expect) << "step " << i;
    ++i;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, AnimatorScripts,
                         ::testing::Values(
                             // The player bull: forward input walks, then runs; a charge plays once and returns.
                             Script{"BullDrivenByVelocityZ",
                                    AnimatorKind::Bull,
                                    {{nullptr, "VelocityZ", 0.3f, 0.1f, "walk"},
                                     {nullptr, "VelocityZ", 1.0f, 0.1f, "run"},
                                     {"Hit", nullptr, 0, 0.1f, "hit"},
                                     {"Hit", nullptr, 0, 0.5f, "hit"},  // not restarted, and over after 0.8 s
                                     {nullptr, nullptr, 0, 0.3f, "run"},
                                     {nullptr, "VelocityZ", 0.0f, 0.1f, "idle"},
                                     {"Die", nullptr, 0, 0.1f, "die"},
                                     {"Run", "VelocityZ", 1.0f, 1.0f, "die"}}},
                             // An enemy bull fires "Run" every frame while chasing; it runs only while that goes on.
                             Script{"BullChasing",
                                    AnimatorKind::Bull,
                                    {{"Run", nullptr, 0, 0.1f, "run"},
                                     {"Run", nullptr, 0, 0.3f, "run"},
                                     {nullptr, nullptr, 0, 1.0f, "idle"}}},
                             Script{"PersonFleesCelebratesAndDies",
                                    AnimatorKind::Person,
                                    {{"Run", nullptr, 0, 0.02f, "run"},
                                     {"Celebrate", nullptr, 0, 0.1f, "celebrate"},
                                     {nullptr, nullptr, 0, 2.0f, "celebrate"},
                                     {"Run", nullptr, 0, 0.02f, "run"},
                                     {"Die", nullptr, 0, 0.02f, "die"},
                                     {"Celebrate", nullptr, 0, 0.5f, "die"}}},
                             Script{"OnFootCharacter",
                                    AnimatorKind::Character,
                                    {{nullptr, "InputMagnitude", 1.0f, 0.1f, "run"},
                                     {nullptr, "InputMagnitude", 0.0f, 0.1f, "idle"},
                                     {"Die", nullptr, 0, 0.1f, "die"}}}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(Animator, KeepsEveryTriggerFiredInOrderAndOnlyPendingOnesArmed) {
  Animator anim(AnimatorKind::Person);
  anim.SetTrigger("Run");
  anim.SetTrigger("Run");
  anim.SetTrigger("Wave");  // unknown to the person: stays armed, harmlessly
  // Uses up Run, which the person knows, and leaves Wave armed. Die is fired after this, so it is
  // logged without having been acted on.
  anim.Advance(0.02f);
  anim.SetTrigger("Die");
  EXPECT_EQ(anim.triggersFired(), (std::vector<std::string>{"Run", "Run", "Wave", "Die"}));
  EXPECT_FALSE(anim.IsTriggerSet("Run"));
  EXPECT_TRUE(anim.IsTriggerSet("Wave"));
  anim.ResetTrigger("Wave");
  EXPECT_FALSE(anim.IsTriggerSet("Wave"));
  // Resetting a trigger disarms it but does not take it out of the count.
  EXPECT_EQ(anim.triggerCount(), 4u);

  // The log is bounded, the count is not.
  for (std::size_t i = 0; i < Animator::kMaxTriggerLog + 5; ++i) anim.SetTrigger("Run");
  // Only an upper limit is checked, so trimming may leave fewer entries than the maximum.
  EXPECT_LE(anim.triggersFired().size(), Animator::kMaxTriggerLog);
  // Four triggers from above plus kMaxTriggerLog + 5 from the loop.
  EXPECT_EQ(anim.triggerCount(), Animator::kMaxTriggerLog + 9);
  EXPECT_EQ(anim.triggersFired().back(), "Run");
}

TEST(Animator, PhaseWrapsForLoopsStopsAtTheEndForOneShotsAndFollowsSpeed) {
  Animator anim(AnimatorKind::Bull);
  anim.SetFloat("VelocityZ", 1.0f);
  // A step of zero length lets the state change while the phase stays at its start, which keeps
  // the sums below exact.
  anim.Advance(0.0f);
  ASSERT_EQ(anim.state(), "run");
  anim.Advance(0.3f);  // half of the 0.6 s run cycle
  EXPECT_NEAR(anim.phase(), 0.5f, 1e-4f);
  anim.speed = 2.0f;
  // 0.15 s at speed 2 is 0.3 s of animation, so the phase goes from 0.5 to 1 and wraps to 0.
  anim.Advance(0.15f);  // another half cycle at double speed: wrapped round
  EXPECT_NEAR(anim.phase(), 0.0f, 1e-3f);

  anim.SetTrigger("Die");
  anim.Advance(0.0f);
  anim.speed = 0.0f;
  anim.Advance(10.0f);
  EXPECT_EQ(anim.phase(), 0.0f) << "speed 0 holds the pose";
  anim.speed = 1.0f;
  anim.Advance(10.0f);
  // Ten seconds is far beyond the clip, yet a one-shot stops at exactly 1 instead of wrapping.
  EXPECT_EQ(anim.phase(), 1.0f);

  // Nonsense in, no harm done.
  anim.speed = NAN;
  anim.Advance(NAN);
  anim.SetFloat("VelocityZ", INFINITY);
  // VelocityZ was 1 before, so the infinite value is replaced by zero and not merely ignored.
  EXPECT_EQ(anim.GetFloat("VelocityZ"), 0.0f);
  EXPECT_EQ(anim.phase(), 1.0f);
}

TEST(Animator, RunsEveryFrameAndItsFieldsReadAndSetAsTheRunnerDoes) {
  World world;
  GameObject& g = GameObject::Create("Bull");
  auto& anim = g.AddComponent<Animator>(AnimatorKind::Bull);
  FieldList f;
  anim.Fields(f);
  std::string err;
  ASSERT_TRUE(f.Find("parameters")->set(Json{{"VelocityZ", 1.0}, {"Charging", true}}, err)) << err;
  EXPECT_FALSE(f.Find("parameters")->set(Json{{"VelocityZ", "fast"}}, err));
  // 1e300 is a valid double but lies beyond the range of a float, so it has to be refused before
  // it is narrowed.
  EXPECT_FALSE(f.Find("parameters")->set(Json{{"VelocityZ", 1e300}}, err));
  EXPECT_FALSE(f.Find("kind")->set(Json("dragon"), err));
  ASSERT_TRUE(f.Find("speed")->set(Json(1.5), err));
  for (int i = 0; i < 3; ++i) world.Frame();
  EXPECT_EQ(f.Find("state")->get(), Json("run"));
  // Also shows that the two refused writes left VelocityZ at 1.
  EXPECT_EQ(f.Find("parameters")->get(), (Json{{"Charging", true}, {"VelocityZ", 1.0}}));
  OpList ops;
  anim.Operations(ops);
  // The operation only arms the trigger; the state changes in the frame that follows.
  ops.Find("SetTrigger")->run(Json("Die"), err);
  world.Frame();
  EXPECT_EQ(f.Find("state")->get(), Json("die"));
  EXPECT_EQ(f.Find("triggers")->get(), Json::array({"Die"}));
  EXPECT_EQ(f.Find("kind")->get(), Json("bull"));
}

}  // namespace
}  // namespace hr

namespace hr {
namespace {

TEST(HitStop, HoldsEveryAnimatorInRealTimeAndLeavesTheTimeScaleAlone) {
  World world;
  // Sets the frame length to 1/300 s, so a hold of 0.06 s should cover 0.06 * 300 = 18 frames.
  Time::targetFrameRate = 300;
  GameObject& g = GameObject::Create("Person");
  auto& anim = g.AddComponent<Animator>(AnimatorKind::Person);
  anim.SetFloat("Speed", 1.0f);
  // Lets the person enter run and build up some state time, so that a frozen clock can be told
  // from one that never started.
  for (int i = 0; i < 30; ++i) world.Frame();
  const float before = anim.stateTime();
  ASSERT_GT(before, 0.0f);
  HitStop::Hold(0.06f);
  anim.SetTrigger("Die");  // fired in the hold: it waits
  int held = 0;
  for (;;) {
    world.Frame();
    // Asked after the frame, so the first frame that finds the hold over is not counted and has
    // already moved the animator.
    if (!HitStop::Held()) break;  // this frame ran free
    ++held;
    EXPECT_EQ(anim.stateTime(), before);
    EXPECT_EQ(anim.state(), "run");
    EXPECT_EQ(Time::timeScale, 1.0f);
    // Ends the test if the hold never runs out, as the loop has no other limit.
    ASSERT_LT(held, 1000);
  }
  EXPECT_NEAR(held, 18, 1);  // 60 ms at 300 frames a second
  // The trigger fired during the hold was kept and acted on in the first free frame.
  EXPECT_EQ(anim.state(), "die");
  EXPECT_EQ(HitStop::Remaining(), 0.0f);
}

TEST(HitStop, KeepsTheLongerHoldCutsTooLongOnesAndIgnoresNonsense) {
  World world;
  world.Frame();
  struct Case {
    float seconds;
    float remaining;
  };
  // Ten seconds is cut to the maximum, but infinity counts as nonsense and gives no hold at all.
  const Case cases[] = {{0.06f, 0.06f}, {10.0f, HitStop::kMaxSeconds}, {-1.0f, 0.0f}, {NAN, 0.0f}, {INFINITY, 0.0f},
                        {0.0f, 0.0f}};
  for (const Case& c : cases) {
    // Without this the longer hold of an earlier row would win over the shorter ones after it.
    HitStop::Clear();
    HitStop::Hold(c.seconds);
    EXPECT_NEAR(HitStop::Remaining(), c.remaining, 1e-6f) << c.seconds;
  }
  HitStop::Clear();
  HitStop::Hold(0.2f);
  HitStop::Hold(0.05f);  // a shorter one does not cut the running hold short
  EXPECT_NEAR(HitStop::Remaining(), 0.2f, 1e-6f);
  // A clock started again ends it, even at the same reading.
  Time::Reset();
  EXPECT_FALSE(HitStop::Held());
  // The hold is static, so it is cleared rather than left for whichever test runs next.
  HitStop::Clear();
}

}  // namespace
}  // namespace hr
