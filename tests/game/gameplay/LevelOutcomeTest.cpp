// Whole levels played without the bot: a player who gives up loses, and the failed panel pays and
// saves 3 s after the loss.
#include <gtest/gtest.h>

#include "engine/store/Prefs.h"
#include "game/gameplay/GameplayWorld.h"
#include "gameplay/BullMovement.h"
#include "gameplay/CrowdController.h"
#include "gameplay/EngineLinks.h"

namespace gameplaytest {
namespace {

// Runs until the failed report has come in, then returns the game time it came at.
double RunUntilFailed(GameplayWorld& w, double limit) {
  UIManager* ui = UIManager::Instance.get();
  const double end = hr::Time::time + limit;
  while (!ui->levelFailed() && hr::Time::time < end) w.Frames(1);
  return hr::Time::time;
}

void ExpectFailedPanel3sLater(GameplayWorld& w, double failedAt, std::int32_t coinsBefore) {
  UIManager* ui = UIManager::Instance.get();
  EXPECT_FALSE(ui->LevelFailedPannel->activeSelf());
  w.RunFor(2.9);
  EXPECT_FALSE(ui->LevelFailedPannel->activeSelf());
  // The panel pauses the game as it opens, so step frames rather than game time.
  for (int i = 0; i < 300 && !ui->LevelFailedPannel->activeSelf(); ++i) w.Frames(1);
  ASSERT_TRUE(ui->LevelFailedPannel->activeSelf());
  EXPECT_NEAR(hr::Time::time - failedAt, 3.0, 0.2);
  const int paid = ui->lastAwardedCoins();
  EXPECT_GE(paid, 5);
  EXPECT_LE(paid, 9);
  EXPECT_EQ(ui->LevelFailedCointxt->text, std::to_string(paid));
  EXPECT_EQ(GameData::Shared().Coins, coinsBefore + paid);
  EXPECT_FLOAT_EQ(hr::Time::timeScale, GameManager::kPausedTimeScale);
  // Saved at the panel.
  const std::string saved = hr::Prefs::GetString("GameData", "");
  EXPECT_NE(saved.find("\"Coins\":" + std::to_string(coinsBefore + paid)), std::string::npos) << saved;
  EXPECT_FALSE(ui->LevelCompletePannel->activeSelf());
}

TEST(LevelOutcome, SurvivalPlayerStandingStillIsCaughtAndLoses) {
  GameplayWorld w;
  w.Play(1, 2);
  const std::int32_t coins = GameData::Shared().Coins;
  const double failedAt = RunUntilFailed(w, 120);
  ASSERT_TRUE(UIManager::Instance->levelFailed());
  EXPECT_EQ(gameplay::SharedPlayerHealth(), 0.0f);
  ExpectFailedPanel3sLater(w, failedAt, coins);
  EXPECT_EQ(GameData::Shared().SurvivalLevelCompleted, 0);
}

TEST(LevelOutcome, AttackPlayerWhoScaresTheCrowdAndStopsLosesToEscapes) {
  GameplayWorld w;
  w.Play(0, 0);
  const std::int32_t coins = GameData::Shared().Coins;
  // Drive at the crowd until someone runs, then let go of the stick.
  hr::Input::SetAxis("Vertical", 1.0f);
  auto* first = GameplayWorld::Object("Person0").GetComponent<CrowdController>();
  for (int i = 0; i < 300 * 20 && !first->BullIsNear; ++i) w.Frames(1);
  ASSERT_TRUE(first->BullIsNear);
  hr::Input::SetAxis("Vertical", 0.0f);
  const double failedAt = RunUntilFailed(w, 120);
  ASSERT_TRUE(UIManager::Instance->levelFailed());
  EXPECT_EQ(GamePlayHandler::instance->CrowdDeadCounter, 0);
  ExpectFailedPanel3sLater(w, failedAt, coins);
  EXPECT_EQ(GameData::Shared().AttackLevelCompleted, 0);
}

}  // namespace
}  // namespace gameplaytest
