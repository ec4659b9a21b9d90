// What the level's events set off on screen: a burst on every hit, a coin to the counter for
// every kill and for the Survival finish, and the finish gate's show once per crossing.
#include <gtest/gtest.h>

#include "engine/fx/Effects.h"
#include "engine/physics/Collider.h"
#include "engine/ui/RectTransform.h"
#include "game/gameplay/GameplayWorld.h"
#include "gameplay/BullMovement.h"
#include "gameplay/CrowdController.h"
#include "gameplay/FxHooks.h"
#include "gameplay/HitAndFinish.h"

namespace gameplaytest {
namespace {

// Looks the effects up in the current world on each call, so a test that builds several worlds
// reads the one alive now.
hr::fx::Effects& Fx() { return hr::fx::Effects::Of(hr::World::Current()); }

hr::Collider& HitboxOf(const std::string& person) {
  return *GameplayWorld::Object(person).transform().Find("Hitbox")->gameObject().GetComponent<hr::Collider>();
}

TEST(EffectsHooks, EveryHitBurstsAndAContactWithoutAPressDoesNot) {
  GameplayWorld w;
  w.Play(0, 0);
  auto& horns = *GameplayWorld::Object("PlayerBull0").transform().Find("Horns")->gameObject().GetComponent<BullHit>();
  struct Step {
    const char* what;
    bool press;
    std::size_t bits;  // new ones
  };
  // A press is spent by the contact that uses it: after a hit, "touch again" adds nothing until
  // Hit() is called once more.
  const Step steps[] = {{"touch", false, 0}, {"hit", true, 10}, {"touch again", false, 0}, {"hit again", true, 10}};
  for (const Step& s : steps) {
    // No frame is run within the loop, so no bits age away between the two counts and the
    // difference is what this step added.
    const std::size_t before = Fx().particles().size();
    horns.OnTriggerStay(HitboxOf("Person0"));
    if (s.press) BullMovement::instance->Hit();
    horns.OnTriggerStay(HitboxOf("Person0"));
    EXPECT_EQ(Fx().particles().size() - before, s.bits) << s.what;
  }
  // A body already down shows no more bursts.
  GameplayWorld::On<CrowdController>("Person0").Die();
  const std::size_t before = Fx().particles().size();
  GameplayWorld::On<CrowdController>("Person0").TakeDamage(10);
  EXPECT_EQ(Fx().particles().size(), before);
  // The bits are gone within a second.
  w.Seconds(1.0);
  // Only bits are ruled out; particles of other shapes may still be in the air.
  for (const hr::fx::Particle& p : Fx().particles()) EXPECT_NE(p.shape, hr::fx::ParticleShape::Bit);
}

TEST(EffectsHooks, AKillSendsOneCoinThatReachesTheKillCounter) {
  GameplayWorld w;
  w.Play(0, 0);
  auto& person = GameplayWorld::On<CrowdController>("Person0");
  // The tally of arrivals is compared with its value before the kill, not with 0.
  const long long arrived = Fx().coinsArrived();
  person.TakeDamage(1000);
  person.TakeDamage(1000);  // already down: no second coin
  ASSERT_EQ(Fx().coins().size(), 1u);
  const auto* counter = UIManager::Instance->KillsTxt->gameObject().GetComponent<hr::RectTransform>();
  ASSERT_NE(counter, nullptr);
  // The coin is aimed at the middle of the kill counter's rectangle, the same point
  // CoinCounterPoint gives.
  EXPECT_EQ(Fx().coins()[0].to, counter->WorldRect().center());
  EXPECT_EQ(gameplay::CoinCounterPoint(), counter->WorldRect().center());
  w.Seconds(1.0);
  EXPECT_TRUE(Fx().coins().empty());
  EXPECT_EQ(Fx().coinsArrived(), arrived + 1);
}

TEST(EffectsHooks, TheSurvivalFinishShowsItsCoinsUpToTen) {
  struct Row {
    int level, coins;
  };
  // A new world per row keeps the coins of one finish out of the next count: 1 on level 0, 3 on
  // level 5 and 10 on level 9.
  for (const Row& r : {Row{0, 1}, Row{5, 3}, Row{9, 10}}) {
    GameplayWorld w;
    w.Play(1, r.level);
    auto& finish = GameplayWorld::On<FinishPoint>("Marker");
    finish.OnTriggerEnter(*GameplayWorld::Object("Player").GetComponent<hr::CapsuleCollider>());
    EXPECT_EQ(static_cast<int>(Fx().coins().size()), r.coins) << "level " << r.level;
  }
}

TEST(EffectsHooks, TheFinishGateReactsOncePerCrossingOfThePlayer) {
  GameplayWorld w;
  w.Play(0, 0);
  auto& finish = GameplayWorld::On<FinishPoint>("Marker");
  auto& gate = GameplayWorld::On<hr::fx::GateFlourish>("Marker");
  auto& bull = *GameplayWorld::Object("PlayerBull0").GetComponent<hr::BoxCollider>();
  struct Step {
    const char* what;
    hr::Collider* who;
    bool enters;  // else leaves
    int reactions;
  };
  // The rows are one story and the reactions a running total, so their order matters. The person
  // leaving while the bull is still in the gate must not arm it again: the bull's second touch
  // stays at 1, and its return after leaving makes 2.
  const Step steps[] = {
      {"a person runs through", &HitboxOf("Person0"), true, 0},
      {"the bull crosses", &bull, true, 1},
      {"a person leaves", &HitboxOf("Person0"), false, 1},
      {"the bull touches it again before leaving", &bull, true, 1},
      {"the bull leaves", &bull, false, 1},
      {"the bull comes back through", &bull, true, 2},
  };
  for (const Step& s : steps) {
    if (s.enters) {
      finish.OnTriggerEnter(*s.who);
    } else {
      finish.OnTriggerExit(*s.who);
    }
    EXPECT_EQ(gate.reactions(), s.reactions) << s.what;
  }
}

}  // namespace
}  // namespace gameplaytest
