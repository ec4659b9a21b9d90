// The window on a real X display (ctest runs these under Xvfb with a 1600 x 900 screen; without
// a display they skip): a visible window, F11 in and out of fullscreen, frames that reach the
// screen's buffer.
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>

#include <SDL.h>
#include <epoxy/gl.h>

#include <gtest/gtest.h>

#include "engine/render/Window.h"

namespace {

using hr::render::Window;

std::unique_ptr<Window> OpenOnDisplay(std::string& error) {
  hr::render::WindowOptions o;
  o.allowOffscreen = false;
  return Window::Open(o, error);
}

// Lets the X server answer: size changes arrive as events.
void Settle(Window& w) {
  for (int i = 0; i < 50; ++i) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) w.HandleEvent(e);
    SDL_Delay(10);
  }
}

SDL_Event F11(bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_F11;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

#define REQUIRE_DISPLAY()                        \
  const char* display_ = std::getenv("DISPLAY"); \
  if (display_ == nullptr || *display_ == '\0') GTEST_SKIP() << "no X display"

TEST(RealDisplay, F11TogglesFullscreenAndBackToTheWindowSize) {
  REQUIRE_DISPLAY();
  std::string error;
  auto w = OpenOnDisplay(error);
  ASSERT_NE(w, nullptr) << error;
  EXPECT_FALSE(w->offscreen());
  EXPECT_EQ(w->driver(), "x11");
  Settle(*w);
  EXPECT_EQ(w->width(), 1280);
  EXPECT_EQ(w->height(), 720);

  EXPECT_TRUE(w->HandleEvent(F11()));
  Settle(*w);
  EXPECT_TRUE(w->fullscreen());
  EXPECT_NE(SDL_GetWindowFlags(w->handle()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  SDL_DisplayMode screen{};
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &screen), 0) << SDL_GetError();
  EXPECT_EQ(w->width(), screen.w) << "the drawing follows the whole screen";
  EXPECT_EQ(w->height(), screen.h);

  w->HandleEvent(F11(true));  // a held key's repeats change nothing
  Settle(*w);
  EXPECT_TRUE(w->fullscreen());

  w->HandleEvent(F11());
  Settle(*w);
  EXPECT_FALSE(w->fullscreen());
  EXPECT_EQ(SDL_GetWindowFlags(w->handle()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  EXPECT_EQ(w->width(), 1280);
  EXPECT_EQ(w->height(), 720);
}

TEST(RealDisplay, AFrameDrawnInTheVisibleWindowReadsBack) {
  REQUIRE_DISPLAY();
  std::string error;
  auto w = OpenOnDisplay(error);
  ASSERT_NE(w, nullptr) << error;
  w->MakeCurrent();
  for (const auto& [r, g, b] : {std::tuple{1.0f, 0.0f, 0.0f}, std::tuple{0.0f, 0.0f, 1.0f}}) {
    glViewport(0, 0, w->width(), w->height());
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    hr::render::PixelImage shot;
    ASSERT_TRUE(w->ReadPixels(shot));
    ASSERT_EQ(shot.width, w->width());
    const std::size_t centre = (static_cast<std::size_t>(shot.height / 2) * shot.width + shot.width / 2) * 4;
    EXPECT_EQ(shot.rgba[centre], r > 0 ? 255 : 0);
    EXPECT_EQ(shot.rgba[centre + 2], b > 0 ? 255 : 0);
    w->Present();
  }
}

}  // namespace
