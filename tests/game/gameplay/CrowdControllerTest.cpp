/*
 * Exercises how people in the crowd notice the player, run along the markers, take damage and die,
 * and how enemy horns wear down the player's health. The route tests build a small street by hand
 * and call FixedUpdate directly, so that steps can be counted exactly. The damage tests play a
 * level instead and call the damage and trigger methods themselves, setting health where a
 * threshold needs a known number.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "game/gameplay/GameplayWorld.h"
#include "gameplay/BullMovement.h"
#include "gameplay/CrowdController.h"
#include "gameplay/EngineLinks.h"

namespace gameplaytest {
namespace {

int Fired(hr::Animator& anim, const std::string& trigger) {
  int n = 0;
  for (const auto& t : anim.triggersFired()) n += t == trigger;
  return n;
}

// A hand-built street: markers along +z, one person, a "Player" object to stand in for the bull.
struct Street : GameplayWorld {
  hr::GameObject& player = hr::GameObject::Create("Bull");
  hr::GameObject* person = nullptr;
  CrowdController* crowd = nullptr;
  hr::Animator* anim = nullptr;

  // The player starts 50 units back, well outside the 10 at which a person flees, so the frame run
  // here cannot start a flight before a test places the player.
  explicit Street(std::vector<float> markerZ, float personZ = 0) {
    player.tag = "Player";
    player.transform().SetPosition({0.0f, 0.0f, -50.0f});
    for (std::size_t i = 0; i < markerZ.size(); ++i) {
      std::string name = "M";
      name += std::to_string(i);
      auto& m = hr::GameObject::Create(name);
      m.tag = "Marker";
      m.transform().SetPosition({0.0f, 0.0f, markerZ[i]});
    }
    person = &hr::GameObject::Create("Walker");
    person->transform().SetPosition({0.0f, 0.0f, personZ});
    person->AddComponent<hr::NavAgent>();
    anim = &person->AddComponent<hr::Animator>(hr::AnimatorKind::Person);
    crowd = &person->AddComponent<CrowdController>();
    Frames(1);
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) crowd->FixedUpdate();
  }
};

TEST(CrowdController, FleesOnceThePlayerIsWithinTenUnits) {
  struct Case {
    float distance;
    bool flees;
  };
  for (const Case& c : {Case{10.0f, true}, Case{10.01f, false}, Case{3.0f, true}, Case{40.0f, false}}) {
    Street s({50, 100});
    s.player.transform().SetPosition({0.0f, 0.0f, -c.distance});
    s.Steps(1);
    EXPECT_EQ(s.crowd->BullIsNear, c.flees) << c.distance;
    // Fleeing shows on the next step: speed 4 towards the current marker, "Run" every step.
    s.player.transform().SetPosition({0.0f, 0.0f, -80.0f});  // falling behind does not calm anybody
    // Three steps have run by now but "Run" is expected twice: the step that notices the player
    // sets the flag, and the two after it act on it.
    s.Steps(2);
    EXPECT_EQ(s.crowd->BullIsNear, c.flees);
    EXPECT_EQ(Fired(*s.anim, "Run"), c.flees ? 2 : 0) << c.distance;
    if (c.flees) {
      EXPECT_FLOAT_EQ(s.crowd->agent->speed, 4.0f);
    }
  }
}

TEST(CrowdController, NeverFleesWithoutARoute) {
  Street s({});
  s.player.transform().SetPosition({0.0f, 0.0f, -1.0f});
  s.Steps(5);
  EXPECT_TRUE(s.crowd->Marker.empty());
  EXPECT_FALSE(s.crowd->BullIsNear);
}

// Markers at 1, 2 and 2.5 are within reach of a person at 0, yet a step passes just one of them,
// so the index goes 1, 2, 3.
TEST(CrowdController, AdvancesOneMarkerPerStepAndCelebratesAtTheEnd) {
  Street s({1, 2, 2.5f, 50}, 0);
  ASSERT_EQ(s.crowd->Marker.size(), 4u);
  s.Steps(1);
  EXPECT_EQ(s.crowd->CurrentMarker, 1);
  s.Steps(1);
  EXPECT_EQ(s.crowd->CurrentMarker, 2);
  s.Steps(1);
  EXPECT_EQ(s.crowd->CurrentMarker, 3);
  s.Steps(3);
  EXPECT_EQ(s.crowd->CurrentMarker, 3);  // 50 is out of reach

  Street one({0.5f}, 0);
  // The flag is set by hand so that arriving at the last marker can be seen to clear it; the index
  // stays on 0 instead of running past the route.
  one.crowd->BullIsNear = true;
  one.Steps(1);
  EXPECT_EQ(one.crowd->CurrentMarker, 0);
  EXPECT_FALSE(one.crowd->BullIsNear);
  EXPECT_TRUE(one.crowd->agent->isStopped());
  EXPECT_FLOAT_EQ(one.crowd->agent->speed, 0.0f);
  EXPECT_EQ(Fired(*one.anim, "Celebrate"), 1);
}

TEST(CrowdController, StartsTowardTheNextMarkerAheadNeverBackTowardTheBull) {
  struct Case {
    float personZ;
    int sceneMarker;
    int start;
  };
  // From 40 the next marker is 60, index 1; from 100 none is ahead, so the last one is used. A
  // scene index of 2 at 40 is kept, as it is already further along.
  const std::vector<float> markers = {30, 60, 90};
  for (const Case& c : {Case{0, 0, 0}, Case{40, 0, 1}, Case{65, 0, 2}, Case{100, 0, 2}, Case{40, 2, 2}}) {
    Street s(markers, c.personZ);
    s.crowd->CurrentMarker = c.sceneMarker;
    s.crowd->Start();
    EXPECT_EQ(s.crowd->CurrentMarker, c.start) << c.personZ;
    // Fleeing heads for that marker.
    s.player.transform().SetPosition({0.0f, 0.0f, c.personZ - 5.0f});
    s.Steps(2);
    EXPECT_FLOAT_EQ(s.crowd->agent->destination().z, markers[static_cast<std::size_t>(c.start)]) << c.personZ;
  }
}

TEST(CrowdController, SceneMarkerIndexPastTheRouteStartsAtTheFirst) {
  Street s({30, 60}, 0);
  s.crowd->CurrentMarker = 7;
  // Index 7 has no marker on a route of two; the step falls back to 0, and the marker at 30 is too
  // far off to be passed.
  s.Steps(1);
  EXPECT_EQ(s.crowd->CurrentMarker, 0);
}

TEST(CrowdController, DamageTurnsTheBarRedAtTwentyAndDeathCountsOnce) {
  GameplayWorld w;
  w.Play(0, 0);
  struct Case {
    float from, hit;
    bool red;
  };
  // 25 - 5 leaves exactly 20, which is already red; 25 - 4 leaves 21, which is not. Using two
  // people keeps one bar's colour out of the other check.
  for (const Case& c : {Case{25, 5, true}, Case{25, 4, false}}) {
    auto& person = GameplayWorld::On<CrowdController>(c.red ? "Person0" : "Person1");
    person.currentHealth = c.from;
    person.TakeDamage(c.hit);
    EXPECT_FLOAT_EQ(person.HealthBar->fillAmount, (c.from - c.hit) / 100.0f);
    EXPECT_EQ(person.HealthBar->color == glm::vec4(1, 0, 0, 1), c.red) << c.hit;
  }
  auto& person = GameplayWorld::On<CrowdController>("Person2");
  auto& anim = *person.gameObject().GetComponent<hr::Animator>();
  // From 100 the health goes to 40, then -20, then -80 with the third hit below: it is not held at
  // 0, and the kill is counted once.
  person.TakeDamage(60);
  person.TakeDamage(60);
  EXPECT_TRUE(person.isdead);
  EXPECT_EQ(GamePlayHandler::instance->CrowdDeadCounter, 1);
  EXPECT_EQ(GamePlayHandler::instance->Coins, 1);
  person.TakeDamage(60);  // a dead person: down again, counted no more
  EXPECT_FLOAT_EQ(person.currentHealth, -80.0f);
  EXPECT_EQ(GamePlayHandler::instance->CrowdDeadCounter, 1);
  EXPECT_EQ(GamePlayHandler::instance->Coins, 1);
  EXPECT_EQ(Fired(anim, "Die"), 2);
  EXPECT_FLOAT_EQ(person.agent->speed, 0.0f);
  EXPECT_TRUE(person.gameObject().activeSelf());
}

TEST(PlayerDamage, EnemyHornsCostThirteenOnContactAndHalfAPointPerStep) {
  GameplayWorld w;
  w.Play(1, 0);
  int failures = 0;
  UIManager::Instance->OnLevelFailedEvent.AddListener([&] { ++failures; });
  w.RunFor(3.1);  // the bulls start
  auto& damage = GameplayWorld::On<PlayerDamage>("Player");
  auto& horns =
      *GameplayWorld::Object("EnemyBull0").transform().Find("Horns")->gameObject().GetComponent<hr::Collider>();
  auto& other = *GameplayWorld::Object("Person0").GetComponent<hr::Collider>();
  // Set after the bulls have run, so damage taken in those seconds does not shift the sums: 100 -
  // 13 = 87, then 87 - 0.5 = 86.5.
  gameplay::SetSharedPlayerHealth(100);
  damage.OnTriggerEnter(other);  // anything but a bull's horns is ignored
  EXPECT_FLOAT_EQ(gameplay::SharedPlayerHealth(), 100);
  damage.OnTriggerEnter(horns);
  EXPECT_FLOAT_EQ(gameplay::SharedPlayerHealth(), 87);
  EXPECT_TRUE(BullMovement::instance->EnemyAvailalbe);
  damage.OnTriggerStay(horns);
  EXPECT_FLOAT_EQ(gameplay::SharedPlayerHealth(), 86.5f);
  EXPECT_FLOAT_EQ(damage.healthBar->fillAmount, 0.865f);

  // 30.5 - 0.5 is exactly 30 and does not turn the bar red; the next half point, to 29.5, does. A
  // person's bar differs: it is red at its limit itself.
  gameplay::SetSharedPlayerHealth(30.5f);
  damage.OnTriggerStay(horns);  // exactly 30 stays as it was
  EXPECT_NE(damage.healthBar->color, glm::vec4(1, 0, 0, 1));
  damage.OnTriggerStay(horns);
  EXPECT_EQ(damage.healthBar->color, glm::vec4(1, 0, 0, 1));

  gameplay::SetSharedPlayerHealth(0.5f);
  damage.OnTriggerStay(horns);
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(gameplay::SharedPlayerHealth(), 0.0f);
  damage.OnTriggerStay(horns);  // every further hit reports again and holds health at 0
  EXPECT_EQ(failures, 2);
  EXPECT_EQ(gameplay::SharedPlayerHealth(), 0.0f);
}

}  // namespace
}  // namespace gameplaytest
