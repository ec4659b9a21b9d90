// The course's ground read back from real frames: the road, its edge lines and the ground beside
// them meet without a dotted seam, seen from where the chase camera looks from.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/draw/MeshRenderer.h"
#include "scenes/GamePlayLooks.h"

namespace hr {
namespace {

using render::MeshKind;
using render::PixelImage;
using render::SceneFrame;

int Brightness(const PixelImage& img, glm::ivec2 at) {
  const auto p = img.At(at.x, at.y);
  return p.r + p.g + p.b;
}

// A stray pixel is darker or brighter than both its neighbours on a line through it: a dot of
// something else showing between two pieces of the ground. Across a clean edge every pixel lies
// between the colours on either side.
int StrayPixels(const PixelImage& img, int fromRow) {
  constexpr int kTolerance = 20;
  int stray = 0;
  for (int y = std::max(fromRow, 1); y + 1 < img.height; ++y)
    for (int x = 1; x + 1 < img.width; ++x)
      for (glm::ivec2 step : {glm::ivec2(1, 0), glm::ivec2(0, 1)}) {
        const glm::ivec2 at(x, y);
        const int here = Brightness(img, at), before = Brightness(img, at - step), after = Brightness(img, at + step);
        if (here < std::min(before, after) - kTolerance || here > std::max(before, after) + kTolerance) ++stray;
      }
  return stray;
}

glm::vec3 gEye{0, 3, -10};
glm::vec3 gLook{0, 0, 20};

void Chase(World&, SceneFrame& f) {
  f.camera.position = gEye;
  f.camera.rotation = glm::quatLookAtLH(glm::normalize(gLook - gEye), glm::vec3(0, 1, 0));
  f.camera.fieldOfView = 60;
  f.light.direction = {-0.3f, -1, 0.5f};
}

TEST(GroundSeamTest, RoadEdgesShowNoDottedSeamNearOrFar) {
  // The game's window size: a seam a fraction of a pixel wide shows as dots at any size.
  render::RendererOptions options;
  options.window.width = 1280;
  options.window.height = 720;
  options.window.forceOffscreen = true;
  options.input = false;
  options.audio = false;
  std::string error;
  std::unique_ptr<render::Renderer> renderer = render::Renderer::Create(options, error);
  if (!renderer) GTEST_SKIP() << "no GL context: " << error;
  World world;
  GameObject& ground = GameObject::Create("Ground");
  ground.transform().SetPosition({0, -0.5f, 100});
  const game::looks::Scenery& scenery = game::looks::SceneryFor(0, 0);
  game::looks::Ground(ground, {50, 1, 240}, scenery);
  // Land round the course, as in play, so that the ground's own outer edges meet land, not sky.
  GameObject& land = GameObject::Create("Land");
  land.AddComponent<MeshRenderer>(MeshKind::Plane, scenery.outside).size = {60, 1, 60};
  land.transform().SetPosition({0, -0.05f, 100});
  renderer->SetViewProvider(Chase);
  struct View {
    glm::vec3 eye, look;
  };
  // High to one side across the edges, as in play; low down the road; far edges near the horizon.
  const View views[] = {
      {{16, 9, -6}, {2, 0, 10}}, {{-16, 9, 30}, {-2, 0, 45}}, {{3, 2.5f, -12}, {0, 0, 20}}, {{0, 6, -10}, {0, 0, 120}}};
  for (const View& v : views) {
    gEye = v.eye;
    gLook = v.look;
    PixelImage img;
    ASSERT_TRUE(renderer->Capture(world, img));
    // The rows up to 100 units out: further, where the road narrows to a point at the horizon,
    // its strips are thinner than a pixel and fall between the pixels' centres anyway.
    const glm::vec4 far = renderer->sceneRenderer().viewProjection() * glm::vec4(0, 0, 100, 1);
    const int fromRow = static_cast<int>((0.5f - far.y / far.w * 0.5f) * static_cast<float>(img.height));
    EXPECT_EQ(StrayPixels(img, fromRow), 0) << "camera at " << v.eye.x << ", " << v.eye.y << ", " << v.eye.z;
  }
}

}  // namespace
}  // namespace hr
