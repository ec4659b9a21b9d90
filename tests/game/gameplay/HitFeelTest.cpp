/*
 * Checks the physical side of a hit: the throw, the bull's stagger, the short hold and the camera
 * shake. The first two tests step plain functions with numbers, and the others run a loaded level
 * frame by frame and compare positions with ones saved beforehand. The world runs at 300 frames
 * per second, so frame counts stand for times: 30 frames are a tenth of a second. Hit-stop, shake,
 * time scale and input are static state shared by the whole game.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/anim/HitStop.h"
#include "engine/physics/Collider.h"
#include "game/gameplay/GameplayWorld.h"
#include "gameplay/BullMovement.h"
#include "gameplay/CrowdController.h"
#include "gameplay/HitAndFinish.h"
#include "gameplay/HitFeel.h"

namespace gameplaytest {
namespace {

TEST(HitFeel, AThrowRisesAndLandsAlongTheChargeByTheWeightOfTheHit) {
  struct Case {
    float weight;
  };
  for (const Case& c : {Case{0.3f}, Case{0.5f}, Case{1.0f}}) {
    // Only the ground direction counts: (0, 3, 2) throws along z alone, so x has to stay at 1
    // while z grows from 1.
    gameplay::Fling f = gameplay::StartFling({0.0f, 3.0f, 2.0f}, c.weight);  // the up part is dropped
    ASSERT_TRUE(f.flying);
    glm::vec3 p(1.0f, 0.0f, 1.0f);
    float top = 0.0f;
    float t = 0.0f;
    while (f.flying && t < 5.0f) {
      gameplay::StepFling(f, p, 0.02f);
      top = std::max(top, p.y);
      t += 0.02f;
    }
    EXPECT_FALSE(f.flying);
    EXPECT_EQ(p.y, 0.0f);
    const float up = gameplay::kFlingUp * c.weight;
    // Rising takes up / gravity seconds and falling takes as long again. The peak is up squared
    // over twice the gravity, so half the weight gives half the flight and a quarter of the
    // height.
    const float flight = 2.0f * up / gameplay::kFlingGravity;
    // The flight is stepped by 0.02 s and landing is noticed at the end of a step, so the
    // tolerance is a little wider than one step.
    EXPECT_NEAR(t, flight, 0.03f) << c.weight;
    EXPECT_NEAR(top, up * up / (2.0f * gameplay::kFlingGravity), 0.08f) << c.weight;
    EXPECT_NEAR(p.x, 1.0f, 1e-4f);
    EXPECT_NEAR(p.z - 1.0f, gameplay::kFlingBack * c.weight * t, 0.05f) << c.weight;
  }
  // A weight of zero or NaN starts no throw, which keeps NaN out of the person's position.
  EXPECT_FALSE(gameplay::StartFling({0, 0, 1}, 0.0f).flying);
  EXPECT_FALSE(gameplay::StartFling({0, 0, 1}, NAN).flying);
  // A hit with no direction on the ground still throws, straight ahead.
  EXPECT_GT(gameplay::StartFling({0, 1, 0}, 1.0f).velocity.z, 0.0f);
}

TEST(HitFeel, WeightsAndTheStaggerSwing) {
  EXPECT_FLOAT_EQ(gameplay::HitWeight(100), 1.0f);
  // The weight is the argument over 100, held between 0.3 and 1: 50 gives 0.5, 5 would give 0.05
  // and is raised to 0.3, and 1000 is cut to 1. NaN falls to the lower end.
  EXPECT_FLOAT_EQ(gameplay::HitWeight(50), 0.5f);
  EXPECT_FLOAT_EQ(gameplay::HitWeight(1000), 1.0f);
  EXPECT_FLOAT_EQ(gameplay::HitWeight(5), 0.3f);
  EXPECT_FLOAT_EQ(gameplay::HitWeight(NAN), 0.3f);
  // The swing is zero at both ends, so the bull does not jump in heading when a reel starts or
  // stops.
  EXPECT_EQ(gameplay::StaggerYaw(0.0f), 0.0f);
  EXPECT_EQ(gameplay::StaggerYaw(gameplay::kStaggerSeconds), 0.0f);
  float widest = 0.0f;
  for (float t = 0.0f; t < gameplay::kStaggerSeconds; t += 0.005f)
    widest = std::max(widest, std::abs(gameplay::StaggerYaw(t)));
  // The samples must pass half the full angle, so a swing that stays flat fails, and none may go
  // beyond it.
  EXPECT_GT(widest, gameplay::kStaggerDegrees * 0.5f);
  EXPECT_LE(widest, gameplay::kStaggerDegrees);
}

TEST(HitFeel, AHornHitThrowsThePersonHoldsStillShakesAndNeverTouchesTheTimeScale) {
  GameplayWorld w;
  w.Play(0, 0, 3);  // the heaviest bull: one hit is a kill
  BullMovement& bull = *BullMovement::instance;
  BullHit& horns =
      *GameplayWorld::Object("PlayerBull3").transform().Find("Horns")->gameObject().GetComponent<BullHit>();
  hr::GameObject& person = GameplayWorld::Object("Person0");
  auto& hitbox = *person.transform().Find("Hitbox")->gameObject().GetComponent<hr::Collider>();
  auto& anim = *person.GetComponent<hr::Animator>();
  w.Frames(30);
  const glm::vec3 from = person.transform().position();
  const glm::vec3 cameraAt = GameplayWorld::Object("BullCam").transform().position();
  const float pose = anim.stateTime();
  // Contact, press, contact: the first puts the person in reach, the press arms, and the second
  // lands the hit.
  horns.OnTriggerStay(hitbox);
  bull.Hit();
  horns.OnTriggerStay(hitbox);
  ASSERT_TRUE(person.GetComponent<CrowdController>()->isdead);
  ASSERT_TRUE(hr::HitStop::Held());
  // The hold: figures and camera still, the clock's scale untouched.
  int held = 0;
  while (held < 100) {
    w.Frames(1);
    if (!hr::HitStop::Held()) break;  // this frame ran free
    ++held;
    EXPECT_EQ(anim.stateTime(), pose);
    EXPECT_EQ(GameplayWorld::Object("BullCam").transform().position(), cameraAt);
    EXPECT_EQ(person.transform().position(), from);
    EXPECT_FLOAT_EQ(hr::Time::timeScale, 1.0f);
  }
  // 15 frames at 300 per second are 0.05 s of stillness.
  EXPECT_GE(held, 15);
  // Then the throw: up and along the charge, down again, and the dead lie down.
  const glm::vec3 charge = bull.transform().forward();
  float top = 0.0f;
  bool shook = false;
  for (int i = 0; i < 300; ++i) {
    w.Frames(1);
    top = std::max(top, person.transform().position().y);
    // The shake comes and goes, so it is remembered once seen; by the end of these 300 frames, one
    // second, it must be exactly zero.
    shook = shook || glm::length(gameplay::CameraShake::Offset()) > 0.01f;
    EXPECT_FLOAT_EQ(hr::Time::timeScale, 1.0f);
  }
  EXPECT_GT(top, 0.3f);
  EXPECT_TRUE(shook);
  EXPECT_EQ(glm::length(gameplay::CameraShake::Offset()), 0.0f);  // over within the second
  EXPECT_FALSE(person.GetComponent<Knockback>()->flying());
  EXPECT_LT(std::abs(person.transform().position().y), 0.1f);
  const glm::vec3 moved = person.transform().position() - from;
  // The dot product with the unit charge direction measures distance along the charge only, so
  // drifting sideways does not help to pass 1 unit.
  EXPECT_GT(glm::dot(glm::vec2(moved.x, moved.z), glm::normalize(glm::vec2(charge.x, charge.z))), 1.0f);
  EXPECT_EQ(anim.state(), "die");
  // The rules saw one kill and one score, as ever.
  EXPECT_EQ(GamePlayHandler::instance->CrowdDeadCounter, 1);
}

TEST(HitFeel, TheThrowWaitsOutTheHitStopInGameTimeSoAPauseDoesNotCutItShort) {
  GameplayWorld w;
  w.Play(0, 0, 3);
  hr::GameObject& person = GameplayWorld::Object("Person0");
  Knockback& knock = *person.GetComponent<Knockback>();
  w.Frames(30);
  const glm::vec3 from = person.transform().position();
  // Throw and hold are started directly, without a horn hit, so that the timing between them is
  // all that is tested.
  knock.Throw({0.0f, 0.0f, 1.0f}, 1.0f);
  hr::HitStop::Hold(gameplay::kHitStopSeconds);
  // Paused at once: the wall clock runs past the hit-stop while the game's clock all but stops.
  hr::Time::timeScale = 0.0001f;
  // 60 frames are 0.2 s of real time but only 0.00002 s of game time. The hold ends by the real
  // clock, while the throw has barely begun its wait.
  w.Frames(60);
  EXPECT_FALSE(hr::HitStop::Held());
  EXPECT_EQ(person.transform().position(), from);
  hr::Time::timeScale = 1.0f;
  const double resumed = hr::Time::time;
  int frames = 0;
  // The wait is measured in game time from the moment of resuming, and the person must not move
  // until a full hit-stop has passed on that clock.
  while (hr::Time::time - resumed < gameplay::kHitStopSeconds && frames < 1000) {
    w.Frames(1);
    ++frames;
    EXPECT_EQ(person.transform().position(), from) << "game time " << hr::Time::time - resumed;
  }
  ASSERT_TRUE(knock.flying());
  float top = 0.0f;
  for (int i = 0; i < 60; ++i) {
    w.Frames(1);
    top = std::max(top, person.transform().position().y);
  }
  EXPECT_GT(top, 0.3f);
}

// Degrees from b to a, the short way round.
float Turned(float a, float b) { return std::remainder(a - b, 360.0f); }

TEST(HitFeel, TheBullReelsFromAnObstacleAndSettlesOnItsHeadingWithItsSpeed) {
  GameplayWorld w;
  w.Play(0, 0);
  BullMovement& bull = *BullMovement::instance;
  w.Frames(10);
  const float yaw = bull.transform().eulerAngles().y;
  // Holding forward keeps the speed ramp going, which the last speed check relies on.
  hr::Input::SetAxis("Vertical", 1.0f);
  bull.OnCollisionEnter(*GameplayWorld::Object("Hurdle0").GetComponent<hr::Collider>());
  EXPECT_TRUE(bull.staggering());
  bull.Stagger();  // one reel at a time
  const float speed = bull.Speed;
  float swing = 0.0f;
  bool jolted = false;
  int frames = 0;
  while (bull.staggering() && frames < 1000) {
    w.Frames(1);
    ++frames;
    // The difference is taken the short way round, so 1 against 359 counts as 2 degrees and not
    // 358.
    swing = std::max(swing, std::abs(Turned(bull.transform().eulerAngles().y, yaw)));
    jolted = jolted || glm::length(gameplay::CameraShake::Offset()) > 0.01f;
  }
  // The reel lasts kStaggerSeconds of frames at 300 per second, with two frames allowed for
  // rounding.
  EXPECT_NEAR(frames, gameplay::kStaggerSeconds * 300, 2);
  EXPECT_GT(swing, 3.0f);
  EXPECT_TRUE(jolted);
  // The swing must leave nothing behind in the heading, or each bump would turn the bull a little.
  EXPECT_NEAR(Turned(bull.transform().eulerAngles().y, yaw), 0.0f, 0.05f);
  EXPECT_GT(bull.Speed, speed);  // the speed ramp runs on as ever
  // The axis is static input state, so it is released before the test ends.
  hr::Input::SetAxis("Vertical", 0.0f);
}

}  // namespace
}  // namespace gameplaytest
