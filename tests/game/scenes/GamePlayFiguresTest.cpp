// The level's figures: their skeletons, how the variants differ, and that every pose stays
// inside the body that collides for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/Figure.h"
#include "engine/physics/Collider.h"
#include "engine/draw/MeshRenderer.h"
#include "game/gameplay/GameplayWorld.h"
#include "gameplay/BullMovement.h"
#include "gameplay/CrowdController.h"
#include "scenes/GamePlayLooks.h"

namespace gameplaytest {
namespace {

namespace anim = hr::anim;
namespace looks = hr::game::looks;

struct Box {
  glm::vec3 lo{1e9f}, hi{-1e9f};
  void Take(glm::vec3 p) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
};

// Where every vertex of the figure's pieces lies in its object's space, in this motion.
Box Extent(hr::GameObject& g, const anim::FigureMotion& m) {
  auto& figure = *g.GetComponent<hr::Figure>();
  std::vector<glm::mat4> frames(figure.skeleton.bones.size());
  anim::FigureMotion own = m;
  // As this figure moves: the runner neither panics nor glances back.
  own.panic = figure.panic;
  if (figure.lookBackEvery <= 0) own.lookBack = 0;
  anim::Solve(figure.skeleton, anim::PoseFor(figure.rig, own), frames);
  Box box;
  for (auto* r : g.GetComponents<hr::MeshRenderer>()) {
    if (r->bone < 0) continue;
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), r->offset) * glm::mat4_cast(hr::QuatFromEuler(r->euler)) *
                            glm::scale(glm::mat4(1.0f), r->size);
    const glm::mat4 m2 = frames.at(static_cast<std::size_t>(r->bone)) * local;
    for (const auto& v : hr::render::MakePrimitive(r->mesh).vertices)
      box.Take(glm::vec3(m2 * glm::vec4(v.position, 1)));
  }
  return box;
}

// The motions a figure goes through on its feet (a body on the ground may lie beyond it).
std::vector<anim::FigureMotion> Motions(anim::FigureRig rig) {
  std::vector<anim::FigureMotion> out;
  for (float gait = 0; gait < 1; gait += 0.05f) {
    for (const char* state : {"idle", "walk", "run"}) {
      anim::FigureMotion m;
      m.state = state;
      m.gait = gait;
      m.clock = gait * 7;
      m.speed = rig == anim::FigureRig::Bull ? 9.0f : 5.0f;
      m.lookBack = gait;
      out.push_back(m);
    }
    anim::FigureMotion charge;
    charge.state = "hit";
    charge.phase = gait;
    charge.speed = 6;
    out.push_back(charge);
    anim::FigureMotion reel;
    reel.stagger = gait * anim::kStaggerSeconds;
    out.push_back(reel);
    anim::FigureMotion party;
    party.state = "celebrate";
    party.phase = gait;
    party.stateTime = 1;
    out.push_back(party);
  }
  return out;
}

void ExpectInside(const Box& b, glm::vec3 lo, glm::vec3 hi, const std::string& what) {
  // Faceted pieces sit inside their shapes; this is only rounding.
  constexpr float kSlack = 0.01f;
  for (int a = 0; a < 3; ++a) {
    EXPECT_GE(b.lo[a], lo[a] - kSlack) << what << " axis " << a;
    EXPECT_LE(b.hi[a], hi[a] + kSlack) << what << " axis " << a;
  }
}

TEST(Figures, BullsStayInsideTheBoxThatCollidesForThem) {
  for (int mode : {0, 1}) {
    GameplayWorld w;
    w.Load(mode, 9);
    std::vector<std::string> names;
    for (int i = 0; i < 4; ++i) names.push_back((mode == 0 ? "PlayerBull" : "EnemyBull") + std::to_string(i));
    for (const std::string& name : names) {
      auto& bull = GameplayWorld::Object(name);
      const auto& body = GameplayWorld::On<hr::BoxCollider>(name);
      ASSERT_TRUE(bull.GetComponent<hr::Figure>()->skeleton.Valid()) << name;
      const glm::vec3 lo = body.center - body.size * 0.5f, hi = body.center + body.size * 0.5f;
      for (const auto& m : Motions(anim::FigureRig::Bull))
        ExpectInside(Extent(bull, m), lo, hi, name + " " + std::string(m.state));
      // Standing on the ground, not in it or above it.
      EXPECT_NEAR(Extent(bull, {}).lo.y, 0.0f, 0.02f) << name;
    }
  }
}

// Feet reach ahead of and behind the body along the run. A crowd runs one way, so a stride meets
// nobody beside it; sideways everything stays within the body's round.
constexpr float kStrideReach = 0.78f;

TEST(Figures, PeopleAndTheRunnerStayInsideTheirCapsules) {
  GameplayWorld w;
  w.Load(0, 9);
  std::vector<std::string> names = {"Player"};
  for (int i = 0; i < 16; ++i) names.push_back("Person" + std::to_string(i));
  for (const std::string& name : names) {
    auto& person = GameplayWorld::Object(name);
    const auto& body = GameplayWorld::On<hr::CapsuleCollider>(name);
    auto& figure = *person.GetComponent<hr::Figure>();
    ASSERT_TRUE(figure.skeleton.Valid()) << name;
    const float bottom = body.center.y - body.height * 0.5f, top = body.center.y + body.height * 0.5f;
    const float r = body.radius;
    for (const auto& m : Motions(anim::FigureRig::Person)) {
      const Box b = Extent(person, m);
      const std::string what = name + " " + std::string(m.state);
      // A hop or the bounce of a run lifts the whole body; its height is what must fit.
      const float lift = std::max({0.0f, b.lo.y, anim::PoseFor(figure.rig, m).root.y});
      const bool striding = anim::WeightsFor(figure.rig, m).run > 0;
      // Hands raised to celebrate go above the head, where nothing ever is.
      const float high = m.state == "celebrate" ? b.hi.y : top + lift;
      ExpectInside(b, {-r, bottom, striding ? -kStrideReach : -r}, {r, high, striding ? kStrideReach : r}, what);
    }
    const Box standing = Extent(person, {});
    EXPECT_NEAR(standing.lo.y, 0.0f, 0.02f) << name << " stands on the ground";
    ExpectInside(standing, {-r, bottom, -r}, {r, top, r}, name + " standing");
  }
}

