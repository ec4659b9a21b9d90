/*
 * Checks how an animator's state and phase turn into the matrices that shapes are drawn with. The
 * first two tests call `FigureMatrix` and `PartMatrix` directly and follow single points through
 * them. The last two build objects in a `World`, let frames run so that the animator changes
 * state, and read the model matrices that `CollectMeshes` puts into a frame, once for a part posed
 * by its role and once for pieces attached to a bone.
 */
#include "engine/draw/FigurePose.h"

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/Figure.h"
#include "engine/core/GameObject.h"
#include "engine/render/FrameBuilder.h"
#include "engine/draw/MeshRenderer.h"

namespace hr::render {
namespace {

glm::vec3 Apply(const glm::mat4& m, glm::vec3 p) { return glm::vec3(m * glm::vec4(p, 1)); }

// Two points are enough to see both shift and turn: the origin shows where the figure went, and
// the difference between the two shows which way its up axis points. At the end of "die" that
// difference is (-1, 0, 0), a quarter turn, with the origin sunk by 0.15.
TEST(FigurePose, TheWholeFigureMovesWithItsState) {
  struct Case {
    const char* state;
    float phase;
    glm::vec3 up;      // where the figure's (0, 1, 0) goes
    glm::vec3 centre;  // where its origin goes
  };
  const Case cases[] = {
      {"idle", 0.3f, {0, 1, 0}, {0, 0, 0}},       {"", 0.3f, {0, 1, 0}, {0, 0, 0}},
      {"run", 0.25f, {0, 1.1f, 0}, {0, 0.1f, 0}},                                                  // top of a step
      {"walk", 0.0f, {0, 1, 0}, {0, 0, 0}},       {"die", 1.0f, {-1, -0.15f, 0}, {0, -0.15f, 0}},  // lying on its side
      {"die", 0.0f, {0, 1, 0}, {0, 0, 0}},        {"celebrate", 0.25f, {0, 1.45f, 0}, {0, 0.45f, 0}},
      {"hit", 0.0f, {0, 1, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    const glm::mat4 m = FigureMatrix({c.state, c.phase});
    const glm::vec3 centre = Apply(m, {0, 0, 0});
    const glm::vec3 up = Apply(m, {0, 1, 0});
    for (int a = 0; a < 3; ++a) {
      EXPECT_NEAR(centre[a], c.centre[a], 1e-4f) << c.state << " " << c.phase;
      EXPECT_NEAR(up[a], c.up[a], 1e-4f) << c.state << " " << c.phase;
    }
  }
  // The lunge is along +z, the figure's forward axis, and peaks away from phase 0, where the table
  // above expects "hit" to be at rest.
  const glm::vec3 lunge = Apply(FigureMatrix({"hit", 0.5f}), {0, 0, 0});
  EXPECT_NEAR(lunge.z, 0.6f, 1e-4f) << "a charge lunges forward";
  // A phase that is not a number is treated as 0. The exact comparison would fail if it leaked
  // into the matrix, because NaN equals nothing, itself included.
  EXPECT_EQ(FigureMatrix({"run", std::nanf("")}), FigureMatrix({"run", 0}));
}

TEST(FigurePose, LegsSwingAboutTheHipWithSpeedAndOppositeLegsOpposite) {
  const glm::vec3 offset(0.4f, 0.2f, 0.8f), size(0.22f, 0.4f, 0.22f);
  // The offset is the centre of the leg's box, so half its height of 0.4 up is the hip at y = 0.4
  // and half down is the foot at y = 0.
  const glm::vec3 hip = offset + glm::vec3(0, 0.2f, 0);
  const glm::vec3 foot = offset - glm::vec3(0, 0.2f, 0);
  // `swing` shifts a limb within the cycle: 0 and 0.5 are half a cycle apart, which makes one leg
  // go forward while the other goes back.
  auto footAt = [&](const char* state, float phase, float swing) {
    return Apply(PartMatrix({state, phase}, PartRole::Leg, swing, offset, size, 0.5f), foot);
  };
  for (const char* state : {"walk", "run"}) {
    const glm::vec3 a = footAt(state, 0.25f, 0);
    const glm::vec3 b = footAt(state, 0.25f, 0.5f);
    EXPECT_GT(std::fabs(a.z - offset.z), 0.05f) << state;
    EXPECT_NEAR(a.z - offset.z, -(b.z - offset.z), 1e-4f) << state;
    // Hip to foot is 0.4 at rest, and a pure turn about the hip must keep it; a slide or a stretch
    // would change it.
    EXPECT_NEAR(glm::distance(a, hip), 0.4f, 1e-4f) << "the leg stays on its hip";
    EXPECT_LT(glm::distance(Apply(PartMatrix({state, 0.25f}, PartRole::Leg, 0, offset, size, 0.5f), hip), hip), 1e-5f);
  }
  EXPECT_GT(std::fabs(footAt("run", 0.25f, 0).z - offset.z), std::fabs(footAt("walk", 0.25f, 0).z - offset.z))
      << "running swings further than walking";
  // Compared exactly: outside the walking states the leg's matrix must leave the foot where it is,
  // not just close to it.
  EXPECT_EQ(footAt("idle", 0.25f, 0), foot);
  EXPECT_EQ(PartMatrix({"run", 0.25f}, PartRole::Body, 0, offset, size, 0.5f), glm::mat4(1));
  // Arms go up to celebrate.
  const glm::vec3 hand = Apply(PartMatrix({"celebrate", 0}, PartRole::Arm, 0, offset, size, 0.5f), foot);
  EXPECT_GT(hand.y, hip.y);

  PartRole r = PartRole::None;
  EXPECT_TRUE(ParsePartRole("leg", r));
  EXPECT_EQ(r, PartRole::Leg);
  // A name that isn't known returns false and leaves the output as it was, so the role parsed
  // before is still there.
  EXPECT_FALSE(ParsePartRole("tail", r));
  EXPECT_EQ(r, PartRole::Leg);
  EXPECT_STREQ(PartRoleName(PartRole::Head), "head");
}

TEST(FigurePose, TheRendererPosesShapesFromTheObjectsAnimator) {
  World world;
  GameObject& bull = GameObject::Create("Bull");
  auto& anim = bull.AddComponent<Animator>(AnimatorKind::Bull);
  auto& leg = bull.AddComponent<MeshRenderer>(MeshKind::Box, Color(1));
  leg.part = PartRole::Leg;
  leg.offset = {0.4f, 0.2f, 0.8f};
  leg.size = {0.22f, 0.4f, 0.22f};
  // Collects into a fresh frame on each call, so item 0 is the leg as posed now. The point (0,
  // -0.5, 0) is the bottom of the unit box before size and offset apply, which makes it the foot.
  auto footZ = [&] {
    SceneFrame frame;
    CollectMeshes(world, frame);
    return Apply(frame.items.at(0).model, {0, -0.5f, 0}).z;
  };
  world.Frame();
  ASSERT_EQ(anim.state(), "idle");
  EXPECT_NEAR(footZ(), 0.8f, 1e-4f);
  anim.SetFloat("Speed", 100);
  // Gives the animator time to reach "run" before sampling starts; the assertion after it keeps
  // the samples from being taken in another state.
  for (int i = 0; i < 40; ++i) world.Frame();
  ASSERT_EQ(anim.state(), "run");
  std::vector<float> zs;
  // The phase at any one frame is not known here, so the test looks at the spread over sixty
  // frames instead of a single position.
  for (int i = 0; i < 60; ++i) {
    world.Frame();
    zs.push_back(footZ());
  }
  const auto [lo, hi] = std::minmax_element(zs.begin(), zs.end());
  EXPECT_GT(*hi - *lo, 0.1f) << "the running leg swings";
}

TEST(FigurePose, ShapesOnABoneAreDrawnInThatBonesPosedFrame) {
  World world;
  GameObject& person = GameObject::Create("Person");
  person.transform().SetPosition({10, 0, 0});
  person.transform().SetEulerAngles({0, 90, 0});
  auto& anim = person.AddComponent<Animator>(AnimatorKind::Person);
  auto& figure = person.AddComponent<Figure>();
  // Hips at 0.85, a chest on them; the head piece a unit above the chest joint.
  figure.skeleton.bones = {{-1, {0, 0.85f, 0}, {}}, {0, {0, 0.08f, 0}, {}}};
  auto& head = person.AddComponent<MeshRenderer>(MeshKind::Box, Color(1));
  head.bone = anim::kPersonChest;
  head.offset = {0, 1, 0};
  head.size = glm::vec3(0.2f);
  auto& loose = person.AddComponent<MeshRenderer>(MeshKind::Box, Color(1));
  loose.offset = {0, 1, 0};
  // The index follows the order in which the renderers were added: 0 is the piece on the chest
  // bone, 1 the one on no bone.
  auto at = [&](std::size_t i) {
    SceneFrame frame;
    CollectMeshes(world, frame);
    return Apply(frame.items.at(i).model, {0, 0, 0});
  };
  world.Frame();
  const glm::vec3 standing = at(0);
  EXPECT_NEAR(standing.x, 10.0f, 0.02f);
  // The heights add up along the chain: 0.85 for the hips, 0.08 for the chest and 1 for the piece
  // give 1.93.
  EXPECT_NEAR(standing.y, 1.93f, 0.03f) << "hips, chest and the piece's own offset";
  EXPECT_NEAR(glm::distance(at(1), glm::vec3(10, 1, 0)), 0.0f, 1e-4f) << "a shape on no bone stays where it was put";
  // Knocked down: the piece ends low and behind the figure (it faced +x, so behind is -x).
  anim.SetTrigger("Die");
  for (int i = 0; i < 600; ++i) world.Frame();
  ASSERT_EQ(anim.state(), "die");
  const glm::vec3 down = at(0);
  EXPECT_LT(down.y, 0.5f);
  EXPECT_LT(down.x, 9.2f);
  // A figure switched off stands its pieces at rest in the object's space.
  figure.SetEnabled(false);
  // No frame runs after the switch, so the animator is still in "die", yet the piece is back at
  // its offset height of 1. The pose is worked out when meshes are collected.
  EXPECT_NEAR(at(0).y, 1.0f, 1e-4f);
}

}  // namespace
}  // namespace hr::render
