// The windowed loop and the runner's screenshot command, on offscreen surfaces.
#include "engine/render/WindowSystem.h"

#include <filesystem>

#include <SDL.h>

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/inspect/Automation.h"
#include "engine/draw/MeshRenderer.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "render/GlTestSupport.h"
#include "support/TempDir.h"

namespace hr::render {
namespace {

// Counts its own updates, so a test can compare the frames the world ran with the number the loop
// reports.
class Counter final : public Component {
  HR_COMPONENT(Counter)
 public:
  int updates = 0;
  void Update() override { ++updates; }
};

// Keeps each focus message in order, so a repeated one would show up as an extra entry.
class Watcher final : public Component {
  HR_COMPONENT(Watcher)
 public:
  std::vector<bool> focus;
  void OnApplicationFocus(bool focused) override { focus.push_back(focused); }
};

struct Png {
  int w = 0, h = 0;
  int r = 0, g = 0, b = 0;  // the centre pixel
};

// Asks stb for four channels whatever the file holds, which is why the offset below steps by 4; n
// receives the file's own count and is not used. A file that fails to load leaves the colours at
// 0, so the brightness checks on red fail.
Png ReadPng(const std::string& path) {
  Png p;
  int n = 0;
  unsigned char* data = stbi_load(path.c_str(), &p.w, &p.h, &n, 4);
  if (data == nullptr) return p;
  // Row first, then column: for 1280x720 this is (360 * 1280 + 640) * 4 = 1845760 bytes in. The
  // cast comes before the multiplication so that large images are computed in size_t.
  const unsigned char* c = data + (static_cast<size_t>(p.h / 2) * p.w + p.w / 2) * 4;
  p.r = c[0];
  p.g = c[1];
  p.b = c[2];
  stbi_image_free(data);
  return p;
}

class WindowSystemTest : public ::testing::Test {
 protected:
  World world;
  // The box stays at the origin and the camera sits 5 units back on z, so the box covers the
  // centre pixel that the tests sample.
  void AddRedBoxInView() {
    GameObject& cam = GameObject::Create("Main Camera");
    cam.tag = "MainCamera";
    cam.AddComponent<Camera>();
    cam.transform().SetPosition({0, 0, -5});
    GameObject& box = GameObject::Create("Box");
    box.AddComponent<MeshRenderer>(MeshKind::Box, Color(0.9f, 0.1f, 0.1f, 1));
  }
};

TEST_F(WindowSystemTest, TheLoopRunsFramesDrawsAndStopsWhenTheGameQuits) {
  HR_REQUIRE_GL(renderer);
  renderer->SetViewProvider(nullptr);
  auto& counter = GameObject::Create("Counter").AddComponent<Counter>();
  RunOptions options;
  // Runs ahead of each frame and sees 0, 1, 2, 3, then 4 updates. The fifth call asks to quit and
  // still returns true, so it is the quit request that ends the loop, after a fifth update.
  options.beforeFrame = [&](World& w, Renderer&) {
    if (counter.updates == 4) w.Quit();
    return true;
  };
  Time::targetFrameRate = 100;
  const RunStats stats = RunWindowed(world, *renderer, options);
  EXPECT_TRUE(world.quitRequested());
  EXPECT_EQ(counter.updates, 5) << "the frame that asked to quit still finishes";
  EXPECT_EQ(stats.frames, 5);
  EXPECT_GT(stats.drawSeconds, 0);
  // Paced to 100 frames per second: five frames cannot take less than four intervals.
  EXPECT_GE(stats.seconds, 0.04);
  EXPECT_EQ(world.GetSystem<WindowSystem>().renderer(), nullptr) << "detached when the loop ends";
}

TEST_F(WindowSystemTest, EveryFrameDrawnIsShownOnceOneFrameLater) {
  HR_REQUIRE_GL(renderer);
  renderer->SetViewProvider(nullptr);
  AddRedBoxInView();
  world.Frame();
  // Later counts are relative to this one, so frames shown earlier by the same renderer don't
  // matter.
  const long long shown = renderer->framesShown();
  renderer->Frame(world);
  EXPECT_EQ(renderer->framesShown(), shown) << "drawn, still being rasterised";
  renderer->Frame(world);
  EXPECT_EQ(renderer->framesShown(), shown + 1) << "the first shown just before the second is drawn";
  renderer->ShowPending();
  EXPECT_EQ(renderer->framesShown(), shown + 2);
  renderer->ShowPending();
  EXPECT_EQ(renderer->framesShown(), shown + 2) << "nothing left to show";
  // A capture shows the waiting frame first and reads the world as it is now.
  renderer->Frame(world);
  // The waiting frame was drawn with the red box. Turning it blue now means a blue centre can only
  // come from a fresh drawing, not from the pending frame.
  GameObject::Find("Box")->GetComponent<MeshRenderer>()->color = Color(0.1f, 0.1f, 0.9f, 1);
  PixelImage img;
  ASSERT_TRUE(renderer->Capture(world, img));
  // Only the waiting frame adds to the count; the captured picture itself is not counted as shown.
  EXPECT_EQ(renderer->framesShown(), shown + 3);
  const auto centre = img.At(img.width / 2, img.height / 2);
  EXPECT_GT(centre.b, 150);
  EXPECT_LT(centre.r, 60);
  // The loop leaves nothing unshown.
  Time::targetFrameRate = 1000;
  RunOptions options;
  options.maxFrames = 3;
  EXPECT_EQ(RunWindowed(world, *renderer, options).frames, 3);
  // Three loop frames take the count from 3 to 6. With the one-frame delay, the last is included
  // only because the loop shows it before returning.
  EXPECT_EQ(renderer->framesShown(), shown + 6);
}

TEST_F(WindowSystemTest, MaxFramesAndBeforeFrameEndTheLoop) {
  HR_REQUIRE_GL(renderer);
  Time::targetFrameRate = 1000;
  RunOptions options;
  options.maxFrames = 3;
  EXPECT_EQ(RunWindowed(world, *renderer, options).frames, 3);
  // A negative maximum sets no limit, leaving beforeFrame alone to end the loop.
  options.maxFrames = -1;
  int calls = 0;
  // Returning false stops the loop before that frame runs: calls 1 and 2 each let a frame through,
  // call 3 does not, so 2 frames are counted.
  options.beforeFrame = [&](World&, Renderer&) { return ++calls < 3; };
  EXPECT_EQ(RunWindowed(world, *renderer, options).frames, 2);
  EXPECT_FALSE(world.quitRequested());
}

TEST(HeadlessShotSize, KeepsTheScreensSizeUpToTheLimitAndItsShapePastIt) {
  struct Case {
    glm::ivec2 screen, shot;
  };
  // The longer side is held to 4096 and the other follows in proportion: 2000x9000 gives 2000 *
  // 4096 / 9000 = 910.2, cut to 910. No side drops below 1, whether it scales to a fraction, as in
  // 16384x1, or starts at zero or less.
  const Case cases[] = {{{1280, 720}, {1280, 720}},
                        {{4096, 4096}, {4096, 4096}},
                        {{16384, 16384}, {4096, 4096}},
                        {{16384, 4096}, {4096, 1024}},
                        {{2000, 9000}, {910, 4096}},
                        {{16384, 1}, {4096, 1}},
                        {{0, -3}, {1, 1}}};
  for (const Case& c : cases) {
    EXPECT_EQ(HeadlessShotSize(c.screen), c.shot) << c.screen.x << "x" << c.screen.y;
  }
}

TEST_F(WindowSystemTest, ScreenshotCommandWritesFromTheWindowOrOffscreen) {
  HR_REQUIRE_GL(renderer);
  RegisterRenderAutomation();
  const AutomationCommand* cmd = Automation::FindCommand("screenshot");
  ASSERT_NE(cmd, nullptr);
  // An empty string from check means the arguments are accepted; exactly one path passes, none or
  // two do not.
  EXPECT_FALSE(cmd->check({}).empty());
  EXPECT_FALSE(cmd->check({{"a.png"}, {"b.png"}}).empty());
  EXPECT_TRUE(cmd->check({{"a.png"}}).empty());

  AddRedBoxInView();
  world.Frame();
  hrtest::TempDir dir;
  AutomationContext ctx;
  // Headless, the shot is of the screen the interface lays out for, as --size sets it.
  const std::string headless = (dir.path() / "headless.png").string();
  AutomationResult r;
  struct Size {
    int width, height;
  };
  struct ShotCase {
    Size screen, shot;
  };
  // A screen larger than a shot may be is taken at the largest size of its shape that fits.
  const ShotCase cases[] = {
      {{1280, 720}, {1280, 720}}, {{800, 600}, {800, 600}}, {{16384, 4096}, {4096, 1024}}, {{1280, 720}, {1280, 720}}};
  // No renderer is attached to the world's WindowSystem yet, so these shots are taken offscreen.
  // Each case overwrites the same file, and the last returns to 1280x720 to show that a reduced
  // shot does not affect the next one.
  for (const ShotCase& c : cases) {
    UiScreen::SetPixelSize(c.screen.width, c.screen.height);
    r = cmd->run({{headless}}, ctx);
    ASSERT_TRUE(r.error.empty()) << r.error;
    Png a = ReadPng(headless);
    EXPECT_EQ(a.w, c.shot.width);
    EXPECT_EQ(a.h, c.shot.height);
    EXPECT_GT(a.r, 150);
    EXPECT_LT(a.g, 60);
    EXPECT_EQ(UiScreen::PixelSize(), glm::ivec2(c.screen.width, c.screen.height))
        << "the shot leaves the layout as it was";
  }

  renderer->SetViewProvider(nullptr);
  // From here the same command takes the attached renderer's frame, so the width becomes 320
  // although the interface screen is still 1280 wide.
  world.GetSystem<WindowSystem>().Attach(renderer);
  const std::string windowed = (dir.path() / "window.png").string();
  r = cmd->run({{windowed}}, ctx);
  ASSERT_TRUE(r.error.empty()) << r.error;
  Png b = ReadPng(windowed);
  EXPECT_EQ(b.w, 320) << "the window's own frame";
  EXPECT_GT(b.r, 150);

  // The folder was never created, so the write fails, and the command must report that in its
  // result.
  r = cmd->run({{(dir.path() / "nowhere" / "x.png").string()}}, ctx);
  EXPECT_NE(r.error.find("cannot write"), std::string::npos) << r.error;
  world.GetSystem<WindowSystem>().Detach();
  CloseHeadlessRenderer();
}

TEST_F(WindowSystemTest, WindowEventsBecomeFocusChangesAndQuit) {
  HR_REQUIRE_GL(renderer);
  auto& watcher = GameObject::Create("Watcher").AddComponent<Watcher>();
  world.Frame();
  // SDL copies the event into its queue, so the local one may go out of scope. Nothing reaches the
  // world until PumpEvents runs. The second argument matters only for SDL_WINDOWEVENT; the quit
  // event passes 0.
  auto push = [](Uint32 type, Uint8 windowEvent) {
    SDL_Event e{};
    e.type = type;
    e.window.event = windowEvent;
    SDL_PushEvent(&e);
  };
  push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
  renderer->PumpEvents(world);
  EXPECT_FALSE(world.focused());
  push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);  // told twice, noticed once
  push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
  renderer->PumpEvents(world);
  EXPECT_TRUE(world.focused());
  // Three focus events yield two messages: the second loss arrives while focus is already gone and
  // is dropped.
  EXPECT_EQ(watcher.focus, (std::vector<bool>{false, true}));
  push(SDL_QUIT, 0);
  renderer->PumpEvents(world);
  world.Frame();
  EXPECT_TRUE(world.quitRequested());
}

TEST(FitWithin, AWindowLargerThanTheScreenShrinksToFitKeepingItsShape) {
  struct Case {
    PixelSize want, bounds, got;
  };
  // The tighter side sets the scale and fractions are cut: 2560x1080 in 1900x1040 scales by 1900 /
  // 2560, giving a height of 801.6, so 801. A size that already fits is not enlarged, bounds of
  // 0x0 leave it unchanged, and a side never shrinks below 1.
  const Case cases[] = {
      {{1280, 720}, {1920, 1040}, {1280, 720}}, {{2560, 1080}, {1900, 1040}, {1900, 801}},
      {{800, 600}, {1900, 500}, {666, 500}},    {{1280, 720}, {0, 0}, {1280, 720}},
      {{16384, 1}, {100, 100}, {100, 1}},
  };
  for (const Case& c : cases) {
    const PixelSize got = FitWithin(c.want, c.bounds);
    EXPECT_EQ(got.width, c.got.width) << c.want.width << "x" << c.want.height;
    EXPECT_EQ(got.height, c.got.height) << c.want.width << "x" << c.want.height;
    // The wanted width is part of the limit for the sake of the 0x0 bounds, where 1280 is kept and
    // comparing with the bounds alone would fail.
    EXPECT_LE(got.width, std::max(c.bounds.width, c.want.width));
  }
}

}  // namespace
}  // namespace hr::render
