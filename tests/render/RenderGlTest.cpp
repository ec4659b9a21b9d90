// Draws real frames offscreen and reads the pixels back.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <stb/stb_image.h>

#include "engine/anim/Figure.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/Gl.h"
#include "engine/draw/MeshRenderer.h"
#include "engine/ui/Widgets.h"
#include "render/GlTestSupport.h"
#include "support/TempDir.h"

namespace hr::render {
namespace {

struct Rgb {
  int r, g, b;
};

Rgb At(const PixelImage& img, float fx, float fy) {
  const int x = std::clamp(static_cast<int>(fx * static_cast<float>(img.width)), 0, img.width - 1);
  const int y = std::clamp(static_cast<int>(fy * static_cast<float>(img.height)), 0, img.height - 1);
  const auto p = img.At(x, y);
  return {p.r, p.g, p.b};
}

bool Reddish(Rgb c) { return c.r > 120 && c.r > c.g * 2 && c.r > c.b * 2; }

// A camera on the -z side looking at the origin.
void LookAtOrigin(World&, SceneFrame& f) {
  f.camera.position = {0, 0, -6};
  f.camera.rotation = glm::quat(1, 0, 0, 0);
  f.camera.fieldOfView = 60;
}

class RenderGlTest : public ::testing::Test {
 protected:
  World world;
};

TEST_F(RenderGlTest, BoxInTheCentreReadsRedAndTheSkyAroundItDoesNot) {
  HR_REQUIRE_GL(renderer);
  renderer->SetViewProvider(LookAtOrigin);
  GameObject& box = GameObject::Create("Box");
  box.AddComponent<MeshRenderer>(MeshKind::Box, Color(0.9f, 0.1f, 0.1f, 1));
  box.transform().SetEulerAngles({0, 30, 0});  // lit faces and a shaded one, all red
  world.Frame();
  PixelImage img;
  ASSERT_TRUE(renderer->Capture(world, img));
  ASSERT_EQ(img.width, 320);
  ASSERT_EQ(img.height, 180);
  EXPECT_TRUE(Reddish(At(img, 0.5f, 0.5f)));
  EXPECT_TRUE(Reddish(At(img, 0.45f, 0.5f)));
  const Rgb corner = At(img, 0.02f, 0.05f);
  EXPECT_FALSE(Reddish(corner));
  EXPECT_GT(corner.b, 100) << "the sky is drawn behind the scene";
  EXPECT_EQ(renderer->lastScene().items.size(), 1u);
}

TEST_F(RenderGlTest, AFiguresPieceIsDrawnWhereItsBoneCarriesIt) {
  HR_REQUIRE_GL(renderer);
  renderer->SetViewProvider(LookAtOrigin);
  GameObject& g = GameObject::Create("Figure");
  auto& figure = g.AddComponent<Figure>();
  // A bone 1.5 above the figure's root, which sits a unit below the origin: the piece is drawn
  // half a unit above the middle of the screen.
  figure.skeleton.bones = {{-1, {0, -1, 0}, {}}, {0, {0, 1.5f, 0}, {}}};
  auto& piece = g.AddComponent<MeshRenderer>(MeshKind::Box, Color(0.9f, 0.1f, 0.1f, 1));
  piece.bone = 1;
  piece.size = glm::vec3(0.5f);
  world.Frame();
  PixelImage img;
  ASSERT_TRUE(renderer->Capture(world, img));
  // At 6 units with a 60 degree view, half a unit is 0.072 of the screen's height.
  EXPECT_TRUE(Reddish(At(img, 0.5f, 0.43f)));
  EXPECT_FALSE(Reddish(At(img, 0.5f, 0.5f)));
  EXPECT_FALSE(Reddish(At(img, 0.5f, 0.36f)));
  // On no bone the same piece sits at the object's origin.
  piece.bone = -1;
  world.Frame();
  ASSERT_TRUE(renderer->Capture(world, img));
  EXPECT_TRUE(Reddish(At(img, 0.5f, 0.5f)));
  EXPECT_FALSE(Reddish(At(img, 0.5f, 0.43f)));
}

TEST_F(RenderGlTest, HiddenRenderersAreNotDrawn) {
  HR_REQUIRE_GL(renderer);
  renderer->SetViewProvider(LookAtOrigin);
  struct Case {
    const char* what;
    void (*hide)(GameObject&, MeshRenderer&);
  };
  const Case cases[] = {
      {"inactive object", [](GameObject& g, MeshRenderer&) { g.SetActive(false); }},
      {"disabled renderer", [](GameObject&, MeshRenderer& r) { r.SetEnabled(false); }},
      {"destroyed object", [](GameObject& g, MeshRenderer&) { GameObject::Destroy(&g); }},
      {"transparent colour", [](GameObject&, MeshRenderer& r) { r.color.a = 0; }},
  };
  for (const Case& c : cases) {
    World w;
    GameObject& box = GameObject::Create("Box");
    auto& r = box.AddComponent<MeshRenderer>(MeshKind::Box, Color(1, 0, 0, 1));
    w.Frame();
    c.hide(box, r);
    w.Frame();
    PixelImage img;
    ASSERT_TRUE(renderer->Capture(w, img)) << c.what;
    EXPECT_FALSE(Reddish(At(img, 0.5f, 0.5f))) << c.what;
  }
}

TEST_F(RenderGlTest, InstancesOfManyShapesAreAllDrawnInFewCalls) {
  HR_REQUIRE_GL(renderer);
  renderer->SetViewProvider(LookAtOrigin);
  // A row of green spheres across the view and one blue box: one call for all of them, the sky,
  // and the two of the sun's shadows (its map and the patches on the ground).
  for (int i = 0; i < 5; ++i) {
    GameObject& s = GameObject::Create("Ball");
    s.AddComponent<MeshRenderer>(MeshKind::Sphere, Color(0.1f, 0.8f, 0.1f, 1));
    s.transform().SetPosition({-2.0f + static_cast<float>(i), 1.0f, 0});
    s.transform().localScale = Vec3(0.8f);
  }
  GameObject& b = GameObject::Create("Block");
  b.AddComponent<MeshRenderer>(MeshKind::Box, Color(0.1f, 0.2f, 0.9f, 1));
  b.transform().SetPosition({0, -1.2f, 0});
  world.Frame();
  PixelImage img;
  // The second frame also reads the sun's map the first one made.
  ASSERT_TRUE(renderer->Capture(world, img));
  ASSERT_TRUE(renderer->Capture(world, img));
  EXPECT_EQ(renderer->sceneRenderer().lastDrawCalls(), 4);
  EXPECT_EQ(renderer->sceneRenderer().lastInstances(), 6);
  // The camera looks along +z with +x to the right of the screen.
  for (float x : {-2.0f, 0.0f, 2.0f}) {
    glm::vec4 clip = renderer->sceneRenderer().viewProjection() * glm::vec4(x, 1.0f, 0, 1);
    const float sx = (clip.x / clip.w) * 0.5f + 0.5f;
    const float sy = 0.5f - (clip.y / clip.w) * 0.5f;
    const Rgb c = At(img, sx, sy);
    EXPECT_GT(c.g, c.r + 40) << "sphere at x = " << x;
    EXPECT_GT(c.g, c.b + 40) << "sphere at x = " << x;
  }
  const Rgb block = At(img, 0.5f, 0.5f + 0.2f);
  EXPECT_GT(block.b, block.r + 40);
}

TEST_F(RenderGlTest, OnlyShapesThatCanReachTheScreenAreSentToGl) {
  HR_REQUIRE_GL(renderer);
  renderer->SetViewProvider([](World& w, SceneFrame& f) {
    LookAtOrigin(w, f);
    f.camera.farClip = 500;
  });
  const float nan = std::nanf("");
  struct Case {
    const char* what;
    Vec3 position;
    Vec3 scale;
    int triangles;  ///< sent to GL: only the faces turned to the eye; 0 when left out
  };
  // The camera sits at z = -6 looking along +z; at the origin the view is about +-6 wide, +-3.5 high.
  const Case cases[] = {
      {"in front, square on: its near face", {0, 0, 0}, {1, 1, 1}, 2},
      {"half out at the right edge: near and inner faces", {6.5f, 0, 0}, {1, 1, 1}, 4},
      {"centre behind the camera, reaching into view: its top", {0, -3, -20}, {4, 1, 40}, 2},
      {"behind the camera", {0, 0, -12}, {1, 1, 1}, 0},
      {"far off to the side", {40, 0, 0}, {1, 1, 1}, 0},
      {"above the view", {0, 30, 0}, {1, 1, 1}, 0},
      {"beyond the far plane", {0, 0, 800}, {1, 1, 1}, 0},
      {"broken scale", {0, 0, 0}, {nan, 1, 1}, 0},
  };
  for (const Case& c : cases) {
    World w;
    GameObject& box = GameObject::Create("Box");
    box.AddComponent<MeshRenderer>(MeshKind::Box, Color(0.9f, 0.1f, 0.1f, 1));
    box.transform().SetPosition(c.position);
    box.transform().localScale = c.scale;
    w.Frame();
    PixelImage img;
    ASSERT_TRUE(renderer->Capture(w, img)) << c.what;
    EXPECT_EQ(renderer->lastScene().items.size(), 1u) << c.what;
    EXPECT_EQ(renderer->sceneRenderer().lastInstances(), c.triangles > 0 ? 1 : 0) << c.what;
    EXPECT_EQ(renderer->sceneRenderer().lastTriangles(), c.triangles) << c.what;
  }
  // The long box under the camera is really on screen: its top fills the bottom of the view.
  World w;
  GameObject& ground = GameObject::Create("Ground");
  ground.AddComponent<MeshRenderer>(MeshKind::Box, Color(0.9f, 0.1f, 0.1f, 1));
  ground.transform().SetPosition({0, -3, -20});
  ground.transform().localScale = Vec3(4, 1, 40);
  w.Frame();
  PixelImage img;
  ASSERT_TRUE(renderer->Capture(w, img));
  EXPECT_TRUE(Reddish(At(img, 0.5f, 0.97f)));
  EXPECT_FALSE(Reddish(At(img, 0.5f, 0.3f)));
}

TEST_F(RenderGlTest, RoundShapesSmallOnScreenAreDrawnWithFewerTriangles) {
  HR_REQUIRE_GL(renderer);
  renderer->SetViewProvider(LookAtOrigin);
  // The same ball ever further away: never more triangles as it shrinks, fewer once it is small,
  // and still there at the centre of the view.
  long long previous = -1;
  long long nearest = 0;
  for (float away : {0.0f, 10.0f, 30.0f, 80.0f}) {
    World w;
    GameObject& ball = GameObject::Create("Ball");
    ball.AddComponent<MeshRenderer>(MeshKind::Sphere, Color(0.9f, 0.1f, 0.1f, 1));
    ball.transform().SetPosition({0, 0, away});
    ball.transform().localScale = Vec3(2.0f);
    w.Frame();
    PixelImage img;
    ASSERT_TRUE(renderer->Capture(w, img)) << away;
    EXPECT_TRUE(Reddish(At(img, 0.5f, 0.5f))) << away;
    const long long triangles = renderer->sceneRenderer().lastTriangles();
    EXPECT_GT(triangles, 0) << away;
    if (previous >= 0) {
      EXPECT_LE(triangles, previous) << away;
    } else {
      nearest = triangles;
    }
    previous = triangles;
  }
  EXPECT_LT(previous * 4, nearest) << "a far ball costs a fraction of a near one";
}

TEST_F(RenderGlTest, LayersLaidOnTheGroundShowWhicheverWayTheyAreListed) {
  HR_REQUIRE_GL(renderer);
  // A road a hair above a wide ground, seen from above: near-to-far drawing must not let the
  // ground win where the road is, whether the road comes first or last in the scene.
  renderer->SetViewProvider([](World&, SceneFrame& f) {
    f.camera.position = {0, 6, -10};
    f.camera.rotation = QuatFromEuler({30, 0, 0});
  });
  for (bool roadFirst : {true, false}) {
    World w;
    auto ground = [] {
      GameObject& g = GameObject::Create("Ground");
      g.AddComponent<MeshRenderer>(MeshKind::Box, Color(0.1f, 0.7f, 0.1f, 1));
      g.transform().localScale = Vec3(200, 1, 400);
    };
    auto road = [] {
      GameObject& r = GameObject::Create("Road");
      r.AddComponent<MeshRenderer>(MeshKind::Box, Color(0.9f, 0.1f, 0.1f, 1));
      r.transform().SetPosition({0, 0.005f, 0});
      r.transform().localScale = Vec3(4, 1, 400);
    };
    if (roadFirst) road();
    ground();
    if (!roadFirst) road();
    w.Frame();
    PixelImage img;
    ASSERT_TRUE(renderer->Capture(w, img));
    EXPECT_TRUE(Reddish(At(img, 0.5f, 0.8f))) << "road first: " << roadFirst;
    const Rgb side = At(img, 0.1f, 0.8f);
    EXPECT_GT(side.g, side.r + 40) << "road first: " << roadFirst;
  }
}

TEST_F(RenderGlTest, TheGroundFadesIntoTheFogWithoutASeamWhereTheFogBegins) {
  HR_REQUIRE_GL(renderer);
  // Looking along a wide ground from 6 units up, just under the horizon: the near ground is
  // drawn by a cheaper program than the ground past the fog's start, and the two must meet
  // without a crack or a step, the far part fogged as much as its distance says.
  constexpr float kHeight = 6.0f, kPitch = 8.0f;
  const Rgba fog{0.1f, 0.1f, 0.12f, 1};
  renderer->SetViewProvider([&](World&, SceneFrame& f) {
    f.camera.position = {0, kHeight, 0};
    f.camera.rotation = QuatFromEuler({kPitch, 0, 0});
    f.camera.fieldOfView = 60;
    f.camera.farClip = 1000;
    f.sky.enabled = false;
    f.sky.clear = fog;
  });
  GameObject& ground = GameObject::Create("Ground");
  ground.AddComponent<MeshRenderer>(MeshKind::Box, Color(0.2f, 0.7f, 0.2f, 1));
  ground.transform().SetPosition({0, -0.5f, 150});
  ground.transform().localScale = Vec3(600, 1, 600);
  world.Frame();
  PixelImage img;
  ASSERT_TRUE(renderer->Capture(world, img));
  // Where the ray through the middle of a row meets the ground, and how far that is.
  const float t = std::tan(glm::radians(30.0f)), pitch = glm::radians(kPitch);
  auto distanceAt = [&](int row) {
    const float ndc = 1.0f - 2.0f * (static_cast<float>(row) + 0.5f) / static_cast<float>(img.height);
    const glm::vec2 ray(std::cos(pitch) + ndc * t * std::sin(pitch), ndc * t * std::cos(pitch) - std::sin(pitch));
    return ray.y < 0 ? kHeight / -ray.y * glm::length(ray) : 1e9f;
  };
  auto pixel = [&](int x, int row) {
    const auto p = img.At(x, row);
    return glm::ivec3(p.r, p.g, p.b);
  };
  int nearRow = -1;
  for (int row = img.height - 1; row >= 0 && distanceAt(row) < 55.0f; --row) nearRow = row;
  ASSERT_GE(nearRow, 0) << "the near ground is in view";
  const glm::ivec3 lit = pixel(img.width / 2, img.height - 1);
  EXPECT_GT(lit.g, lit.b + 60) << "the near ground reads green, unfogged";
  glm::ivec3 previous = lit;
  int fogged = 0;
  for (int row = img.height - 1; row >= 0 && distanceAt(row) < 200.0f; --row) {
    const float d = distanceAt(row);
    const glm::ivec3 c = pixel(img.width / 2, row);
    // Up to where a row spans a few units of ground: every pixel is ground, and the fog grows
    // by little from row to row.
    if (d < 100.0f) {
      for (int x = 0; x < img.width; ++x) {
        const glm::ivec3 at = pixel(x, row);
        ASSERT_GT(at.g, at.b + 20) << "ground, not the background, at " << x << ", " << row;
      }
      const glm::ivec3 diff = glm::abs(c - previous);
      EXPECT_LE(std::max({diff.x, diff.y, diff.z}), 6) << "no step between rows at " << row << " (" << d << " units)";
    }
    previous = c;
    if (d < 70.0f) continue;
    const float amount = std::pow(std::clamp((d - 60.0f) / 200.0f, 0.0f, 1.0f), 2.0f);
    const glm::vec3 expected = glm::vec3(lit) + (glm::vec3(fog.r, fog.g, fog.b) * 255.0f - glm::vec3(lit)) * amount;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(c[k], expected[k], 6.0f) << "channel " << k << " at " << d << " units";
    ++fogged;
  }
  EXPECT_GT(fogged, 5) << "rows past the fog's start were looked at";
}

TEST_F(RenderGlTest, SkyRotationTurnsTheClouds) {
  HR_REQUIRE_GL(renderer);
  auto skyAt = [&](float rotation) {
    renderer->SetViewProvider([rotation](World&, SceneFrame& f) {
      f.camera.position = {0, 1, 0};
      f.camera.rotation = QuatFromEuler({-8, 0, 0});  // a little above the horizon, where clouds are
      f.sky.cloudiness = 1;
      f.sky.rotation = rotation;
    });
    PixelImage img;
    EXPECT_TRUE(renderer->Capture(world, img));
    return img;
  };
  const PixelImage a = skyAt(0);
  const PixelImage b = skyAt(0);
  const PixelImage c = skyAt(40);
  EXPECT_EQ(a.rgba, b.rgba);
  EXPECT_NE(a.rgba, c.rgba);
}

TEST_F(RenderGlTest, InterfaceBoxesLabelsAndFillsLandWhereTheirRectsAre) {
  HR_REQUIRE_GL(renderer);
  GameObject& canvasObject = GameObject::Create("Canvas");
  canvasObject.AddComponent<Canvas>();
  canvasObject.AddComponent<RectTransform>().Stretch();
  auto add = [&](const char* name, glm::vec2 min, glm::vec2 max) -> GameObject& {
    GameObject& g = GameObject::Create(name, &canvasObject);
    auto& rt = g.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.pivot = {0, 0};
    rt.anchoredPosition = min;
    rt.sizeDelta = max - min;
    return g;
  };
  // A white panel in the top-left quarter with black text in it; a half-filled yellow bar.
  GameObject& panel = add("Panel", {0, 0}, {960, 540});
  panel.AddComponent<Image>().color = {1, 1, 1, 1};
  GameObject& label = add("Label", {40, 40}, {920, 500});
  auto& text = label.AddComponent<Text>();
  text.text = "HORNRUSH";
  text.fontSize = 160;
  text.bold = true;
  text.color = {0, 0, 0, 1};
  GameObject& bar = add("Bar", {960, 800}, {1920, 1000});
  auto& fill = bar.AddComponent<Image>();
  fill.color = {1, 0.9f, 0, 1};
  fill.fillMethod = ImageFill::Horizontal;
  fill.fillAmount = 0.5f;
  world.Frame();
  PixelImage img;
  ASSERT_TRUE(renderer->Capture(world, img));
  // Text ink: dark pixels inside the panel, none outside the label's box.
  int inked = 0, stray = 0;
  for (int y = 0; y < img.height / 2; ++y) {
    for (int x = 0; x < img.width / 2; ++x) {
      const auto p = img.At(x, y);
      const bool dark = p.r < 80 && p.g < 80 && p.b < 80;
      const bool inLabel = x >= 40 * img.width / 1920 && x < 920 * img.width / 1920 && y >= 40 * img.height / 1080 &&
                           y < 500 * img.height / 1080;
      if (dark) ++(inLabel ? inked : stray);
    }
  }
  EXPECT_GT(inked, 300);
  EXPECT_EQ(stray, 0);
  const Rgb paper = At(img, 0.02f, 0.02f);
  EXPECT_GT(paper.r + paper.g + paper.b, 740);
  const Rgb filled = At(img, 0.6f, 0.83f);
  const Rgb empty = At(img, 0.9f, 0.83f);
  EXPECT_GT(filled.r, 200);
  EXPECT_LT(filled.b, 60);
  EXPECT_GT(empty.b, 60) << "the unfilled half shows the scene behind";
}

TEST_F(RenderGlTest, TheSceneIsNotDrawnWhereTheInterfaceCoversItAndIsAllAroundIt) {
  HR_REQUIRE_GL(renderer);
  // A red wall filling the view, over a dark backdrop.
  SceneFrame frame;
  frame.camera.position = {0, 0, -6};
  frame.sky.enabled = false;
  DrawItem wall;
  wall.mesh = static_cast<MeshId>(MeshKind::Box);
  wall.model = glm::scale(glm::mat4(1.0f), glm::vec3(40, 40, 1));
  wall.colour = {0.9f, 0.1f, 0.1f, 1};
  frame.items.push_back(wall);
  const int w = renderer->window().width(), h = renderer->window().height();
  auto draw = [&](std::vector<glm::vec4> covered) {
    frame.covered = std::move(covered);
    renderer->window().MakeCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    renderer->sceneRenderer().Draw(frame, w, h);
    PixelImage img;
    EXPECT_TRUE(renderer->window().ReadPixels(img));
    return img;
  };
  const auto at = [](const PixelImage& img, int x, int y) {
    const auto p = img.At(x, y);
    return Rgb{p.r, p.g, p.b};
  };
  // A quarter of the window in its top-left corner, in pixels from the top left.
  const PixelImage covered = draw({{0, 0, static_cast<float>(w / 2), static_cast<float>(h / 2)}});
  EXPECT_FALSE(Reddish(at(covered, w / 4, h / 4))) << "under the cover";
  EXPECT_LT(at(covered, w / 4, h / 4).r, 60) << "the backdrop";
  EXPECT_TRUE(Reddish(at(covered, w / 2 + 2, h / 4))) << "right of it";
  EXPECT_TRUE(Reddish(at(covered, w / 4, h / 2 + 2))) << "below it";
  EXPECT_TRUE(Reddish(at(covered, 3 * w / 4, 3 * h / 4)));
  const PixelImage open = draw({});
  EXPECT_TRUE(Reddish(at(open, w / 4, h / 4))) << "drawn once nothing covers it";
}

TEST_F(RenderGlTest, ButtonLooksDifferInEachState) {
  HR_REQUIRE_GL(renderer);
  GameObject& canvasObject = GameObject::Create("Canvas");
  canvasObject.AddComponent<Canvas>();
  GameObject& g = GameObject::Create("Play", &canvasObject);
  g.AddComponent<RectTransform>().Place({0.5f, 0.5f}, {0, 0}, {800, 400});
  g.AddComponent<Image>().color = {0.2f, 0.6f, 0.9f, 1};
  auto& button = g.AddComponent<Button>();
  world.Frame();
  auto centre = [&] {
    PixelImage img;
    EXPECT_TRUE(renderer->Capture(world, img));
    return At(img, 0.5f, 0.5f);
  };
  const Rgb normal = centre();
  button.hovered = true;
  const Rgb hover = centre();
  button.pressed = true;
  const Rgb pressed = centre();
  button.hovered = button.pressed = false;
  button.interactable = false;
  const Rgb disabled = centre();
  auto sum = [](Rgb c) { return c.r + c.g + c.b; };
  EXPECT_GT(sum(hover), sum(normal) + 20);
  EXPECT_LT(sum(pressed), sum(normal) - 40);
  const int spreadNormal = std::max({normal.r, normal.g, normal.b}) - std::min({normal.r, normal.g, normal.b});
  const int spreadDisabled =
      std::max({disabled.r, disabled.g, disabled.b}) - std::min({disabled.r, disabled.g, disabled.b});
  EXPECT_LT(spreadDisabled, spreadNormal / 2) << "a disabled button is greyed out";
}

TEST_F(RenderGlTest, ScreenshotWritesThePngOfTheFrame) {
  HR_REQUIRE_GL(renderer);
  renderer->SetViewProvider(LookAtOrigin);
  GameObject& box = GameObject::Create("Box");
  box.AddComponent<MeshRenderer>(MeshKind::Box, Color(0.9f, 0.1f, 0.1f, 1));
  world.Frame();
  hrtest::TempDir dir;
  const std::string path = (dir.path() / "shot.png").string();
  std::string error;
  ASSERT_TRUE(renderer->Screenshot(world, path, error)) << error;
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 180);
  const unsigned char* centre = data + (static_cast<size_t>(h / 2) * w + w / 2) * 4;
  EXPECT_TRUE(Reddish({centre[0], centre[1], centre[2]}));
  EXPECT_EQ(data[3], 255);
  stbi_image_free(data);

  EXPECT_FALSE(renderer->Screenshot(world, (dir.path() / "no" / "such" / "dir.png").string(), error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "no"));
}

}  // namespace
}  // namespace hr::render
