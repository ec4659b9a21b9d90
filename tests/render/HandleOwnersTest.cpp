// Opening a window or the sound output and failing half-way releases exactly what that attempt
// took: a window already open keeps drawing, and SDL's subsystems are as they were.
#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/AudioOutput.h"
#include "engine/render/Window.h"

namespace hr::render {
namespace {

using Step = WindowOptions::Step;

WindowOptions Offscreen(Step failAt = Step::None) {
  WindowOptions o;
  o.width = 64;
  o.height = 48;
  o.forceOffscreen = true;
  o.failAt = failAt;
  return o;
}

Uint32 Subsystems() { return SDL_WasInit(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_AUDIO); }

// Clears the window to a colour and reads its centre back.
bool DrawsRed(Window& w) {
  w.MakeCurrent();
  glViewport(0, 0, w.width(), w.height());
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  PixelImage img;
  if (!w.ReadPixels(img) || img.rgba.empty()) return false;
  const std::size_t at = (static_cast<std::size_t>(img.height / 2) * img.width + img.width / 2) * 4;
  const bool red = img.rgba[at] == 255 && img.rgba[at + 1] == 0 && img.rgba[at + 2] == 0;
  w.Present();
  return red;
}

const Step kFailures[] = {Step::Events, Step::Video, Step::CreateWindow, Step::CreateContext, Step::GlVersion};

TEST(WindowOpen, AFailedOpenWithNoWindowLeavesSdlAsItWas) {
  ASSERT_EQ(Subsystems(), 0u);
  for (Step step : kFailures) {
    std::string error;
    EXPECT_EQ(Window::Open(Offscreen(step), error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Subsystems(), 0u) << static_cast<int>(step) << ": " << error;
  }
}

TEST(WindowOpen, AFailedSecondOpenLeavesTheFirstWindowPresentingAndReadingPixels) {
  std::string error;
  auto first = Window::Open(Offscreen(), error);
  ASSERT_NE(first, nullptr) << error;
  ASSERT_TRUE(DrawsRed(*first));
  const Uint32 before = Subsystems();
  for (Step step : kFailures) {
    EXPECT_EQ(Window::Open(Offscreen(step), error), nullptr);
    EXPECT_EQ(Subsystems(), before) << static_cast<int>(step) << ": " << error;
    EXPECT_TRUE(DrawsRed(*first)) << static_cast<int>(step);
  }
  // A second window that does open, and closes, leaves the first one working too.
  {
    auto second = Window::Open(Offscreen(), error);
    ASSERT_NE(second, nullptr) << error;
    EXPECT_TRUE(DrawsRed(*second));
  }
  EXPECT_TRUE(DrawsRed(*first));
  first.reset();
  // Nothing was taken twice or left behind.
  EXPECT_EQ(Subsystems(), 0u);
}

TEST(AudioOpen, EveryWayOfOpeningReleasesTheSubsystemWithTheOutput) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  struct Case {
    AudioOutput::Refuse refuse;
    bool active;
  };
  const Case cases[] = {{AudioOutput::Refuse::None, true},
                        {AudioOutput::Refuse::Device, true},  // the silent fallback
                        {AudioOutput::Refuse::DeviceAndFallback, false}};
  for (const Case& c : cases) {
    ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    {
      auto out = AudioOutput::Open(44100, c.refuse);
      ASSERT_NE(out, nullptr);
      EXPECT_EQ(out->active(), c.active) << static_cast<int>(c.refuse);
      EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO) != 0, c.active) << static_cast<int>(c.refuse);
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << static_cast<int>(c.refuse);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  }
}

}  // namespace
}  // namespace hr::render
