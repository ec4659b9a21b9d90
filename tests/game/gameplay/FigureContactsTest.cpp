// Bodies never show inside each other: a thrown body stops at the person it flies into and at an
// obstacle, fallen bodies are not left inside obstacles, and over whole levels played by the
// expert and the casual bot no kind of pair sinks further into another than a few centimetres,
// the player's bull and the people in its way included.
#include <gtest/gtest.h>

#include <algorithm>
#include <unordered_map>

#include "engine/core/Random.h"
#include "engine/core/World.h"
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

TEST(FigureContacts, ABodyPinnedOnAnObstacleHoldsTheBullOrSlidesAlongTheFace) {
  struct Case {
    const char* what;
    float yaw;  // the bull's heading, from straight at the obstacle's face [degrees]
    bool slides;
  };
  const Case cases[] = {{"head on", 0.0f, false}, {"at a slant", 45.0f, true}};
  for (const Case& c : cases) {
    hr::World world;
    hr::GameObject& body = hr::GameObject::Create("Body");
    hr::GameObject& bull = hr::GameObject::Create("Bull");
    hr::GameObject& wall = hr::GameObject::Create("Wall");
    Footprint lying;
    lying.kind = gameplay::FigureKind::fallen;
    lying.radius = 0.22f;
    // Flat along the face, just clear of it.
    for (float x : {-0.95f, -0.5f, 0.0f, 0.5f}) lying.discs.push_back({x, 0.5f - 0.23f});
    lying.low = 0.0f;
    lying.high = 0.4f;
    lying.owner = &body;
    Footprint face;
    face.kind = gameplay::FigureKind::obstacle;
    face.box = true;
    face.centre = {0.0f, 1.5f};
    face.half = {4.0f, 1.0f};
    face.high = 1.0f;
    face.owner = &wall;
    Footprint bulk;
    bulk.kind = gameplay::FigureKind::bull;
    bulk.box = true;
    const float a = glm::radians(c.yaw);
    const glm::vec2 ahead{std::sin(a), std::cos(a)};
    bulk.axisZ = ahead;
    bulk.axisX = {ahead.y, -ahead.x};
    bulk.half = {0.6f, 1.2f};
    bulk.centre = glm::vec2(0.0f, -0.1f) - ahead * 1.3f;
    bulk.high = 1.4f;
    bulk.owner = &bull;
    bull.transform().SetPosition({bulk.centre.x, 0.0f, bulk.centre.y});
    std::vector<Footprint> figures{lying, bulk, face};
    float worstBull = 0.0f, worstWall = 0.0f;
    // The bull drives on at 6 units a second for a second, a frame at a time.
    for (int frame = 0; frame < 300; ++frame) {
      const glm::vec2 step = ahead * 0.02f;
      bull.transform().SetPosition(bull.transform().position() + glm::vec3(step.x, 0.0f, step.y));
      figures[1].Shift(step);
      FigureContacts::Resolve(figures);
      worstBull = std::max(worstBull, gameplay::OverlapDepth(figures[0], figures[1]));
      worstWall = std::max(worstWall, gameplay::OverlapDepth(figures[0], figures[2]));
    }
    EXPECT_LE(worstBull, 0.01f) << c.what << ": the bull went into the body";
    EXPECT_LE(worstWall, 0.01f) << c.what << ": the body went into the obstacle";
    EXPECT_LE(gameplay::OverlapDepth(figures[1], figures[2]), 0.01f) << c.what;
    const glm::vec3 at = body.transform().position();
    EXPECT_NEAR(at.z, 0.01f, 0.01f) << c.what << ": the body stays on the face";
    if (c.slides) {
      EXPECT_GT(at.x, 1.0f) << c.what << ": the body slides along the face";
    } else {
      EXPECT_NEAR(at.x, 0.0f, 0.01f) << c.what << ": nowhere to go, the body holds the bull";
      EXPECT_NEAR(bull.transform().position().z, 0.05f - 1.2f, 0.02f) << c.what << ": held where it met the body";
    }
  }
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
// On the longest course the casual bot pins bodies on the obstacles with the bull: a fallen body
// by a hurdle used to let the bull into it by up to a quarter of a unit (0.09 on the first run
// here, 0.05 on the second).
const std::vector<OverlapPair> kCasualPinnedHeld{OverlapPair::bullAndPeople, OverlapPair::fallen,
                                                 OverlapPair::obstacles};

INSTANTIATE_TEST_SUITE_P(
    Levels, BotRun,
    ::testing::Values(Course{0, 3, Bot::expert, 1, kAttackHeld}, Course{0, 7, Bot::expert, 1, kAttackHeld},
                      Course{1, 3, Bot::expert, 1, kSurvivalHeld}, Course{1, 6, Bot::expert, 1, kSurvivalHeld},
                      Course{1, 9, Bot::expert, 1, kSurvivalHeld}, Course{0, 3, Bot::casual, 2, kCasualAttackHeld},
                      Course{0, 5, Bot::casual, 4, kCasualAttackHeld}, Course{0, 8, Bot::casual, 1, kCasualAttackHeld},
                      Course{0, 9, Bot::casual, 4, kCasualPinnedHeld}, Course{0, 9, Bot::casual, 5, kCasualPinnedHeld}),
    [](const ::testing::TestParamInfo<Course>& course) {
      const Course& c = course.param;
      return std::string(c.mode == 0 ? "Attack" : "Survival") + std::to_string(c.level) +
             (c.bot == Bot::expert ? "Expert" : "Casual") + "Seed" + std::to_string(c.seed);
    });

// A fallen body lies still unless something pushes it. One that is nudged one way and put back
// the next frame is seen to jump to and fro: the worst such back-and-forth, the shorter of the
// two steps, over a run.
class BodyWatch {
 public:
  // A step this short is the rounding of a body at rest, not a move.
  static constexpr float kStill = 1e-4f;

  void Look() {
    std::unordered_map<const CrowdController*, Seen> now;
    for (CrowdController* person : hr::FindObjectsOfType<CrowdController>(true)) {
      const Knockback* knock = person->gameObject().GetComponent<Knockback>();
      if (!person->isdead || !person->gameObject().activeInHierarchy() || (knock != nullptr && knock->flying()))
        continue;
      const glm::vec3 at = person->transform().position();
      Seen s{{at.x, at.z}, {0.0f, 0.0f}};
      if (auto was = seen_.find(person); was != seen_.end()) {
        const glm::vec2 step = s.at - was->second.at;
        const glm::vec2 before = was->second.step;
        s.step = glm::length(step) > kStill ? step : before;
        if (glm::dot(before, step) < 0.0f) worst = std::max(worst, std::min(glm::length(before), glm::length(step)));
      }
      now.emplace(person, s);
    }
    seen_ = std::move(now);
  }
  float worst = 0.0f;

 private:
  struct Seen {
    glm::vec2 at, step;
  };
  std::unordered_map<const CrowdController*, Seen> seen_;
};

// Bodies lying by a hurdle, closer than the crowd's mesh comes to it, were put back on the mesh
// each crowd step and pushed out of the bull or the hurdle again: by 0.28 units on the fourth
// seed of the longest course, 0.20 on the third of the first.
struct StillCourse {
  int mode;
  int level;
  Bot bot;
  unsigned seed;
};

class FallenRun : public ::testing::TestWithParam<StillCourse> {};

TEST_P(FallenRun, AFallenBodyDoesNotJumpToAndFro) {
  const StillCourse c = GetParam();
  hr::Random::Seed(c.seed);
  GameplayWorld w;
  w.Play(c.mode, c.level);
  if (c.bot == Bot::expert) gameplay::StartAutoplay();
  else gameplay::StartCasualBot(c.seed);
  UIManager* ui = UIManager::Instance.get();
  BodyWatch watch;
  for (int i = 0; i < 300 * 180 && !ui->levelWon() && !ui->levelFailed(); ++i) {
    w.Frames(1);
    watch.Look();
  }
  gameplay::StopAutoplay();
  gameplay::StopCasualBot();
  ASSERT_GT(GamePlayHandler::instance->CrowdDeadCounter, 0) << "nobody fell: the run shows nothing";
  EXPECT_LE(watch.worst, kUnseen) << "a fallen body jumped to and fro";
}

INSTANTIATE_TEST_SUITE_P(Levels, FallenRun,
                         ::testing::Values(StillCourse{0, 0, Bot::casual, 3}, StillCourse{0, 3, Bot::casual, 3},
                                           StillCourse{0, 7, Bot::casual, 3}, StillCourse{0, 9, Bot::casual, 1},
                                           StillCourse{0, 9, Bot::casual, 2}, StillCourse{0, 9, Bot::casual, 4},
                                           StillCourse{0, 7, Bot::expert, 1}, StillCourse{0, 9, Bot::expert, 1}),
                         [](const ::testing::TestParamInfo<StillCourse>& course) {
                           const StillCourse& c = course.param;
                           return "Attack" + std::to_string(c.level) + (c.bot == Bot::expert ? "Expert" : "Casual") +
                                  "Seed" + std::to_string(c.seed);
                         });

}  // namespace
}  // namespace gameplaytest
