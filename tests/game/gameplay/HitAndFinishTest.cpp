/*
 * Loads real levels and calls the trigger callbacks of the horns and the finish marker by hand, so
 * the tests need not steer anybody into contact. The outcome is read from the shared instances of
 * GamePlayHandler, UIManager and BullMovement, which is why a world has to be alive first. The
 * Attack tests build an AttackTable, which starts the level and counts its completions and
 * failures, and most then send contacts through Touch. A press arms a hit only while somebody is
 * in reach, so contact has to come before the press, and another contact then delivers the hit.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/core/World.h"

#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "game/gameplay/GameplayWorld.h"
#include "gameplay/BullMovement.h"
#include "gameplay/CrowdController.h"
#include "gameplay/HitAndFinish.h"

namespace gameplaytest {
namespace {

// A person carries two colliders. The horns act on this one, on the "Hitbox" child, while the
// finish marker counts the capsule on the person itself.
hr::Collider& HitboxOf(const std::string& person) {
  return *GameplayWorld::Object(person).transform().Find("Hitbox")->gameObject().GetComponent<hr::Collider>();
}
// The number is part of the object's name, so bull 3 is looked up as "PlayerBull3". It should be
// the bull the level was started with.
BullHit& HornsOf(int bull) {
  return *GameplayWorld::Object("PlayerBull" + std::to_string(bull))
              .transform()
              .Find("Horns")
              ->gameObject()
              .GetComponent<BullHit>();
}

// An Attack level with the crowd in place and the bull's horns touching Person0.
struct AttackTable : GameplayWorld {
  int completions = 0;
  int failures = 0;
  explicit AttackTable(int bull = 0, int level = 0) {
    // The level is loaded before the listeners are added, so they attach to the UIManager that
    // serves it. They capture this table by pointer, so it must stay where it is while events can
    // still fire.
    Play(0, level, bull);
    UIManager::Instance->OnLevelComplete.AddListener([this] { ++completions; });
    UIManager::Instance->OnLevelFailedEvent.AddListener([this] { ++failures; });
  }
  BullMovement& bull() { return *BullMovement::instance; }
  // One physics step of contact after the player pressed hit (or not).
  void Touch(BullHit& horns, const std::string& person, bool press) {
    // This contact puts the person in reach, which lets the press arm. The contact after the press
    // spends it and deals the damage.
    horns.OnTriggerStay(HitboxOf(person));
    if (press) bull().Hit();
    horns.OnTriggerStay(HitboxOf(person));
  }
};

TEST(BullHit, OnePressDealsOneHitAndScoresInTheBullsRange) {
  struct Row {
    int bull, lo, hi;
  };
  // Both bounds are inclusive here, so each upper one is one below the exclusive bound in the
  // rules: 49 for 50.
  for (const Row& r : {Row{0, 10, 49}, Row{1, 100, 199}, Row{2, 300, 499}, Row{3, 500, 799}}) {
    AttackTable t(r.bull);
    BullHit& horns = HornsOf(r.bull);
    // Five hits of 10 take the person from 100 to 50, so nobody dies and every press in the loop
    // has a living target.
    horns.HitAmount = 10;
    auto& person = GameplayWorld::On<CrowdController>("Person0");
    std::int32_t total = 0;
    for (int hit = 0; hit < 5; ++hit) {
      t.Touch(horns, "Person0", true);
      EXPECT_GE(horns.score, r.lo) << r.bull;
      EXPECT_LE(horns.score, r.hi) << r.bull;
      // The horns keep just the latest hit's score, so the sum is built here to compare with the
      // handler's running total.
      total += horns.score;
      // Holding contact without a new press deals nothing.
      horns.OnTriggerStay(HitboxOf("Person0"));
    }
    EXPECT_FLOAT_EQ(person.currentHealth, 50.0f) << r.bull;
    EXPECT_EQ(GamePlayHandler::instance->Score, total) << r.bull;
    EXPECT_FALSE(t.bull().hitBUttonPressed);
  }
}

TEST(BullHit, TheChargeGallopsAndAHitThudsAndSetsTheCrowdScreaming) {
  AttackTable t(0);
  // Counts the log entries that end in a colon and the clip name. The colon keeps a longer name
  // with the same ending from matching.
  auto count = [](const char* clip) {
    const auto log = hr::World::Current().GetSystem<hr::AudioSystem>().playLog();
    return std::count_if(log.begin(), log.end(),
                         [&](const std::string& e) { return e.ends_with(std::string(":") + clip); });
  };
  EXPECT_GE(count("typewritterEfect"), 1) << "the objective's typing is heard";
  BullHit& horns = HornsOf(0);
  // Starting the level has already made sounds, so the checks below compare with these counts
  // instead of with zero.
  const auto hooves = count("CarEngine"), thuds = count("grab"), screams = count("JumpScars");
  t.bull().Hit();
  EXPECT_EQ(count("CarEngine"), hooves + 1);
  EXPECT_EQ(count("grab"), thuds) << "a charge into nobody hits nobody";
  t.Touch(horns, "Person0", true);
  EXPECT_EQ(count("grab"), thuds + 1);
  EXPECT_EQ(count("JumpScars"), screams + 1);
}

TEST(BullHit, AnUnknownBullAddsThePreviousScoreAgain) {
  AttackTable t(0);
  BullHit& horns = HornsOf(0);
  horns.HitAmount = 10;  // three hits leave the person standing
  horns.score = 0;
  // The choice is changed after loading, so bull 0 is still the one on the field while the score
  // lookup sees number 4, which has no range.
  t.gm().BullSelected = 4;
  t.Touch(horns, "Person0", true);
  EXPECT_EQ(horns.score, 0);
  EXPECT_EQ(GamePlayHandler::instance->Score, 0);
  // With no range to draw from, the score on the horns stays as it was and is added for each hit:
  // 0 + 25 + 25 = 50.
  horns.score = 25;
  t.Touch(horns, "Person0", true);
  t.Touch(horns, "Person0", true);
  EXPECT_EQ(GamePlayHandler::instance->Score, 50);
  // The damage does not depend on the score, so the person is hurt all the same.
  EXPECT_LT(GameplayWorld::On<CrowdController>("Person0").currentHealth, 100.0f);
}

TEST(BullHit, TheKillThatReachesTheTargetCompletesTheLevelOnce) {
  AttackTable t(0);
  const int target = GameplayWorld::Level().NoOfEnemiesToKill;
  BullHit& horns = HornsOf(0);
  // One hit now takes a full 100 health, so each Touch in the loop is a kill. Every pass needs a
  // new person, because the dead no longer count.
  horns.HitAmount = 100;
  for (int i = 0; i < target; ++i) {
    EXPECT_EQ(t.completions, 0);
    t.Touch(horns, "Person" + std::to_string(i), true);
    EXPECT_EQ(UIManager::Instance->KillsTxt->text, std::to_string(i + 1));
  }
  EXPECT_EQ(t.completions, 1);
  EXPECT_EQ(GamePlayHandler::instance->CrowdDeadCounter, target);
  EXPECT_EQ(GamePlayHandler::instance->Coins, target);
  const std::int32_t score = GamePlayHandler::instance->Score;
  t.Touch(horns, "Person0", true);  // dead already: nothing scores, nothing is reported
  EXPECT_EQ(GamePlayHandler::instance->CrowdDeadCounter, target);
  EXPECT_EQ(GamePlayHandler::instance->Score, score);
  EXPECT_EQ(t.completions, 1);
}

TEST(BullHit, TheDeadAndTheEscapedAreNoTargets) {
  // Each pass builds its own world, so the dead and the escaped case both start with a zero score.
  for (const bool dead : {true, false}) {
    SCOPED_TRACE(dead ? "dead" : "escaped");
    AttackTable t(0);
    BullHit& horns = HornsOf(0);
    auto& person = GameplayWorld::On<CrowdController>("Person1");
    if (dead) {
      person.TakeDamage(person.MaxHealth);
    } else {
      auto& finish = GameplayWorld::On<FinishPoint>("Marker");
      // The escape is made with the person's own capsule, since the marker ignores the hitbox.
      finish.OnTriggerEnter(*person.gameObject().GetComponent<hr::CapsuleCollider>());
      EXPECT_TRUE(person.escaped);
    }
    const float health = person.currentHealth;
    // Read after the person is out of play, so the later check sees only what the presses add.
    const std::int32_t kills = GamePlayHandler::instance->CrowdDeadCounter;
    // A marker text that no kill count could produce: any update of the label would replace it.
    UIManager::Instance->KillsTxt->text = "untouched";
    GameplayWorld::Level().NoOfEnemiesToKill = kills;  // a report would show
    // Cleared by hand, so finding it false afterwards shows that contact with this person did not
    // set it.
    t.bull().EnemyAvailalbe = false;
    for (int press = 0; press < 3; ++press) t.Touch(horns, "Person1", true);
    EXPECT_FALSE(t.bull().EnemyAvailalbe);  // nobody in reach: the press arms nothing
    EXPECT_FALSE(t.bull().hitBUttonPressed);
    EXPECT_FLOAT_EQ(person.currentHealth, health);
    EXPECT_EQ(GamePlayHandler::instance->Score, 0);
    EXPECT_EQ(GamePlayHandler::instance->CrowdDeadCounter, kills);
    EXPECT_EQ(UIManager::Instance->KillsTxt->text, "untouched");
    EXPECT_EQ(t.completions, 0);
    // The living next to them still count.
    t.Touch(horns, "Person0", true);
    EXPECT_LT(GameplayWorld::On<CrowdController>("Person0").currentHealth, 100.0f);
    EXPECT_GT(GamePlayHandler::instance->Score, 0);
  }
}

TEST(BullHit, AZeroKillTargetCompletesOnTheFirstHit) {
  AttackTable t(0);
  // The target is lowered once the level is running, so it is the hit's own report that finds it
  // met.
  GameplayWorld::Level().NoOfEnemiesToKill = 0;
  t.Touch(HornsOf(0), "Person0", true);
  EXPECT_EQ(t.completions, 1);
}

TEST(BullHit, LeavingTheHitboxDisarms) {
  AttackTable t(0);
  BullHit& horns = HornsOf(0);
  // One contact puts the person in reach so that the press can arm. No second contact follows, so
  // the press is still waiting when the horns leave.
  horns.OnTriggerStay(HitboxOf("Person0"));
  t.bull().Hit();
  EXPECT_TRUE(t.bull().hitBUttonPressed);
  // Leaving clears both flags. Otherwise a press meant for this person would strike the next one
  // touched.
  horns.OnTriggerExit(HitboxOf("Person0"));
  EXPECT_FALSE(t.bull().hitBUttonPressed);
  EXPECT_FALSE(t.bull().EnemyAvailalbe);
  // The charge without anybody in reach arms nothing.
  t.bull().Hit();
  EXPECT_FALSE(t.bull().hitBUttonPressed);
}

TEST(FinishPoint, AttackCountsEachEscapeOnceAndFailsPastTheLimit) {
  AttackTable t(0, 2);
  GameLevels& level = GameplayWorld::Level();
  // Allows two escapes, whatever the level's own numbers would give.
  level.CrowdRelaxtion = 2;
  auto& finish = GameplayWorld::On<FinishPoint>("Marker");
  for (int i = 0; i < 4; ++i) {
    auto& capsule = *GameplayWorld::On<hr::CapsuleCollider>("Person" + std::to_string(i))
                         .gameObject()
                         .GetComponent<hr::CapsuleCollider>();
    finish.OnTriggerEnter(capsule);
    // A counted person's capsule is switched off, so physics cannot report the same person at the
    // line again.
    EXPECT_FALSE(capsule.enabled());
    EXPECT_EQ(finish.crowdCounter(), i + 1);
    // For i = 2 the count is 3, above the limit of 2, so failures is 1; for i = 3 it is 2.
    EXPECT_EQ(t.failures, i < 2 ? 0 : i - 1) << i;  // the third fails, every further one again
  }
  // A person's hitbox is no escape, and nor is a dead body thrown over the line.
  finish.OnTriggerEnter(HitboxOf("Person5"));
  EXPECT_EQ(finish.crowdCounter(), 4);
  auto& dead = GameplayWorld::On<CrowdController>("Person5");
  dead.TakeDamage(dead.MaxHealth);
  finish.OnTriggerEnter(*dead.gameObject().GetComponent<hr::CapsuleCollider>());
  EXPECT_EQ(finish.crowdCounter(), 4);
  EXPECT_FALSE(dead.escaped);
}

TEST(FinishPoint, AttackBlockerShowsForTheBullAndGoesWithAnyLeaver) {
  AttackTable t(0);
  auto& finish = GameplayWorld::On<FinishPoint>("Marker");
  auto& bullBody = *GameplayWorld::Object("PlayerBull0").GetComponent<hr::BoxCollider>();
  finish.OnTriggerEnter(bullBody);
  EXPECT_TRUE(finish.Blocker->activeSelf());
  EXPECT_EQ(t.completions, 0);  // reaching the finish wins nothing in Attack
  // The leaver here is a person's hitbox while the bull has not left, yet the blocker goes: the
  // exit does not look at who left.
  finish.OnTriggerExit(HitboxOf("Person0"));
  EXPECT_FALSE(finish.Blocker->activeSelf());
}

TEST(FinishPoint, SurvivalPaysTheLevelsBonusStopsTheBullsAndWins) {
  struct Row {
    int level, coins;
  };
  // The coins are the finish table's entries for level indexes 0, 5 and 9.
  for (const Row& r : {Row{0, 1}, Row{5, 3}, Row{9, 20}}) {
    GameplayWorld w;
    w.Play(1, r.level);
    int completions = 0;
    UIManager::Instance->OnLevelComplete.AddListener([&] { ++completions; });
    auto& finish = GameplayWorld::On<FinishPoint>("Marker");
    // The bonus is already drawn before anybody arrives. It varies within 100 to 999, so the later
    // check compares with this field and not with a fixed number.
    EXPECT_GE(finish.Score, 100);
    EXPECT_LE(finish.Score, 999);
    auto& player = *GameplayWorld::Object("Player").GetComponent<hr::CapsuleCollider>();
    finish.OnTriggerEnter(HitboxOf("Person0"));  // crowd people are ignored in Survival
    EXPECT_EQ(completions, 0);
    finish.OnTriggerEnter(player);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(finish.Coins, r.coins);
    EXPECT_EQ(GamePlayHandler::instance->Coins, r.coins);
    EXPECT_EQ(GamePlayHandler::instance->Score, finish.Score);
    EXPECT_FALSE(GamePlayHandler::instance->vUI->enabled());
    // Arriving also halts every enemy bull's agent, so none keeps chasing after the win.
    for (auto& bull : GameplayWorld::Level().bullEnemies) EXPECT_TRUE(bull->GetComponent<hr::NavAgent>()->isStopped());
    const std::int32_t score = GamePlayHandler::instance->Score;
    // The callback is called directly, so it is the marker's own memory of the first arrival that
    // stops further pay and a second completion.
    for (int again = 0; again < 3; ++again) finish.OnTriggerEnter(player);  // later entries pay nothing
    EXPECT_EQ(GamePlayHandler::instance->Coins, r.coins);
    EXPECT_EQ(GamePlayHandler::instance->Score, score);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(finish.reached());
  }
}

}  // namespace
}  // namespace gameplaytest
