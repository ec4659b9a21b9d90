/*
 * Checks what a player sees of a level: the health bars over its persons, the coats and horns of
 * the four player bulls, and the ground and props of the courses. The bar tests change a person's
 * health, run a frame and then read the bar. The others compare the look tables in hr::game::looks
 * with each other, with the shipped level catalogue, and with the mesh renderers of a level loaded
 * by mode and level number. Scene objects are found by name through static functions of
 * GameplayWorld, so each such lookup needs a world that is loaded and still alive.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/draw/MeshRenderer.h"
#include "engine/draw/WorldBar.h"
#include "game/gameplay/GameplayWorld.h"
#include "gameplay/CrowdController.h"
#include "gameplay/LevelData.h"
#include "scenes/GamePlayLooks.h"

namespace gameplaytest {
namespace {

namespace looks = hr::game::looks;

// The damage adds up over the steps on one person who starts with 100 health: 30 leaves 0.7 of the
// bar, 49 more leaves 0.21, and 1 more leaves 0.2, the first step that must be red.
TEST(PersonBars, FollowHealthTurnRedWhenLowAndGoOnDeath) {
  GameplayWorld w;
  w.Load(0, 0);
  auto& crowd = GameplayWorld::On<CrowdController>("Person0");
  auto& bar = GameplayWorld::On<hr::WorldBar>("Person0");
  // Waiting behind the objective panel: nobody is in play yet.
  EXPECT_FALSE(bar.enabled());
  w.Confirm();
  w.Frames(1);
  ASSERT_TRUE(bar.enabled());
  EXPECT_FLOAT_EQ(bar.fill, 1.0f);

  // One hit and the state expected after it. The order of the steps matters, since each fill
  // builds on the hits before it.
  struct Step {
    float damage;
    float fill;
    bool red;
    bool shown;
  };
  const Step steps[] = {
      {30.0f, 0.7f, false, true}, {49.0f, 0.21f, false, true}, {1.0f, 0.2f, true, true},  // 20 left: the low colour
      {19.0f, 0.01f, true, true}, {1.0f, 0.0f, true, false},                              // dead: no bar over the body
  };
  for (const Step& s : steps) {
    crowd.TakeDamage(s.damage);
    w.Frames(1);
    EXPECT_EQ(bar.enabled(), s.shown) << "after " << s.damage;
    // A hidden bar's fill and colour are not compared, so those two values in the last step have
    // no effect.
    if (!s.shown) continue;
    EXPECT_NEAR(bar.fill, s.fill, 1e-4f) << "after " << s.damage;
    // Red is judged by thresholds, not by one exact colour, so the shade can be adjusted while red
    // stays above 0.9 and green below 0.3.
    EXPECT_EQ(bar.color.r > 0.9f && bar.color.g < 0.3f, s.red) << "after " << s.damage;
  }
  // Another person's bar is untouched.
  EXPECT_TRUE(GameplayWorld::On<hr::WorldBar>("Person1").enabled());
  EXPECT_FLOAT_EQ(GameplayWorld::On<hr::WorldBar>("Person1").fill, 1.0f);
}

// The fill is health over maximum, held between 0 and 1. 250 of 100 would be 2.5 and must give 1,
// -5 of 100 must give 0, and a maximum of zero or less must give 0 whatever the health is.
TEST(PersonBars, OddHealthValuesKeepTheFillInRange) {
  GameplayWorld w;
  w.Play(0, 0);
  auto& crowd = GameplayWorld::On<CrowdController>("Person0");
  auto& bar = GameplayWorld::On<hr::WorldBar>("Person0");
  struct Case {
    float max;
    float current;
    float fill;
  };
  for (const Case& c :
       {Case{0.0f, 50.0f, 0.0f}, Case{100.0f, 250.0f, 1.0f}, Case{100.0f, -5.0f, 0.0f}, Case{-10.0f, 5.0f, 0.0f}}) {
    // The fields are written directly because TakeDamage is no way to reach a changed maximum or
    // health above it.
    crowd.MaxHealth = c.max;
    crowd.currentHealth = c.current;
    w.Frames(1);
    EXPECT_FLOAT_EQ(bar.fill, c.fill) << c.max << " " << c.current;
  }
}

// What an eye tells bulls apart by: colours, shapes and sizes of their parts.
using Signature = std::vector<std::tuple<int, float, float, float, float, float, float>>;
// The parts are listed in component order, so two bulls have equal signatures only when the same
// parts come in the same order.
Signature SignatureOf(const hr::GameObject& g) {
  Signature out;
  for (auto* r : g.GetComponents<hr::MeshRenderer>())
    out.emplace_back(static_cast<int>(r->mesh), r->color.r, r->color.g, r->color.b, r->size.x, r->size.y, r->size.z);
  return out;
}

TEST(BullLooks, TheFourPlayerBullsLookDifferentInTheLevel) {
  GameplayWorld w;
  w.Load(0, 0);
  std::set<Signature> seen;
  std::set<float> lengths;
  for (int i = 0; i < 4; ++i) {
    const auto& bull = GameplayWorld::Object("PlayerBull" + std::to_string(i));
    const Signature s = SignatureOf(bull);
    ASSERT_GE(s.size(), 8u) << i;  // body, head, horns and legs at least
    // A set keeps equal entries once, so two bulls that looked the same would leave fewer than
    // four.
    seen.insert(s);
    lengths.insert(looks::PlayerBullLook(static_cast<std::size_t>(i)).hornLength);
  }
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ(lengths.size(), 4u) << "horns set the bulls apart too, not only their coats";
}

TEST(BullLooks, TheSelectionPreviewsShowTheColoursTheLevelUses) {
  std::string error;
  auto catalogue = gameplay::LoadLevelCatalogue(gameplay::ShippedLevelsFile(), error);
  ASSERT_TRUE(catalogue) << error;
  // The loop indexes both the catalogue and the look table, so their sizes must agree before it
  // starts.
  ASSERT_EQ(catalogue->bulls.size(), looks::kPlayerBullLooks);
  for (std::size_t i = 0; i < looks::kPlayerBullLooks; ++i) {
    const glm::vec4 a = catalogue->bulls[i].color;
    const glm::vec4 b = looks::PlayerBullLook(i).body;
    EXPECT_NEAR(glm::distance(a, b), 0.0f, 1e-3f) << i;
  }
  // Past the last look: the last, not a read off the end.
  EXPECT_EQ(&looks::PlayerBullLook(99), &looks::PlayerBullLook(looks::kPlayerBullLooks - 1));
}

TEST(Scenery, NeighbouringLevelsAndTheTwoModesLookApart) {
  for (int mode = 0; mode < 2; ++mode)
    for (int level = 0; level + 1 < 10; ++level) {
      const auto& a = looks::SceneryFor(mode, level);
      const auto& b = looks::SceneryFor(mode, level + 1);
      // Comparing each level with the next covers the pairs 0 and 1 up to 8 and 9. Levels further
      // apart may share a colour or prop.
      EXPECT_NE(a.ground, b.ground) << mode << " " << level;
      EXPECT_NE(a.prop, b.prop) << mode << " " << level;
    }
  for (int level = 0; level < 10; ++level)
    EXPECT_NE(&looks::SceneryFor(0, level), &looks::SceneryFor(1, level)) << level;
  // Values no level has fall back on the first scenery rather than reading past the table.
  for (auto [mode, level] : {std::pair{-1, 3}, std::pair{0, -3}})
    EXPECT_EQ(&looks::SceneryFor(mode, level), &looks::SceneryFor(0, 0)) << mode << " " << level;
  // Far past the ten levels it still picks one of the table's.
  EXPECT_EQ(&looks::SceneryFor(7, 1000), &looks::SceneryFor(1, 0));
}

// The colours of a course's props, the land beneath them left out.
std::set<std::tuple<float, float, float>> PropColours() {
  std::set<std::tuple<float, float, float>> out;
  const auto props = GameplayWorld::Object("Surroundings").GetComponents<hr::MeshRenderer>();
  // Index 0 is the land, so the order in which the renderers are added to Surroundings matters
  // here. With no renderers the loop does not run and the set is empty.
  for (std::size_t i = 1; i < props.size(); ++i) out.emplace(props[i]->color.r, props[i]->color.g, props[i]->color.b);
  return out;
}

TEST(Scenery, TheLaterLevelsDoNotRepeatTheFirstFive) {
  // A null result means that the level has no mixed scenery. Levels 0 to 4 have none and 5 to 9
  // must each have one.
  for (int level = 0; level < 5; ++level) EXPECT_EQ(looks::MixedSceneryFor(0, level), nullptr) << level;
  for (int level = 0; level < 5; ++level) {
    const auto* mixed = looks::MixedSceneryFor(0, level + 5);
    ASSERT_NE(mixed, nullptr) << level;
    EXPECT_NE(mixed->prop, looks::SceneryFor(0, level + 5).prop) << level;
  }
  std::set<std::tuple<float, float, float>> first;
  {
    // The inner block ends this world before the next is loaded. The colours are copied as plain
    // numbers, so they outlive its renderers.
    GameplayWorld w;
    w.Load(0, 0);
    first = PropColours();
  }
  GameplayWorld w;
  w.Load(0, 5);
  EXPECT_NE(PropColours(), first);
}

TEST(Scenery, TheBuiltCourseWearsItsSceneryAndItsPropsStayOutsideTheWalls) {
  for (int level : {0, 1}) {
    GameplayWorld w;
    w.Load(0, level);
    const auto& scenery = looks::SceneryFor(0, level);
    const auto* ground = GameplayWorld::Object("Ground").GetComponent<hr::MeshRenderer>();
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->color, scenery.ground) << level;
    const auto& wall = GameplayWorld::Object("WallWest").transform().position();
    const auto props = GameplayWorld::Object("Surroundings").GetComponents<hr::MeshRenderer>();
    ASSERT_GT(props.size(), 10u) << level;
    for (const auto* r : props) {
      // The land beneath the course is the only shape that spans it.
      if (r == props.front()) continue;
      // Absolute values let the west wall's distance serve for props on both sides of the course.
      EXPECT_GT(std::abs(r->offset.x), std::abs(wall.x)) << level;
    }
  }
}

}  // namespace
}  // namespace gameplaytest
