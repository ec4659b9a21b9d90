// Smooth edges: with samples per pixel, or the smoothing pass where there are none, a slanted
// edge has pixels between its two colours; with neither, none.
#include <memory>

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/draw/MeshRenderer.h"
#include "engine/render/Renderer.h"

namespace hr::render {
namespace {

std::unique_ptr<Renderer> Open(int samples, std::string& error, bool fxaa = false) {
  RendererOptions options;
  options.window.width = 320;
  options.window.height = 180;
  options.window.forceOffscreen = true;
  options.samples = samples;
  options.samplesOnSoftware = true;
  options.fxaa = fxaa;
  options.input = false;
  options.audio = false;
  return Renderer::Create(options, error);
}

void Dark(World&, SceneFrame& f) {
  f.camera.position = {0, 0, -6};
  f.sky.enabled = false;
  f.sky.clear = {0, 0, 0, 1};
}

// A white unlit box turned so that its outline slants across the pixels.
GameObject& SlantedBox() {
  GameObject& box = GameObject::Create("Box");
  box.AddComponent<MeshRenderer>(MeshKind::Box, Color(1, 1, 1, 1)).unlit = true;
  box.transform().SetEulerAngles({0, 0, 20});
  return box;
}

// The box on a dark ground, as a capture, and its pixels that are neither the white box nor the
// black background (-1 when nothing could be captured).
struct Shot {
  PixelImage image;
  int between = -1;
};
Shot Capture(Renderer& renderer, World& world) {
  Shot shot;
  renderer.SetViewProvider(Dark);
  if (!renderer.Capture(world, shot.image)) return shot;
  shot.between = 0;
  for (int y = 0; y < shot.image.height; ++y)
    for (int x = 0; x < shot.image.width; ++x) {
      const auto p = shot.image.At(x, y);
      if (p.r > 30 && p.r < 225) ++shot.between;
    }
  return shot;
}

TEST(AntiAliasGlTest, ASlantedEdgeIsSoftenedOnlyWithSamples) {
  World world;
  SlantedBox();
  std::string error;
  std::unique_ptr<Renderer> plain = Open(0, error);
  if (!plain) GTEST_SKIP() << "no GL context: " << error;
  EXPECT_EQ(plain->samples(), 1);
  EXPECT_EQ(Capture(*plain, world).between, 0) << "without samples every pixel is box or background";
  plain.reset();
  std::unique_ptr<Renderer> smooth = Open(4, error);
  ASSERT_NE(smooth, nullptr) << error;
  if (smooth->samples() <= 1) GTEST_SKIP() << "this GL offers no multisampling";
  // The box's outline is about 120 pixels long: where it slants, the pixels it crosses come out
  // in between.
  EXPECT_GT(Capture(*smooth, world).between, 40);
  EXPECT_FALSE(smooth->smoothed()) << "with samples the smoothing pass is not needed";
}

TEST(AntiAliasGlTest, WithoutSamplesTheSmoothingPassBlendsASlantedEdgeAndLeavesFlatAreasAlone) {
  World world;
  SlantedBox();
  std::string error;
  std::unique_ptr<Renderer> hard = Open(0, error, false);
  if (!hard) GTEST_SKIP() << "no GL context: " << error;
  const Shot plain = Capture(*hard, world);
  EXPECT_FALSE(hard->smoothed());
  hard.reset();
  std::unique_ptr<Renderer> soft = Open(0, error, true);
  ASSERT_NE(soft, nullptr) << error;
  ASSERT_EQ(soft->samples(), 1);
  const Shot smooth = Capture(*soft, world);
  ASSERT_TRUE(soft->smoothed()) << "no samples: the smoothing pass runs";
  ASSERT_EQ(smooth.image.width, plain.image.width);
  ASSERT_EQ(plain.between, 0) << "without either every pixel is box or background";
  EXPECT_GT(smooth.between, 40) << "the slanted outline's pixels come out in between";
  // Only pixels on the outline change: inside the box and far out in the background the
  // picture is the same, so the pass neither blurs nor shifts it.
  int changedAway = 0, compared = 0;
  for (int y = 2; y < plain.image.height - 2; ++y)
    for (int x = 2; x < plain.image.width - 2; ++x) {
      bool flat = true;
      for (int dy = -2; dy <= 2 && flat; ++dy)
        for (int dx = -2; dx <= 2 && flat; ++dx) flat = plain.image.At(x + dx, y + dy).r == plain.image.At(x, y).r;
      if (!flat) continue;
      ++compared;
      if (smooth.image.At(x, y).r != plain.image.At(x, y).r) ++changedAway;
    }
  EXPECT_GT(compared, plain.image.width * plain.image.height / 2);
  EXPECT_EQ(changedAway, 0);
}

TEST(AntiAliasGlTest, TheWindowLoopSmoothsThisFramesSceneNotTheLastOnes) {
  World world;
  GameObject& box = SlantedBox();
  std::string error;
  std::unique_ptr<Renderer> renderer = Open(0, error, true);
  if (!renderer) GTEST_SKIP() << "no GL context: " << error;
  const Shot still = Capture(*renderer, world);
  ASSERT_TRUE(renderer->smoothed());
  ASSERT_GT(still.between, 40);
  // A loop frame draws what a capture of the same moment shows, smoothed.
  renderer->Frame(world);
  EXPECT_TRUE(renderer->smoothed());
  PixelImage looped;
  ASSERT_TRUE(renderer->window().ReadPixels(looped));
  ASSERT_EQ(looped.rgba.size(), still.image.rgba.size());
  EXPECT_EQ(looped.rgba, still.image.rgba);
  // The box turned: the very next loop frame shows it where it is now, not where it was (the
  // interface over it is drawn for this moment too).
  box.transform().SetEulerAngles({0, 0, -20});
  renderer->Frame(world);
  PixelImage turned;
  ASSERT_TRUE(renderer->window().ReadPixels(turned));
  EXPECT_NE(turned.rgba, still.image.rgba);
  EXPECT_EQ(turned.rgba, Capture(*renderer, world).image.rgba);
}

}  // namespace
}  // namespace hr::render
