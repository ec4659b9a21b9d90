/*
 * Checks how the bulls move, take damage and attack, for the player's bull, the enemy bulls of
 * mode 1 and the simpler BullControls. Each test builds its own GameplayWorld, sets input axes or
 * calls collision callbacks, steps frames and reads the component's public state. Damage is tested
 * twice over: with callbacks called by hand for exact sequences, and with real runs into a hurdle,
 * where physics decides how often contact starts and ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/anim/Animator.h"
#include "engine/log/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "game/gameplay/GameplayWorld.h"
#include "gameplay/BullMovement.h"
#include "gameplay/CrowdController.h"
#include "gameplay/EngineLinks.h"

namespace gameplaytest {
namespace {

// The animator's list of fired triggers keeps growing, so a test that starts after some have fired
// must subtract an earlier count.
int Fired(hr::Animator& anim, const std::string& trigger) {
  return static_cast<int>(std::count(anim.triggersFired().begin(), anim.triggersFired().end(), trigger));
}

// Full input adds 0.02 a frame: 100 frames take 5 to 7, and 250 take it to 10.
TEST(BullMovement, SpeedBuildsFromFiveToTenOverTwoHundredFiftyFramesOfFullInput) {
  GameplayWorld w;
  w.Play(0, 0);
  BullMovement& bull = *BullMovement::instance;
  hr::Input::SetAxis("Vertical", 0.0f);
  w.Frames(1);
  EXPECT_FLOAT_EQ(bull.Speed, 5.0f);
  const glm::vec3 start = bull.transform().position();
  hr::Input::SetAxis("Vertical", 1.0f);
  w.Frames(100);
  EXPECT_NEAR(bull.Speed, 7.0f, 1e-3);
  // Makes 251 frames in all, one more than the sum needs, so that rounding cannot leave the speed
  // just short of the cap.
  w.Frames(151);
  EXPECT_FLOAT_EQ(bull.Speed, 10.0f);
  EXPECT_GT(bull.transform().position().z, start.z + 5.0f);  // the bull faces +z at the start
  // Partial input does not pull a built-up speed down; only letting go does, and then it falls to
  // 5 in a single frame.
  hr::Input::SetAxis("Vertical", 0.3f);
  w.Frames(5);
  EXPECT_FLOAT_EQ(bull.Speed, 10.0f);
  hr::Input::SetAxis("Vertical", 0.0f);
  w.Frames(1);
  EXPECT_FLOAT_EQ(bull.Speed, 5.0f);
  EXPECT_FLOAT_EQ(bull.gameObject().GetComponent<hr::Animator>()->GetFloat("VelocityZ"), 0.0f);
}

TEST(BullMovement, TurnsFortyDegreesPerSecondAtFullSideways) {
  GameplayWorld w;
  w.Play(0, 0);
  BullMovement& bull = *BullMovement::instance;
  hr::Input::SetAxis("Horizontal", 1.0f);
  // 300 frames are one second of game time, so the angle reads directly as degrees per second.
  w.Frames(300);
  EXPECT_NEAR(bull.transform().eulerAngles().y, 40.0f, 0.2f);
}

TEST(BullMovement, ObstaclesWearItDownUntilItDiesAndFailsTheLevel) {
  GameplayWorld w;
  w.Play(0, 0);
  int failures = 0;
  UIManager::Instance->OnLevelFailedEvent.AddListener([&] { ++failures; });
  BullMovement& bull = *BullMovement::instance;
  // Round numbers make the steps easy to follow: 100, 60, 20, -20. Health is not held at zero, and
  // the bar is red at 0.2 but not yet at 0.6.
  bull.MaxHealth = 100;
  bull.currentHealth = 100;
  bull.DamageAmount = 40;
  auto& hurdle = *GameplayWorld::Object("Hurdle0").GetComponent<hr::Collider>();
  auto& wall = *GameplayWorld::Object("WallWest").GetComponent<hr::Collider>();
  bull.OnCollisionEnter(wall);  // only obstacles hurt
  EXPECT_FLOAT_EQ(bull.currentHealth, 100);
  bull.OnCollisionEnter(hurdle);
  EXPECT_FLOAT_EQ(bull.currentHealth, 60);
  EXPECT_NE(bull.HealthBar->color, glm::vec4(1, 0, 0, 1));
  bull.OnCollisionEnter(hurdle);
  EXPECT_FLOAT_EQ(bull.currentHealth, 20);
  EXPECT_FLOAT_EQ(bull.HealthBar->fillAmount, 0.2f);
  EXPECT_EQ(bull.HealthBar->color, glm::vec4(1, 0, 0, 1));
  EXPECT_FALSE(bull.BullDeath);
  bull.OnCollisionEnter(hurdle);
  EXPECT_FLOAT_EQ(bull.currentHealth, -20);
  EXPECT_TRUE(bull.BullDeath);
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(Fired(*bull.gameObject().GetComponent<hr::Animator>(), "Die"), 1);
  // Dead, it no longer drives; every further hit dies again.
  const glm::vec3 at = bull.transform().position();
  hr::Input::SetAxis("Vertical", 1.0f);
  w.Frames(30);
  // Compared exactly: with full input held for 30 frames, a dead bull must not move at all.
  EXPECT_EQ(bull.transform().position(), at);
  bull.TakeDamage(1);
  // Damage after death raises the failure event again, so listeners must cope with more than one
  // call.
  EXPECT_EQ(failures, 2);
}

TEST(BullMovement, ARealRunIntoAnObstacleCostsItsDamageOnce) {
  GameplayWorld w;
  w.Play(0, 0);
  BullMovement& bull = *BullMovement::instance;
  const float full = bull.currentHealth;
  auto& hurdle = GameplayWorld::Object("Hurdle0").transform();
  // Put the bull just short of the obstacle, facing it, and drive in.
  glm::vec3 from = hurdle.position() - glm::vec3(0.0f, 0.0f, 4.0f);
  // The hurdle's own height is dropped so that the bull starts on the ground.
  from.y = 0;
  bull.transform().SetPosition(from);
  hr::Input::SetAxis("Vertical", 1.0f);
  // Even at the starting speed of 5 the gap of 4 is crossed in under a second, which leaves time
  // for the reel and for renewed contact that must cost nothing.
  w.RunFor(2.0);
  EXPECT_FLOAT_EQ(bull.currentHealth, full - bull.DamageAmount);
  EXPECT_LT(bull.transform().position().z, hurdle.position().z);  // pushed out, not through
}

// A glancing run makes the reel swing the bull off the obstacle and back onto it: one blow all
// the same, however the bull comes in.
TEST(BullMovement, ARunIntoAnObstacleAtAnAngleCostsItsDamageOnce) {
  // Five angles from each side give ten runs, each in a new world with an undamaged hurdle and
  // bull.
  for (float angle : {10.0f, 25.0f, 40.0f, 55.0f, 70.0f}) {
    for (float side : {-1.0f, 1.0f}) {
      SCOPED_TRACE(std::to_string(angle * side) + " degrees");
      GameplayWorld w;
      w.Play(0, 0);
      BullMovement& bull = *BullMovement::instance;
      const float full = bull.currentHealth;
      auto& hurdle = GameplayWorld::Object("Hurdle0").transform();
      const float yaw = angle * side;
      // Yaw 0 faces +z and yaw 90 faces +x, hence sine on x and cosine on z. At 25 degrees the
      // heading is about (0.42, 0, 0.91), so the bull starts 1.69 to the side and 3.63 short,
      // aimed at the hurdle's centre.
      const glm::vec3 heading{std::sin(glm::radians(yaw)), 0.0f, std::cos(glm::radians(yaw))};
      glm::vec3 from = hurdle.position() - heading * 4.0f;
      from.y = 0;
      bull.transform().SetPosition(from);
      bull.transform().SetEulerAngles({0.0f, yaw, 0.0f});
      hr::Input::SetAxis("Vertical", 1.0f);
      w.RunFor(2.0);
      // Let go before the next angle begins, so that its bull does not start with input held.
      hr::Input::SetAxis("Vertical", 0.0f);
      EXPECT_FLOAT_EQ(bull.currentHealth, full - bull.DamageAmount);
    }
  }
}

// The rule is kept per obstacle and lasts as long as the reel: contact with the same one again is
// free, contact with a different one is not.
TEST(BullMovement, SwungOffAnObstacleByItsReelAndBackIsTheSameBlow) {
  GameplayWorld w;
  w.Play(0, 2);
  BullMovement& bull = *BullMovement::instance;
  auto& hurdle = *GameplayWorld::Object("Hurdle0").GetComponent<hr::Collider>();
  auto& other = *GameplayWorld::Object("Hurdle1").GetComponent<hr::Collider>();
  const float full = bull.currentHealth;
  bull.OnCollisionEnter(hurdle);
  w.Frames(5);
  // The rest of the sequence means nothing unless the reel is still running, so the test stops
  // here if it is not.
  ASSERT_TRUE(bull.staggering());
  bull.OnCollisionExit(hurdle);
  bull.OnCollisionEnter(hurdle);
  EXPECT_FLOAT_EQ(bull.currentHealth, full - bull.DamageAmount);
  // Another obstacle met while reeling is a blow of its own.
  bull.OnCollisionEnter(other);
  EXPECT_FLOAT_EQ(bull.currentHealth, full - 2 * bull.DamageAmount);
  // Once the reel is over, leaving and ramming the first one again costs again.
  w.RunFor(1.0);
  ASSERT_FALSE(bull.staggering());
  // The first hurdle has to be left before it is entered again, as physics would report it.
  bull.OnCollisionExit(hurdle);
  bull.OnCollisionEnter(hurdle);
  // Three paid blows: the first hurdle, the other one, and the first again after the reel.
  EXPECT_FLOAT_EQ(bull.currentHealth, full - 3 * bull.DamageAmount);
}

// One row of the speed table: the level and the distance to the player go in, the agent's and the
// animator's speeds are expected out.
struct EnemyCase {
  int level;
  float distance;
  float agentSpeed;
  float animSpeed;
};

TEST(BullMovement, EnemySpeedsByDistanceAndLevel) {
  const EnemyCase cases[] = {
      {5, 10.0f, 5.4f, 1.3f},  {5, 25.0f, 5.7f, 1.3f}, {0, 10.0f, 4.5f, 1.2f},
      {2, 19.0f, 5.0f, 1.22f}, {9, 20.0f, 5.6f, 1.3f}, {9, 21.0f, 5.7f, 1.3f},
  };
  for (const EnemyCase& c : cases) {
    GameplayWorld w;
    w.Play(1, c.level);
    // The enemy is expected to be enabled after slightly more than three seconds; the assertion
    // below guards the rest of the case.
    w.RunFor(3.05);
    BullMovement& enemy = GameplayWorld::On<BullMovement>("EnemyBull0");
    ASSERT_TRUE(enemy.enabled());
    auto& player = GameplayWorld::Object("Player");
    gameplay::EnableKitCharacter(player, false);  // hold the player still
    // With the agent stopped and the player held, the distance set on the next line is still true
    // when the frame reads it.
    enemy.gameObject().GetComponent<hr::NavAgent>()->SetStopped(true);
    player.transform().SetPosition(enemy.transform().position() + glm::vec3(0.0f, 0.0f, c.distance));
    w.Frames(1);
    EXPECT_FLOAT_EQ(enemy.agent->speed, c.agentSpeed) << c.level << " at " << c.distance;
    EXPECT_FLOAT_EQ(enemy.gameObject().GetComponent<hr::Animator>()->speed, c.animSpeed) << c.level;
    EXPECT_EQ(enemy.target(), &player.transform());
  }
}

TEST(BullMovement, EnemyWithinThreeAttacksEveryFrameAndTurnsOnTheCrowdOnlyWhenThePlayerIsDown) {
  GameplayWorld w;
  w.Play(1, 0);
  w.RunFor(3.05);
  BullMovement& enemy = GameplayWorld::On<BullMovement>("EnemyBull0");
  auto& anim = *enemy.gameObject().GetComponent<hr::Animator>();
  auto& player = GameplayWorld::Object("Player");
  gameplay::EnableKitCharacter(player, false);
  // The horns' real damage is left out: the test sets the player's health itself.
  player.GetComponent<PlayerDamage>()->SetEnabled(false);
  enemy.gameObject().GetComponent<hr::NavAgent>()->SetStopped(true);
  player.transform().SetPosition(enemy.transform().position() + glm::vec3(0.0f, 0.0f, 2.0f));
  // The bull may already have attacked during the opening seconds, so only the difference counts.
  const int before = Fired(anim, "Hit");
  // Low but above zero: the player is still up, so the crowd must not become the target yet.
  gameplay::SetSharedPlayerHealth(0.5f);
  w.Frames(10);
  // Ten frames, ten hits: within reach there is no pause between attacks.
  EXPECT_EQ(Fired(anim, "Hit") - before, 10);
  EXPECT_EQ(enemy.target(), &player.transform());
  gameplay::SetSharedPlayerHealth(0.0f);
  w.Frames(1);
  EXPECT_EQ(enemy.target(), &hr::GameObject::FindWithTag("Crowd")->transform());
  // The target never switches back.
  gameplay::SetSharedPlayerHealth(100.0f);
  w.Frames(5);
  EXPECT_EQ(enemy.target(), &hr::GameObject::FindWithTag("Crowd")->transform());
}

// Each control is used twice in one world. Both uses fire the animation, but only the second, with
// somebody marked in reach, sets hitBUttonPressed.
TEST(BullMovement, HitButtonChargeButtonAndSpaceAllChargeAndArmAHitOnlyWithSomebodyInReach) {
  struct Control {
    const char* name;
    std::function<void(GameplayWorld&)> use;
  };
  const Control controls[] = {
      {"hit button", [](GameplayWorld&) { GameplayWorld::Object("HitButton").GetComponent<hr::Button>()->Click(); }},
      {"charge button",
       [](GameplayWorld&) { GameplayWorld::Object("ChargeButton").GetComponent<hr::Button>()->Click(); }},
      {"space",
       [](GameplayWorld& w) {
         // A key tap is seen only when a frame runs, unlike the buttons, whose Click acts at once.
         // This is why the controls are handed the world.
         hr::Input::TapKey("space");
         w.Frames(1);
       }},
  };
  for (const Control& c : controls) {
    GameplayWorld w;
    w.Play(0, 0);
    BullMovement& bull = *BullMovement::instance;
    auto& anim = *bull.gameObject().GetComponent<hr::Animator>();
    c.use(w);
    EXPECT_EQ(Fired(anim, "Hit"), 1) << c.name;
    EXPECT_FALSE(bull.hitBUttonPressed) << c.name;  // nobody in reach
    // Set by hand in place of bringing an enemy up to the bull.
    bull.EnemyAvailalbe = true;
    c.use(w);
    EXPECT_EQ(Fired(anim, "Hit"), 2) << c.name;
    EXPECT_TRUE(bull.hitBUttonPressed) << c.name;
  }
}

// The enemy bulls carry the same component and read the same key, so the player's tap fires their
// animation as well.
TEST(BullMovement, SpaceChargesTheEnemyBullsToo) {
  GameplayWorld w;
  w.Play(1, 3);
  w.RunFor(3.05);
  auto& anim = *GameplayWorld::Object("EnemyBull1").GetComponent<hr::Animator>();
  const int before = Fired(anim, "Hit");
  hr::Input::TapKey("space");
  w.Frames(1);
  EXPECT_EQ(Fired(anim, "Hit"), before + 1);
}

TEST(BullControls, MovesStraightFromTheAxesAndLogsThem) {
  GameplayWorld w;
  auto& g = hr::GameObject::Create("TestBull");
  auto& anim = g.AddComponent<hr::Animator>(hr::AnimatorKind::Bull);
  auto& controls = g.AddComponent<BullControls>();
  hr::Input::SetAxis("Horizontal", 0.5f);
  hr::Input::SetAxis("Vertical", 1.0f);
  w.Frames(300);
  // Half input for one second gives 45 degrees, a rate of 90 at full input, against 40 for
  // BullMovement.
  EXPECT_NEAR(g.transform().eulerAngles().y, 45.0f, 0.2f);
  EXPECT_NEAR(glm::length(g.transform().position()), controls.Speed * 1.0f, 0.3f);
  EXPECT_FLOAT_EQ(anim.GetFloat("VelocityX"), 0.5f);
  EXPECT_FLOAT_EQ(anim.GetFloat("VelocityZ"), 1.0f);
  // The newest log line holds the horizontal axis first and the vertical one second.
  EXPECT_EQ(hr::Log::Lines().back().text, "0.5 1");
}

}  // namespace
}  // namespace gameplaytest
