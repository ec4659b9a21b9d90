/*
 * Lets the bot play whole levels in both modes and checks the two geometry helpers, NearestOnBox
 * and AvoidBoxes, on hand-worked positions. A level run loads a mode and level, starts the bot and
 * steps frames until the UI reports a win or a loss. The parameterised suites at the end spread
 * these runs over the levels and, in mode 0, over the bulls.
 */
#include <gtest/gtest.h>

#include "game/gameplay/GameplayWorld.h"
#include "gameplay/Autoplay.h"
#include "gameplay/BullMovement.h"
#include "gameplay/EngineLinks.h"

namespace gameplaytest {
namespace {

// The pair is level and bull, in the order Load takes them after the mode.
class AutoplayAttack : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(AutoplayAttack, WinsWithinThreeMinutes) {
  GameplayWorld w;
  w.Load(0, std::get<0>(GetParam()), std::get<1>(GetParam()));
  gameplay::StartAutoplay();
  const double start = hr::Time::time;
  UIManager* ui = UIManager::Instance.get();
  // At 300 frames a second this allows 300 * 180 = 54000 frames, or three minutes. A loss also
  // ends the loop, so the win must still be checked afterwards.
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
  // The axes and the bot are looked at one frame after stopping, not at once.
  w.Frames(1);
  EXPECT_FALSE(gameplay::AutoplayOn());
  EXPECT_EQ(hr::Input::GetAxis("Vertical"), 0.0f);
  EXPECT_EQ(hr::Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_TRUE(hr::FindObjectsOfType<AutoplayBot>().empty());
}

TEST(Autoplay, FindsTheNearestPointOfATurnedBox) {
  // The half sizes are 2 and 0.5, and the quarter turn swaps them: the box spans x 9.5 to 10.5 and
  // z 18 to 22. From the origin both coordinates are clamped, giving 9.5 and 18, while the centre
  // lies inside and is returned as it is.
  const gameplay::GroundBox box{{10.0f, 0.5f, 20.0f}, {2.0f, 0.5f}, 90.0f};  // 1 wide on x, 4 deep on z
  struct Case {
    glm::vec3 from, nearest;
  };
  const Case cases[] = {
      {{0, 0, 20}, {9.5f, 0, 20}}, {{20, 0, 20}, {10.5f, 0, 20}}, {{10, 0, 0}, {10, 0, 18}},
      {{10, 0, 30}, {10, 0, 22}},  {{0, 0, 0}, {9.5f, 0, 18}},    {{10, 0, 20}, {10, 0, 20}},
  };
  for (const auto& c : cases) {
    const glm::vec3 n = gameplay::NearestOnBox(box, c.from);
    EXPECT_NEAR(n.x, c.nearest.x, 1e-4f) << c.from.x << " " << c.from.z;
    EXPECT_NEAR(n.z, c.nearest.z, 1e-4f) << c.from.x << " " << c.from.z;
  }
}

// The block spans x -2.5 to 2.5 and z 26 to 28. From x = -1 the way round is 1.5 to the left
// against 3.5 to the right, so the expected turn is left; from x = 1 it is the mirror image. At x
// = 3 the bull is only 0.5 outside the edge and must still turn, while at x = 5 it goes straight
// on.
TEST(Autoplay, SteersAwayFromBoxesInItsPathOnly) {
  // A wide block ahead on the centre line, as on the Attack courses.
  const std::vector<gameplay::GroundBox> block{{{0.0f, 0.0f, 27.0f}, {2.5f, 1.0f}, 0.0f}};
  const glm::vec3 north{0, 0, 1};
  struct Case {
    const char* what;
    glm::vec3 at, heading;
    int turn;  // -1 left, 0 none, 1 right
    bool close;
  };
  const Case cases[] = {
      {"far away", {0, 0, 10}, north, 0, false},
      {"dead ahead, most of it to the right", {-1, 0, 21}, north, -1, false},
      {"dead ahead, most of it to the left", {1, 0, 21}, north, 1, false},
      {"its corner against the left shoulder", {3, 0, 25}, north, 1, true},
      {"its corner against the right shoulder", {-3, 0, 25}, north, -1, true},
      {"passing clear beside it", {5, 0, 25}, north, 0, false},
      {"already past it", {0, 0, 30}, north, 0, false},
      {"heading away from it", {0, 0, 24}, {0, 0, -1}, 0, false},
  };
  for (const auto& c : cases) {
    const gameplay::Avoidance a = gameplay::AvoidBoxes(block, c.at, c.heading, 0.6f);
    // Reduces the steering to its sign, since the table fixes the side and not the strength.
    EXPECT_EQ(a.horizontal > 0 ? 1 : a.horizontal < 0 ? -1 : 0, c.turn) << c.what << " " << a.horizontal;
    EXPECT_EQ(a.close, c.close) << c.what;
  }
}

// Mode 1 takes only a level; Load is called without a bull.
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

// Range leaves out its end, so this covers levels 0 to 9.
INSTANTIATE_TEST_SUITE_P(EveryLevel, AutoplaySurvival, ::testing::Range(0, 10));

// Ten levels times four bulls make 40 runs.
INSTANTIATE_TEST_SUITE_P(EveryLevelAndBull, AutoplayAttack,
                         ::testing::Combine(::testing::Range(0, 10), ::testing::Range(0, 4)));

}  // namespace
}  // namespace gameplaytest
