/*
 * Checks what a level shows while its objective panel is up and what OK then switches on. Each
 * test loads a level, looks at the scene before play, confirms, and looks again; Survival also
 * steps game time, because part of its start is delayed. Objects are found by name, so renaming
 * one in the scene setup breaks these tests.
 */
#include <gtest/gtest.h>

#include "gameplay/BullMovement.h"
#include "gameplay/CrowdController.h"
#include "game/GameManager.h"
#include "game/gameplay/GameplayWorld.h"

namespace gameplaytest {
namespace {

TEST(LevelStart, AttackShowsOnlyTheChosenBullAndHandsItControlOnOk) {
  GameplayWorld w;
  // Mode 0, level index 3 and bull 2, which is why PlayerBull2 and CutCam3 are the objects
  // expected below.
  w.Load(0, 3, 2);
  GameLevels& level = GameplayWorld::Level();
  EXPECT_TRUE(GameplayWorld::Object("PlayerBull2").activeSelf());
  for (const char* other : {"PlayerBull0", "PlayerBull1", "PlayerBull3"})
    EXPECT_FALSE(GameplayWorld::Object(other).activeSelf()) << other;
  EXPECT_EQ(GameplayWorld::Object("PlayerBull2").transform().position(), level.PlayerPos->position());
  EXPECT_TRUE(GameplayWorld::Object("CutCam3").activeSelf());
  EXPECT_FALSE(GameplayWorld::Object("HUD").activeSelf());
  // Before OK the bull and the crowd are visible but their behaviours are off, so nothing moves
  // behind the objective panel.
  EXPECT_FALSE(GameplayWorld::On<BullMovement>("PlayerBull2").enabled());
  EXPECT_FALSE(GameplayWorld::On<CrowdController>("Person0").enabled());
  EXPECT_TRUE(GameplayWorld::Object("Person0").activeSelf());
  // The agent stands on the baked mesh, a hair above the ground.
  EXPECT_LT(glm::length(GameplayWorld::Object("Person0").transform().position() - level.CrowdPos[0]->position()),
            0.05f);
  EXPECT_TRUE(GameplayWorld::Object("Waypoints").activeSelf());
  EXPECT_TRUE(GameplayWorld::Object("Hurdles").activeSelf());
  EXPECT_EQ(GameplayWorld::Object("Marker").transform().position(), level.FisinhPoint->position());

  w.Confirm();
  // The people who needn't be knocked down: a crowd of five with a target of two gives 3. The cast
  // keeps the subtraction signed.
  EXPECT_EQ(level.CrowdRelaxtion, static_cast<int>(level.Crowds.size()) - level.NoOfEnemiesToKill);
  EXPECT_TRUE(GameplayWorld::On<BullMovement>("PlayerBull2").enabled());
  EXPECT_TRUE(GameplayWorld::Object("BullUI").activeSelf());
  EXPECT_TRUE(GameplayWorld::Object("BullCam").activeSelf());
  EXPECT_TRUE(GameplayWorld::Object("HUD").activeSelf());
  for (auto& person : level.Crowds) EXPECT_TRUE(person->GetComponent<CrowdController>()->enabled());
  // Code that goes through BullMovement::instance must reach the chosen bull, not one of the three
  // hidden ones.
  EXPECT_EQ(BullMovement::instance.get(), &GameplayWorld::On<BullMovement>("PlayerBull2"));
}

TEST(LevelStart, SurvivalShowsOneIntroCameraAndReleasesTheBullsThreeSecondsAfterOk) {
  GameplayWorld w;
  w.Load(1, 6);
  // Looks at all ten intro cameras, so a second one left on fails as surely as the right one left
  // off.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(GameplayWorld::Object("CutCam" + std::to_string(i)).activeSelf(), i == 6) << i;
  EXPECT_TRUE(GameplayWorld::Object("DummyPlayer").activeSelf());
  EXPECT_FALSE(GameplayWorld::Object("Player").activeSelf());
  for (const char* bull : {"PlayerBull0", "PlayerBull1", "PlayerBull2", "PlayerBull3"})
    EXPECT_FALSE(GameplayWorld::Object(bull).activeSelf());
  GameLevels& level = GameplayWorld::Level();
  ASSERT_EQ(level.bullEnemies.size(), 3u);
  for (auto& bull : level.bullEnemies) {
    EXPECT_TRUE(bull->activeSelf());
    EXPECT_FALSE(bull->GetComponent<BullMovement>()->enabled());
  }
  // Taken before OK so that the check after it can show Survival leaves the value alone.
  const std::int32_t sceneRelaxation = level.CrowdRelaxtion;

  w.Confirm();
  EXPECT_FALSE(GameplayWorld::Object("CutCam6").activeSelf());
  EXPECT_FALSE(GameplayWorld::Object("DummyPlayer").activeSelf());
  EXPECT_TRUE(GameplayWorld::Object("Player").activeSelf());
  EXPECT_TRUE(GameplayWorld::Object("PlayerCam").activeSelf());
  EXPECT_TRUE(GameplayWorld::Handler().vUI->enabled());
  EXPECT_EQ(level.CrowdRelaxtion, sceneRelaxation);  // only Attack recomputes it
  EXPECT_FALSE(GameplayWorld::Object("mobileControls").activeSelf());
  // The touch controls are still off right after OK and must be on 0.21 s later.
  w.RunFor(0.21);
  EXPECT_TRUE(GameplayWorld::Object("mobileControls").activeSelf());
  // This brings the time since OK to 2.91 s, just short of the three seconds, and the 0.1 s step
  // below takes it to 3.01 s, so the release is held between those two moments.
  w.RunFor(2.7);
  for (auto& bull : level.bullEnemies) EXPECT_FALSE(bull->GetComponent<BullMovement>()->enabled());
  w.RunFor(0.1);
  for (auto& bull : level.bullEnemies) EXPECT_TRUE(bull->GetComponent<BullMovement>()->enabled());
}

// The cases are a mode past the last one, a level one past the end (10 where the indices run from
// 0 to 9) and a negative level.
TEST(LevelStart, AModeOutsideTheTwoOrALevelOutsideTheCatalogueSetsNothingUpAndSaysSo) {
  struct Case {
    int mode, level;
  };
  for (const Case& c : {Case{2, 0}, Case{0, 10}, Case{1, -1}}) {
    GameplayWorld w;
    w.Load(c.mode, c.level);
    EXPECT_TRUE(spinetest::HasLog("is not in the catalogue")) << c.mode << " " << c.level;
    EXPECT_EQ(hr::GameObject::Find("Person0"), nullptr);
    // The interface still works: OK starts nothing and says why.
    UIManager::Instance->ObjectPannelOKBtnClick();
    w.Frames(2);
    EXPECT_TRUE(spinetest::HasLog("the level cannot start"));
    // Pressing OK must not bring a player into the scene either, in whichever mode.
    EXPECT_EQ(hr::GameObject::FindWithTag("Player"), nullptr);
  }
}

}  // namespace
}  // namespace gameplaytest
