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

TEST(Autoplay, OnAndOffAndTheAxesAreReleased) {
  GameplayWorld w;
  w.Play(0, 0);
  EXPECT_FALSE(gameplay::AutoplayOn());
  gameplay::StartAutoplay();
  gameplay::StartAutoplay();  // a second start keeps the one bot
  EXPECT_EQ(hr::FindObjectsOfType<AutoplayBot>().size(), 1u);
  w.Frames(30);
  EXPECT_GT(hr::Input::GetAxis("Vertical"), 0.0f);
  // It survives a scene change.
  UIManager::Instance->OnRestartLevel();
  w.Frames(2);
  EXPECT_TRUE(gameplay::AutoplayOn());
  gameplay::StopAutoplay();
  w.Frames(1);
  EXPECT_FALSE(gameplay::AutoplayOn());
  EXPECT_EQ(hr::Input::GetAxis("Vertical"), 0.0f);
  EXPECT_EQ(hr::Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_TRUE(hr::FindObjectsOfType<AutoplayBot>().empty());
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
