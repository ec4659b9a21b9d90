/*
 * Runs the character kit in a bare world with a camera and checks movement, health, ragdoll, the
 * health bar, triggered actions and walls. Tests set input axes or the shared health, advance a
 * fixed number of frames and then read positions, animator states or fills. Both the input and the
 * health are shared by the whole process, so the fixture sets health to full at the start and
 * resets the input at the end. Distances follow from a running speed of about 5 units per second.
 */
#include "kit/CharacterKit.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/time/Time.h"
#include "engine/ui/Widgets.h"

namespace hr {
namespace {

class Kit : public ::testing::Test {
 protected:
  Kit() {
    // A fixed step makes a stretch of time an exact number of frames, so distances come out the
    // same on each run.
    world.SetFixedFrameStep(1.0 / 50.0);
    CharacterHealth::currentHealth = CharacterHealth::kFullHealth;
    cam = &GameObject::Create("Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
  }
  // Axes stay set until changed, so without this a held axis would make characters in the next
  // test run.
  ~Kit() override { Input::Reset(); }
  void Seconds(double s) {
    // The small margin absorbs rounding in the running sum, which could otherwise add a frame: 0.5
    // s is 25 frames, 0.02 s is one.
    for (double t = 0; t < s - 1e-9; t += 1.0 / 50.0) world.Frame();
  }
  static void EnableParts(GameObject& g) {
    g.GetComponent<CharacterMotor>()->SetEnabled(true);
    g.GetComponent<CharacterInput>()->SetEnabled(true);
    g.GetComponent<CharacterRagdoll>()->SetEnabled(true);
    g.GetComponent<CharacterActions>()->SetEnabled(true);
  }

  World world;
  GameObject* cam = nullptr;
};

TEST_F(Kit, RunsWithTheAxesRelativeToItsCameraAndFacesItsWay) {
  GameObject& hero = CharacterKit::CreateCharacter("Hero", true);
  // The camera looks along +x: "Vertical" runs that way, "Horizontal" to the camera's right (-z).
  cam->transform().SetEulerAngles({20, 90, 0});
  // The expected ways lie flat although the camera is pitched by 20 degrees: only its turn about
  // the vertical axis may steer the run.
  struct Case {
    float h, v;
    Vec3 way;
  };
  for (const Case& c :
       {Case{0, 1, {1, 0, 0}}, Case{1, 0, {0, 0, -1}}, Case{-1, 0, {0, 0, 1}}, Case{1, 1, {1, 0, -1}}}) {
    SCOPED_TRACE(testing::Message() << c.h << "," << c.v);
    Input::SetAxis("Horizontal", c.h);
    Input::SetAxis("Vertical", c.v);
    world.Frame();  // the axes take effect from the next frame
    // Set back after the frame that still used the old axes, so the distance covers exactly one
    // second in the new direction.
    hero.transform().SetPosition({0, 0, 0});
    Seconds(1.0);
    const Vec3 moved = hero.transform().position();
    // Diagonal input is no faster than straight.
    EXPECT_NEAR(glm::length(moved), 5.0f, 0.15f);
    EXPECT_NEAR(glm::dot(glm::normalize(moved), glm::normalize(c.way)), 1.0f, 1e-3f);
    EXPECT_NEAR(glm::dot(hero.transform().forward(), glm::normalize(c.way)), 1.0f, 1e-3f);
    EXPECT_EQ(hero.GetComponent<Animator>()->state(), "run");
  }
  Input::SetAxis("Horizontal", 0);
  Input::SetAxis("Vertical", 0);
  Seconds(0.1);
  EXPECT_EQ(hero.GetComponent<Animator>()->state(), "idle");
}

TEST_F(Kit, ThePartsAreEnabledSeparatelyAndEachIsNeeded) {
  GameObject& hero = CharacterKit::CreateCharacter("Hero");
  Input::SetAxis("Vertical", 1);
  Seconds(0.5);
  EXPECT_EQ(hero.transform().position(), Vec3(0.0f)) << "all four parts start disabled";
  hero.GetComponent<CharacterMotor>()->SetEnabled(true);
  Seconds(0.5);
  EXPECT_EQ(hero.transform().position(), Vec3(0.0f)) << "no input part, no input";
  hero.GetComponent<CharacterInput>()->SetEnabled(true);
  Seconds(0.5);
  // Half a second at 5 units per second is 2.5, so 2 leaves room for a slow first frame.
  EXPECT_GT(hero.transform().position().z, 2.0f);
  hero.GetComponent<CharacterInput>()->SetEnabled(false);
  const Vec3 there = hero.transform().position();
  Seconds(0.5);
  // Exact equality: the character stops at once when the input part is off, even with the axis
  // still held.
  EXPECT_EQ(hero.transform().position(), there);
}

TEST_F(Kit, OneSharedHealthFullAt100AndSetBackWhenACharacterStarts) {
  GameObject& a = CharacterKit::CreateCharacter("A", true);
  Seconds(0.1);
  CharacterHealth::currentHealth = 40;
  GameObject& b = CharacterKit::CreateCharacter("B", true);
  // Switched off before its first frame, so B has not started yet and leaves the 40 alone until it
  // is activated.
  b.SetActive(false);
  Seconds(0.1);
  EXPECT_EQ(CharacterHealth::currentHealth, 40.0f) << "only a start resets it";
  b.SetActive(true);
  Seconds(0.1);
  EXPECT_EQ(CharacterHealth::currentHealth, 100.0f);
  (void)a;

  // The runner's CharacterHealth.currentHealth path.
  const TypeEntry* entry = TypeRegistry::Find("CharacterHealth");
  ASSERT_NE(entry, nullptr);
  FieldList statics;
  // Fills the list with the class-wide fields, which can then be read and written by name as JSON
  // without an instance.
  entry->statics(statics);
  std::string err;
  ASSERT_TRUE(statics.Find("currentHealth")->set(Json(12.5), err)) << err;
  EXPECT_EQ(CharacterHealth::currentHealth, 12.5f);
  EXPECT_EQ(statics.Find("currentHealth")->get(), Json(12.5));
  // A value of the wrong type is refused with false.
  EXPECT_FALSE(statics.Find("currentHealth")->set(Json("full"), err));
}

TEST_F(Kit, WhenHealthRunsOutTheBodyFallsAndStopsRunning) {
  GameObject& hero = CharacterKit::CreateCharacter("Hero", true);
  Input::SetAxis("Vertical", 1);
  Seconds(0.2);
  CharacterHealth::currentHealth = 0;
  // One frame is enough for the fall to begin. The position is taken after it, and the axis stays
  // held, so standing still from here on is due to health alone.
  Seconds(0.02);
  const Vec3 where = hero.transform().position();
  auto* ragdoll = hero.GetComponent<CharacterRagdoll>();
  EXPECT_TRUE(ragdoll->isRagdolled());
  Seconds(1.0);
  EXPECT_EQ(hero.transform().position(), where);
  // Lying on its front: forward points down.
  EXPECT_NEAR(hero.transform().forward().y, -1.0f, 1e-3f);
  EXPECT_EQ(hero.GetComponent<Animator>()->state(), "die");

  // Without the ragdoll part the body stays up (and still cannot run).
  CharacterHealth::currentHealth = 100;
  GameObject& other = CharacterKit::CreateCharacter("Other", true);
  other.GetComponent<CharacterRagdoll>()->SetEnabled(false);
  Seconds(0.1);
  // Below zero counts as run out too, not just exactly zero.
  CharacterHealth::currentHealth = -5;
  const Vec3 at = other.transform().position();
  Seconds(0.5);
  EXPECT_NEAR(other.transform().up().y, 1.0f, 1e-4f);
  EXPECT_EQ(other.transform().position(), at);
}

TEST_F(Kit, TheCanvasHealthBarShowsTheSharedHealth) {
  Canvas& canvas = CharacterKit::CreateCanvas();
  Image* bar = canvas.gameObject().GetComponent<CharacterHud>()->healthBar.get();
  ASSERT_NE(bar, nullptr);
  // The fill is health / 100 kept within 0 to 1: 55 gives 0.55, 250 gives 1, -20 gives 0, and a
  // value that is not a number shows an empty bar. No character is created here, as its start
  // would set the health back to 100.
  const std::pair<float, float> cases[] = {{100, 1}, {55, 0.55f}, {-20, 0}, {250, 1}, {NAN, 0}};
  for (auto [health, fill] : cases) {
    CharacterHealth::currentHealth = health;
    world.Frame();
    EXPECT_NEAR(bar->fillAmount, fill, 1e-5f) << health;
  }
}

TEST_F(Kit, GenericActionsHappenInTheirTriggers) {
  GameObject& hero = CharacterKit::CreateCharacter("Hero", true);
  auto makeAction = [](const std::string& name, Vec3 at, bool autoAction) -> GenericAction& {
    GameObject& g = GameObject::Create(name);
    g.transform().SetPosition(at);
    auto& box = g.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {2, 2, 2};
    auto& a = g.AddComponent<GenericAction>();
    a.actionName = name;
    a.autoAction = autoAction;
    return a;
  };
  int opened = 0;
  makeAction("Climb", {0, 1, 3}, true);
  makeAction("Open", {0, 1, 8}, false).onAction.AddListener([&] { ++opened; });
  Input::SetAxis("Vertical", 1);
  // 0.8 s at 5 units per second is 4 units. The climb box spans z = 2 to 4 and acts by itself, so
  // no key is needed.
  Seconds(0.8);  // through the climb trigger
  auto* actions = hero.GetComponent<CharacterActions>();
  EXPECT_EQ(actions->actionsDone(), std::vector<std::string>{"Climb"});
  Seconds(0.8);  // into the door's trigger, which waits for the key
  // The character is now near z = 8, inside the second box, which spans 7 to 9. Letting go of the
  // axis keeps it there until the key is tapped.
  Input::SetAxis("Vertical", 0);
  Seconds(0.1);
  EXPECT_EQ(opened, 0);
  Input::TapKey("e");
  Seconds(0.1);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(actions->actionsDone(), (std::vector<std::string>{"Climb", "Open"}));
  const auto& fired = hero.GetComponent<Animator>()->triggersFired();
  EXPECT_NE(std::find(fired.begin(), fired.end(), "Open"), fired.end());
}

TEST_F(Kit, TheCharacterCannotRunThroughAWall) {
  GameObject& hero = CharacterKit::CreateCharacter("Hero", true);
  GameObject& wall = GameObject::Create("Wall");
  wall.transform().SetPosition({0, 1, 5});
  wall.AddComponent<BoxCollider>().size = {10, 4, 1};  // near face at z = 4.5
  Input::SetAxis("Vertical", 1);
  Seconds(3.0);
  // Unhindered, three seconds would carry it 15 units, well beyond the wall. It has to stop 0.4
  // short of the face, with 0.15 of slack, so below 4.25.
  EXPECT_LT(hero.transform().position().z, 4.5f - 0.4f + 0.15f);
  // The lower limit shows that it did reach the wall and was not held up earlier.
  EXPECT_GT(hero.transform().position().z, 3.8f);
}

}  // namespace
}  // namespace hr