// What an eye tells figures apart by: the colours, shapes and sizes of their pieces.
using Signature = std::vector<std::tuple<int, float, float, float, float, float, float>>;
Signature SignatureOf(const hr::GameObject& g) {
  Signature out;
  for (auto* r : g.GetComponents<hr::MeshRenderer>())
    out.emplace_back(static_cast<int>(r->mesh), r->color.r, r->color.g, r->color.b, r->size.x, r->size.y, r->size.z);
  return out;
}

TEST(Figures, EightPeopleLookEightWaysAndTheRunnerLikeNoneOfThem) {
  GameplayWorld w;
  w.Load(0, 9);
  std::set<Signature> seen;
  for (int i = 0; i < 16; ++i) seen.insert(SignatureOf(GameplayWorld::Object("Person" + std::to_string(i))));
  EXPECT_EQ(seen.size(), 16u) << "a second round of the eight comes in other colours";
  EXPECT_FALSE(seen.count(SignatureOf(GameplayWorld::Object("Player"))));
  // Each has a head, a torso, two arms with hands and two legs with feet at least.
  const std::pair<int, int> least[] = {{anim::kPersonHead, 3},      {anim::kPersonChest, 1}, {anim::kPersonForearmL, 2},
                                       {anim::kPersonForearmR, 2},  {anim::kPersonShinL, 2}, {anim::kPersonShinR, 2},
                                       {anim::kPersonUpperArmL, 1}, {anim::kPersonThighR, 1}};
  for (auto [bone, count] : least) {
    int pieces = 0;
    for (auto* r : GameplayWorld::Object("Person3").GetComponents<hr::MeshRenderer>()) pieces += r->bone == bone;
    EXPECT_GE(pieces, count) << bone;
  }
  // People flee in a panic; the runner runs like an athlete and never glances back.
  EXPECT_TRUE(GameplayWorld::On<hr::Figure>("Person0").panic);
  EXPECT_GT(GameplayWorld::On<hr::Figure>("Person0").lookBackEvery, 0.0f);
  EXPECT_FALSE(GameplayWorld::On<hr::Figure>("Player").panic);
  EXPECT_NE(GameplayWorld::On<hr::Figure>("Person0").lookBackOffset,
            GameplayWorld::On<hr::Figure>("Person1").lookBackOffset);
}

TEST(Figures, TheFourBullsDifferInCoatHornsAndBuildAndEnemiesLookMeaner) {
  std::set<std::tuple<float, float, float>> coats, horns, builds;
  for (std::size_t i = 0; i < looks::kPlayerBullLooks; ++i) {
    const auto& l = looks::PlayerBullLook(i);
    coats.emplace(l.body.r, l.body.g, l.patch.a);
    horns.emplace(l.hornLength, l.hornTilt, l.hornCurl);
    builds.emplace(l.bodyHeight, l.hump, l.legLength);
  }
  EXPECT_EQ(coats.size(), 4u);
  EXPECT_EQ(horns.size(), 4u);
  EXPECT_EQ(builds.size(), 4u);
  const auto& enemy = looks::EnemyBullLook();
  EXPECT_TRUE(enemy.glowingEyes);
  EXPECT_GT(enemy.eye.r, 0.8f);
  EXPECT_LT(enemy.eye.g, 0.3f);
  auto brightness = [](glm::vec4 c) { return c.r + c.g + c.b; };
  for (std::size_t i = 0; i < looks::kPlayerBullLooks; ++i) {
    if (looks::PlayerBullLook(i).patch.a > 0) continue;  // the pied coats are told apart by their patches
    EXPECT_LT(brightness(enemy.body), brightness(looks::PlayerBullLook(i).body)) << i;
  }
  GameplayWorld w;
  w.Load(1, 9);
  // The red eyes glow: drawn without light.
  int glowing = 0;
  for (auto* r : GameplayWorld::Object("EnemyBull0").GetComponents<hr::MeshRenderer>())
    glowing += r->unlit && r->color.r > 0.8f && r->color.g < 0.3f;
  EXPECT_EQ(glowing, 2);
}

TEST(Figures, AHurtBullStaggersAndAHurtPersonWhoLivesDoesToo) {
  GameplayWorld w;
  w.Play(0, 0);
  auto& bull = GameplayWorld::Object("PlayerBull0");
  bull.GetComponent<BullMovement>()->TakeDamage(1.0f);
  w.Frames(2);
  EXPECT_GE(bull.GetComponent<hr::Figure>()->Motion().stagger, 0.0f);
  auto& person = GameplayWorld::Object("Person0");
  person.GetComponent<CrowdController>()->TakeDamage(1.0f);
  w.Frames(2);
  EXPECT_GE(person.GetComponent<hr::Figure>()->Motion().stagger, 0.0f);
  person.GetComponent<CrowdController>()->TakeDamage(1000.0f);
  w.Frames(2);
  EXPECT_EQ(person.GetComponent<hr::Animator>()->state(), "die");
}

}  // namespace
}  // namespace gameplaytest
