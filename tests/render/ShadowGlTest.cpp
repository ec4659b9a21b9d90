// The sun's shadows, read back from real frames: a box on the ground darkens the ground on the
// side away from the sun, and only while the sun is up.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Figure.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/draw/MeshRenderer.h"
#include "render/GlTestSupport.h"

namespace hr::render {
namespace {

int Brightness(const PixelImage& img, glm::vec2 at) {
  const int x = std::clamp(static_cast<int>(at.x), 0, img.width - 1);
  const int y = std::clamp(static_cast<int>(at.y), 0, img.height - 1);
  const auto p = img.At(x, y);
  return p.r + p.g + p.b;
}

// Where a world point lands in the image (pixels from the top left).
glm::vec2 OnScreen(const SceneRenderer& scene, const PixelImage& img, glm::vec3 world) {
  const glm::vec4 clip = scene.viewProjection() * glm::vec4(world, 1.0f);
  return {(clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(img.width),
          (0.5f - clip.y / clip.w * 0.5f) * static_cast<float>(img.height)};
}

glm::vec3 gSun{1, -1, 0};

// From behind and above, looking down at the box on the origin.
void LookDown(World&, SceneFrame& f) {
  f.camera.position = {0, 9, -9};
  f.camera.rotation = glm::quatLookAtLH(glm::normalize(glm::vec3(0, -9, 9)), glm::vec3(0, 1, 0));
  f.camera.fieldOfView = 60;
  f.light.direction = gSun;
}

void Build() {
  GameObject& ground = GameObject::Create("Ground");
  ground.AddComponent<MeshRenderer>(MeshKind::Plane, Color(0.7f, 0.7f, 0.7f, 1)).size = {6, 1, 6};
  GameObject& box = GameObject::Create("Box");
  box.AddComponent<MeshRenderer>(MeshKind::Box, Color(0.2f, 0.3f, 0.8f, 1)).size = {1, 2, 1};
  box.transform().SetPosition({0, 1, 0});
}

TEST(ShadowGlTest, ABoxShadowsTheGroundAwayFromTheSunAndOnlyWhileTheSunIsUp) {
  HR_REQUIRE_GL(renderer);
  struct Case {
    const char* what;
    glm::vec3 sun;       // the way the light travels
    glm::vec3 shadowed;  // a ground point the box hides from this sun
    bool shadow;
  };
  // The box is 2 tall: a sun at 45 degrees throws its shadow 2 units along the light.
  const Case cases[] = {
      {"sun from the west", {1, -1, 0}, {1.5f, 0, 0}, true},
      {"sun from the east", {-1, -1, 0}, {-1.5f, 0, 0}, true},
      {"sun from the south-west", {1, -1.41f, 1}, {1.2f, 0, 1.2f}, true},
      {"sun under the horizon", {1, 0.3f, 0}, {1.5f, 0, 0}, false},
      {"sun on the horizon", {1, 0, 0}, {1.5f, 0, 0}, false},
  };
  for (const Case& c : cases) {
    World world;
    Build();
    gSun = c.sun;
    renderer->SetViewProvider(LookDown);
    world.Frame();
    PixelImage img;
    // A frame reads the sun's map made by the frame before.
    ASSERT_TRUE(renderer->Capture(world, img)) << c.what;
    ASSERT_TRUE(renderer->Capture(world, img)) << c.what;
    const SceneRenderer& scene = renderer->sceneRenderer();
    // The same distance from the box on the far side from the shadow, and a little further out
    // across the light: ground the box cannot hide from this sun.
    const int inShadow = Brightness(img, OnScreen(scene, img, c.shadowed));
    const int opposite = Brightness(img, OnScreen(scene, img, -c.shadowed));
    const glm::vec3 across = c.shadowed.x != 0 ? glm::vec3(0, 0, 2.5f) : glm::vec3(2.5f, 0, 0);
    const int beside = Brightness(img, OnScreen(scene, img, c.shadowed + across));
    if (c.shadow) {
      EXPECT_GT(scene.lastShadowTriangles(), 0) << c.what;
      EXPECT_LT(inShadow + 60, opposite) << c.what;
      EXPECT_LT(inShadow + 60, beside) << c.what;
    } else {
      EXPECT_EQ(scene.lastShadowTriangles(), 0) << c.what;
      EXPECT_NEAR(inShadow, opposite, 12) << c.what;
      EXPECT_NEAR(inShadow, beside, 12) << c.what;
    }
  }
  renderer->SetViewProvider(nullptr);
}

// A screenshot is one frame with no usable frame before it: whatever was drawn last, the shot
// shows the box's shadow.
TEST(ShadowGlTest, AShotOnItsOwnShowsItsShadows) {
  HR_REQUIRE_GL(renderer);
  struct Case {
    const char* what;
    bool casterBefore;    // the frame before had a box to cast a map
    glm::vec3 sunBefore;  // and this sun
  };
  const Case cases[] = {
      {"after a frame that cast nothing", false, {1, -1, 0}},
      {"after a frame under another sun", true, {-1, -1, 0}},
      {"after a frame with the sun down", true, {1, 0.3f, 0}},
  };
  for (const Case& c : cases) {
    renderer->SetViewProvider(LookDown);
    PixelImage img;
    {
      World before;
      if (c.casterBefore) {
        Build();
      } else {
        GameObject::Create("Ground").AddComponent<MeshRenderer>(MeshKind::Plane, Color(0.7f, 0.7f, 0.7f, 1)).size = {
            6, 1, 6};
      }
      gSun = c.sunBefore;
      before.Frame();
      ASSERT_TRUE(renderer->Capture(before, img)) << c.what;
    }
    World world;
    Build();
    gSun = {1, -1, 0};
    world.Frame();
    ASSERT_TRUE(renderer->Capture(world, img)) << c.what;
    const SceneRenderer& scene = renderer->sceneRenderer();
    const int inShadow = Brightness(img, OnScreen(scene, img, {1.5f, 0, 0}));
    const int opposite = Brightness(img, OnScreen(scene, img, {-1.5f, 0, 0}));
    EXPECT_GT(scene.lastShadowPatches(), 0) << c.what;
    EXPECT_LT(inShadow + 60, opposite) << c.what;
  }
  renderer->SetViewProvider(nullptr);
}

TEST(ShadowGlTest, NothingNearCastsNoMapIsMade) {
  HR_REQUIRE_GL(renderer);
  World world;
  GameObject& ground = GameObject::Create("Ground");
  ground.AddComponent<MeshRenderer>(MeshKind::Plane, Color(0.7f, 0.7f, 0.7f, 1)).size = {6, 1, 6};
  // A marker is unlit: it casts nothing.
  GameObject& marker = GameObject::Create("Marker");
  auto& glow = marker.AddComponent<MeshRenderer>(MeshKind::Box, Color(1, 0.8f, 0.2f, 1));
  glow.unlit = true;
  marker.transform().SetPosition({0, 1, 0});
  gSun = {1, -1, 0};
  renderer->SetViewProvider(LookDown);
  world.Frame();
  PixelImage img;
  ASSERT_TRUE(renderer->Capture(world, img));
  ASSERT_TRUE(renderer->Capture(world, img));
  EXPECT_EQ(renderer->sceneRenderer().lastShadowTriangles(), 0);
  const SceneRenderer& scene = renderer->sceneRenderer();
  EXPECT_NEAR(Brightness(img, OnScreen(scene, img, {1.5f, 0, 0})), Brightness(img, OnScreen(scene, img, {-1.5f, 0, 0})),
              12);
  renderer->SetViewProvider(nullptr);
}

TEST(ShadowGlTest, APiecewiseFigureShadesOnePatchOfGroundNotOneAPiece) {
  HR_REQUIRE_GL(renderer);
  World world;
  gSun = {1, -1, 0};
  renderer->SetViewProvider(LookDown);
  GameObject& ground = GameObject::Create("Ground");
  ground.AddComponent<MeshRenderer>(MeshKind::Plane, Color(0.7f, 0.7f, 0.7f, 1)).size = {6, 1, 6};
  GameObject& figure = GameObject::Create("Figure");
  figure.AddComponent<Figure>().skeleton.bones = {{-1, {0, 1, 0}, {}}};
  GameObject& loose = GameObject::Create("Loose");
  loose.transform().SetPosition({-2, 0, 2.5f});  // its shadow falls clear of the figure's
  for (int i = 0; i < 6; ++i) {
    auto& piece = figure.AddComponent<MeshRenderer>(MeshKind::Box, Color(0.2f, 0.3f, 0.8f, 1));
    piece.bone = 0;
    piece.offset = {0, 0.2f * static_cast<float>(i), 0};
    piece.size = glm::vec3(0.3f);
    loose.AddComponent<MeshRenderer>(MeshKind::Box, Color(0.8f, 0.3f, 0.2f, 1)).offset = {
        0, 0.5f + static_cast<float>(i), 0};
  }
  world.Frame();
  PixelImage img;
  // A frame reads the sun's map made by the frame before.
  ASSERT_TRUE(renderer->Capture(world, img));
  ASSERT_TRUE(renderer->Capture(world, img));
  EXPECT_GT(renderer->sceneRenderer().lastShadowTriangles(), 0);
  // The figure's six pieces: one patch; the six loose boxes: one each.
  EXPECT_EQ(renderer->sceneRenderer().lastShadowPatches(), 7);
  // The figure's shadow still falls away from the sun.
  const int lit = Brightness(img, OnScreen(renderer->sceneRenderer(), img, {-0.3f, 0, -1.2f}));
  const int shade = Brightness(img, OnScreen(renderer->sceneRenderer(), img, {1.2f, 0, 0}));
  EXPECT_LT(shade + 60, lit);
  renderer->SetViewProvider(nullptr);
}

}  // namespace
}  // namespace hr::render
