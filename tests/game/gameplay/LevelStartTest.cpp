#include <gtest/gtest.h>

#include "gameplay/BullMovement.h"
#include "gameplay/CrowdController.h"
#include "game/GameManager.h"
#include "game/gameplay/GameplayWorld.h"

namespace gameplaytest {
namespace {

TEST(LevelStart, AttackShowsOnlyTheChosenBullAndHandsItControlOnOk) {
  GameplayWorld w;
  w.Load(0, 3, 2);
  GameLevels& level = GameplayWorld::Level();
  EXPECT_TRUE(GameplayWorld::Object("PlayerBull2").activeSelf());
  for (const char* other : {"PlayerBull0", "PlayerBull1", "PlayerBull3"})
    EXPECT_FALSE(GameplayWorld::Object(other).activeSelf()) << other;
  EXPECT_EQ(GameplayWorld::Object("PlayerBull2").transform().position(), level.PlayerPos->position());
  EXPECT_TRUE(GameplayWorld::Object("CutCam3").activeSelf());
  EXPECT_FALSE(GameplayWorld::Object("HUD").activeSelf());
  EXPECT_FALSE(GameplayWorld::On<BullMovement>("PlayerBull2").enabled());
  EXPECT_FALSE(GameplayWorld::On<CrowdController>("Person0").enabled());
  EXPECT_TRUE(GameplayWorld::Object("Person0").activeSelf());
  // The agent stands on the baked mesh, a hair above the ground.
  EXPECT_LT(glm::length(GameplayWorld::Object("Person0").transform().position() - level.CrowdPos[0]->position()), 0.05f);
  EXPECT_TRUE(GameplayWorld::Object("Waypoints").activeSelf());
  EXPECT_TRUE(GameplayWorld::Object("Hurdles").activeSelf());
  EXPECT_EQ(GameplayWorld::Object("Marker").transform().position(), level.FisinhPoint->position());

  w.Confirm();
  EXPECT_EQ(level.CrowdRelaxtion, static_cast<int>(level.Crowds.size()) - level.NoOfEnemiesToKill);
  EXPECT_TRUE(GameplayWorld::On<BullMovement>("PlayerBull2").enabled());
  EXPECT_TRUE(GameplayWorld::Object("BullUI").activeSelf());
  EXPECT_TRUE(GameplayWorld::Object("BullCam").activeSelf());
  EXPECT_TRUE(GameplayWorld::Object("HUD").activeSelf());
  for (auto& person : level.Crowds) EXPECT_TRUE(person->GetComponent<CrowdController>()->enabled());
  EXPECT_EQ(BullMovement::instance.get(), &GameplayWorld::On<BullMovement>("PlayerBull2"));
}

}  // namespace
}  // namespace gameplaytest
