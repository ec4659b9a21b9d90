// Smooth edges: with samples per pixel a slanted edge has pixels between its two colours,
// without them none.
#include <memory>

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

namespace hr::render {
namespace {

std::unique_ptr<Renderer> Open(int samples, std::string& error) {
  RendererOptions options;
  options.window.width = 320;
  options.window.height = 180;
  options.window.forceOffscreen = true;
  options.samples = samples;
  options.samplesOnSoftware = true;
  options.input = false;
  options.audio = false;
  return Renderer::Create(options, error);
}

void Dark(World&, SceneFrame& f) {
  f.camera.position = {0, 0, -6};
  f.sky.enabled = false;
  f.sky.clear = {0, 0, 0, 1};
}

// Pixels that are neither the white box nor the black background.
int Between(Renderer& renderer, World& world) {
  renderer.SetViewProvider(Dark);
  PixelImage img;
  if (!renderer.Capture(world, img)) return -1;
  int between = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const auto p = img.At(x, y);
      if (p.r > 30 && p.r < 225) ++between;

    }
  return between;
}

TEST(AntiAliasGlTest, ASlantedEdgeIsSoftenedOnlyWithSamples) {
  World world;
  GameObject& box = GameObject::Create("Box");
  auto& shape = box.AddComponent<MeshRenderer>(MeshKind::Box, Color(1, 1, 1, 1));
  shape.unlit = true;
  box.transform().SetEulerAngles({0, 0, 20});
  std::string error;
  std::unique_ptr<Renderer> plain = Open(0, error);
  if (!plain) GTEST_SKIP() << "no GL context: " << error;
  EXPECT_EQ(plain->samples(), 1);
  EXPECT_EQ(Between(*plain, world), 0) << "without samples every pixel is box or background";
  plain.reset();
  std::unique_ptr<Renderer> smooth = Open(4, error);
  ASSERT_NE(smooth, nullptr) << error;
  if (smooth->samples() <= 1) GTEST_SKIP() << "this GL offers no multisampling";
  // The box's outline is about 120 pixels long: where it slants, the pixels it crosses come out
  // in between.
  EXPECT_GT(Between(*smooth, world), 40);
}

}  // namespace
}  // namespace hr::render
