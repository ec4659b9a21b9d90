// Bodies never show inside each other: a thrown body stops at the person it flies into and at an
// obstacle, fallen bodies are not left inside obstacles, and over whole levels played by the
// expert and the casual bot no kind of pair sinks further into another than a few centimetres,
// the player's bull and the people in its way included.
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "game/gameplay/GameplayWorld.h"
#include "gameplay/Autoplay.h"
#include "gameplay/CasualBot.h"
#include "gameplay/CrowdController.h"
#include "gameplay/FigureContacts.h"
#include "gameplay/FigureOverlaps.h"
#include "gameplay/HitFeel.h"

namespace gameplaytest {
namespace {

using gameplay::Footprint;
using gameplay::OverlapPair;

// What cannot be seen at play distance.
constexpr float kUnseen = 0.05f;

Footprint PrintOf(const hr::GameObject& g) {
  for (const Footprint& f : gameplay::SceneFootprints())
    if (f.owner == &g) return f;
  throw std::runtime_error("no footprint for " + g.name);
}

// Holds a person where it is put: its own running would move it.
hr::GameObject& StillPerson(const std::string& name, glm::vec3 at, float yaw = 0.0f) {
  hr::GameObject& p = GameplayWorld::Object(name);
  p.GetComponent<CrowdController>()->SetEnabled(false);
  p.GetComponent<hr::NavAgent>()->Warp(at);
  p.transform().SetEulerAngles({0.0f, yaw, 0.0f});
  return p;
}

TEST(FigureContacts, AThrownBodyStopsAtTheStandingPersonItFliesInto) {
  GameplayWorld w;
  w.Play(0, 0);
  const glm::vec3 start = GameplayWorld::Object("Person0").transform().position();
  const glm::vec3 along{0.0f, 0.0f, 1.0f};
  hr::GameObject& standing = StillPerson("Person0", start + along * 1.6f);
  hr::GameObject& thrown = StillPerson("Person1", start);
  w.Frames(5);
  const glm::vec3 stood = standing.transform().position();
  // A full throw carries a body about 2.4 units: well past where the other one stands.
  thrown.GetComponent<Knockback>()->Throw(along, 1.0f);
  float worst = 0.0f;
  for (int i = 0; i < 300; ++i) {
    w.Frames(1);
    worst = std::max(worst, gameplay::OverlapDepth(PrintOf(thrown), PrintOf(standing)));
  }
  EXPECT_FALSE(thrown.GetComponent<Knockback>()->flying());
  EXPECT_LE(worst, kUnseen);
  EXPECT_LT(glm::dot(thrown.transform().position() - standing.transform().position(), along), 0.0f)
      << "the thrown body went through";
  // The one standing takes the blow without being carried off.
  EXPECT_LT(glm::length(standing.transform().position() - stood), kUnseen);
}

TEST(FigureContacts, AThrownBodyStopsAtAnObstacleAndLiesOutsideIt) {
  GameplayWorld w;
  w.Play(0, 0);
  hr::GameObject& hurdle = GameplayWorld::Object("Hurdle0");
  const hr::WorldShape box = hurdle.GetComponent<hr::BoxCollider>()->ComputeWorldShape();
  // Towards the hurdle across its depth, from far enough out that a throw would end inside it.
  glm::vec3 across = box.rotation * glm::vec3(0.0f, 0.0f, 1.0f);
  across = glm::normalize(glm::vec3(across.x, 0.0f, across.z));
  const glm::vec3 from = glm::vec3(box.position.x, 0.0f, box.position.z) - across * (box.shape.halfExtents.z + 1.6f);
  // Facing away from the hurdle, so that, once down, the body's head lies towards it.
  const float yaw = glm::degrees(std::atan2(-across.x, -across.z));
  hr::GameObject& thrown = StillPerson("Person1", from, yaw);
  w.Frames(5);
  thrown.GetComponent<CrowdController>()->Die();
  thrown.GetComponent<Knockback>()->Throw(across, 1.0f);
  float worst = 0.0f;
  for (int i = 0; i < 600; ++i) {
    w.Frames(1);
    worst = std::max(worst, gameplay::OverlapDepth(PrintOf(thrown), PrintOf(hurdle)));
  }
  EXPECT_FALSE(thrown.GetComponent<Knockback>()->flying());
  EXPECT_EQ(PrintOf(thrown).kind, gameplay::FigureKind::fallen);
  EXPECT_LE(worst, kUnseen);
}

enum class Bot { expert, casual };

struct Course {
  int mode;
  int level;
  Bot bot;
  unsigned seed;
  // Kinds of pairs held to the limit on it.
  std::vector<OverlapPair> held;
};

class BotRun : public ::testing::TestWithParam<Course> {};

TEST_P(BotRun, NoBodyShowsInsideAnother) {
  const Course c = GetParam();
  hr::Random::Seed(c.seed);
  GameplayWorld w;
  w.Play(c.mode, c.level);
  gameplay::FigureSet figures;
  figures.Find();
  gameplay::OverlapTally tally(kUnseen);
  if (c.bot == Bot::expert) gameplay::StartAutoplay();
  else gameplay::StartCasualBot(c.seed);
  UIManager* ui = UIManager::Instance.get();
  for (int i = 0; i < 300 * 180 && !ui->levelWon() && !ui->levelFailed(); ++i) {
    w.Frames(1);
    tally.Add(figures.Footprints(), hr::Time::deltaTime, hr::Time::time);
  }
  gameplay::StopAutoplay();
  gameplay::StopCasualBot();
  // The casual bot may lose; it still has to have played into the crowd for the run to count.
  if (c.bot == Bot::expert) {
    EXPECT_TRUE(ui->levelWon());
  } else if (c.mode == 0) {
    EXPECT_GT(GamePlayHandler::instance->CrowdDeadCounter, 0);
  }
  for (OverlapPair pair : c.held)
    EXPECT_LE(tally[pair].worst, kUnseen) << gameplay::OverlapPairName(pair) << ": " << tally.Line();
}

const std::vector<OverlapPair> kAttackHeld{OverlapPair::people, OverlapPair::bullAndPeople, OverlapPair::fallen,
                                           OverlapPair::obstacles};
const std::vector<OverlapPair> kSurvivalHeld{OverlapPair::bulls, OverlapPair::runner, OverlapPair::obstacles};
// A casual player drives into the crowd from every side, where the expert's runs cut past it:
// people left in the bull's way used to show through it by up to 0.9 units on these runs, and
// its charges into the obstacles by up to 0.25.
const std::vector<OverlapPair> kCasualAttackHeld{OverlapPair::bullAndPeople, OverlapPair::obstacles};

INSTANTIATE_TEST_SUITE_P(
    Levels, BotRun,
    ::testing::Values(Course{0, 3, Bot::expert, 1, kAttackHeld}, Course{0, 7, Bot::expert, 1, kAttackHeld},
                      Course{1, 3, Bot::expert, 1, kSurvivalHeld}, Course{1, 6, Bot::expert, 1, kSurvivalHeld},
                      Course{1, 9, Bot::expert, 1, kSurvivalHeld}, Course{0, 3, Bot::casual, 2, kCasualAttackHeld},
                      Course{0, 5, Bot::casual, 4, kCasualAttackHeld}, Course{0, 8, Bot::casual, 1, kCasualAttackHeld}),
    [](const ::testing::TestParamInfo<Course>& course) {
      const Course& c = course.param;
      return std::string(c.mode == 0 ? "Attack" : "Survival") + std::to_string(c.level) +
             (c.bot == Bot::expert ? "Expert" : "Casual") + "Seed" + std::to_string(c.seed);
    });

}  // namespace
}  // namespace gameplaytest
