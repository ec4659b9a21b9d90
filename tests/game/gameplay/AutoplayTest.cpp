#include <gtest/gtest.h>

#include "game/gameplay/GameplayWorld.h"
#include "gameplay/Autoplay.h"
#include "gameplay/BullMovement.h"
#include "gameplay/EngineLinks.h"

namespace gameplaytest {
namespace {

class AutoplayAttack : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(AutoplayAttack, WinsWithinThreeMinutes) {
  GameplayWorld w;
  w.Load(0, std::get<0>(GetParam()), std::get<1>(GetParam()));
  gameplay::StartAutoplay();
  const double start = hr::Time::time;
  UIManager* ui = UIManager::Instance.get();
  for (int i = 0; i < 300 * 180 && !ui->levelWon() && !ui->levelFailed(); ++i) w.Frames(1);
  EXPECT_TRUE(ui->levelWon()) << "kills " << GamePlayHandler::instance->CrowdDeadCounter << " health "
                              << BullMovement::instance->currentHealth;
  EXPECT_LT(hr::Time::time - start, 180.0);
}

class AutoplaySurvival : public ::testing::TestWithParam<int> {};

TEST_P(AutoplaySurvival, ReachesTheFinishWithinThreeMinutes) {
  GameplayWorld w;
  w.Load(1, GetParam());
  gameplay::StartAutoplay();
  const double start = hr::Time::time;
  UIManager* ui = UIManager::Instance.get();
  for (int i = 0; i < 300 * 180 && !ui->levelWon() && !ui->levelFailed(); ++i) w.Frames(1);
  EXPECT_TRUE(ui->levelWon()) << "health " << gameplay::SharedPlayerHealth() << " at "
                              << GameplayWorld::Object("Player").transform().position().z;
  EXPECT_LT(hr::Time::time - start, 180.0);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, AutoplaySurvival, ::testing::Range(0, 10));

INSTANTIATE_TEST_SUITE_P(EveryLevelAndBull, AutoplayAttack,
                         ::testing::Combine(::testing::Range(0, 10), ::testing::Range(0, 4)));

}  // namespace
}  // namespace gameplaytest
