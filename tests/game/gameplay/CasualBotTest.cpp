/*
 * Checks what the casual bot can see from a given eye and heading, and how long it waits before
 * its first input once the player is in play.
 */
#include "gameplay/CasualBot.h"

#include <gtest/gtest.h>

#include "game/gameplay/GameplayWorld.h"
#include "gameplay/EngineLinks.h"

namespace gameplaytest {
namespace {

TEST(CasualBot, SeesWithinFortyUnitsAndSixtyDegreesEitherSideOfTheCamera) {
  struct Case {
    glm::vec3 point;
    bool seen;
  };
  const glm::vec3 eye{0.0f, 5.0f, 0.0f};
  const glm::vec3 forward{0.0f, -0.3f, 1.0f};  // pitched down: only the heading counts
  // Distance is measured flat: from an eye 5 units up, the point at 39.9 would be 40.2 units away
  // in space, yet it counts as seen.
  const Case cases[] = {
      {{0, 0, 39.9f}, true}, {{0, 0, 40.1f}, false}, {{0, 0, -5}, false},
      {{20, 0, 12}, true},   {{20, 0, 11}, false},  // 59 and 61 degrees to the right
      {{-20, 0, 12}, true},  {{-20, 0, 11}, false},  {{0, 0, 0}, true},
      {{30, 0, 30}, false},  // in the cone but 42 units away
  };
  for (const auto& c : cases)
    EXPECT_EQ(gameplay::InCasualSight(eye, forward, c.point), c.seen) << c.point.x << " " << c.point.z;
}

TEST(CasualBot, ActsAQuarterSecondAfterThePlayBegins) {
  GameplayWorld w;
  w.Load(1, 0);
  gameplay::StartCasualBot(3);
  hr::GameObject& player = GameplayWorld::Object("Player");
  while (!player.activeInHierarchy()) w.Frames(1);
  const double began = hr::Time::time;
  while (hr::Input::GetAxis("Vertical") == 0.0f && hr::Input::GetAxis("Horizontal") == 0.0f &&
         hr::Time::time < began + 2.0)
    w.Frames(1);
  EXPECT_GE(hr::Time::time - began, gameplay::kCasualReaction - 0.01);
  EXPECT_LT(hr::Time::time - began, gameplay::kCasualReaction + 0.05);
  // The axis is read one frame after the stop, so the bot's input must not linger beyond that.
  gameplay::StopCasualBot();
  w.Frames(1);
  EXPECT_FALSE(gameplay::CasualBotOn());
  EXPECT_EQ(hr::Input::GetAxis("Vertical"), 0.0f);
}

}  // namespace
}  // namespace gameplaytest
