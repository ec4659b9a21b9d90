#include "engine/render/Window.h"

#include <SDL.h>
#include "engine/render/Gl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace hr::render {

namespace {

bool HaveDisplay() {
#ifdef __EMSCRIPTEN__
  return true;  // the page's canvas
#endif
  const char* x = std::getenv("DISPLAY");
  const char* wl = std::getenv("WAYLAND_DISPLAY");
  return (x != nullptr && *x != '\0') || (wl != nullptr && *wl != '\0');
}

// What one attempt on one video driver gives: released in reverse on the way out unless the
// window takes it over.
struct Opened {
  SdlSubsystem video;
  SdlWindowHandle window;
  GlContextHandle context;
};

using Step = WindowOptions::Step;

// The screen's usable area less a margin for the window's frame; zero when unknown.
PixelSize UsableScreen() {
  // The offscreen driver's display is a stand-in: its surfaces may be any size.
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "offscreen") == 0) return {};
  SDL_Rect r{};
  if (SDL_GetNumVideoDisplays() < 1 || SDL_GetDisplayUsableBounds(0, &r) != 0) return {};
  constexpr int kFrame = 40;
  return {r.w > kFrame ? r.w - kFrame / 2 : r.w, r.h > kFrame ? r.h - kFrame : r.h};
}

// One attempt on one video driver (null: SDL's own choice). Video is reference counted, so a
// second window joins the driver already running; a failed attempt leaves the count as it was.
bool TryOpen(const char* driver, const WindowOptions& options, Opened& out, std::string& error) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    if (driver != nullptr) {
      SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
    } else {
      SDL_ResetHint(SDL_HINT_VIDEODRIVER);  // back to SDL_VIDEODRIVER or SDL's own choice
    }
  }
  Opened o;
  if (options.failAt != Step::Video) o.video = SdlSubsystem::Init(SDL_INIT_VIDEO);
  if (!o.video) {
    error = std::string("video driver ") + (driver ? driver : "default") + ": " +
            (options.failAt == Step::Video ? "refused (test)" : SDL_GetError());
    return false;
  }
  if (driver != nullptr && std::strcmp(SDL_GetCurrentVideoDriver(), driver) != 0) {
    error = std::string("video runs on ") + SDL_GetCurrentVideoDriver() + ", not " + driver;
    return false;
  }
#ifdef __EMSCRIPTEN__
  // WebGL 2.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // Shadows darken each pixel once through it, however many of them overlap there.
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.failAt != Step::CreateWindow) {
    // A window larger than the screen would hide its own edges: it opens at the largest size of
    // the same shape that fits.
    const PixelSize size = FitWithin({options.width, options.height}, UsableScreen());
    o.window.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                    size.height, flags));
  }
  if (!o.window) {
    error = std::string("window: ") + (options.failAt == Step::CreateWindow ? "refused (test)" : SDL_GetError());
    return false;
  }
  // Creating a context makes it current; the context current before (another window's) is
  // made current again if this attempt fails.
  SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
  SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
  auto restorePrevious = [&] {
    if (previousContext != nullptr) SDL_GL_MakeCurrent(previousWindow, previousContext);
  };
  if (options.failAt != Step::CreateContext) o.context.reset(SDL_GL_CreateContext(o.window.get()));
  if (!o.context) {
    error = std::string("OpenGL 3.3 core context: ") +
            (options.failAt == Step::CreateContext ? "refused (test)" : SDL_GetError());
    restorePrevious();
    return false;
  }
#ifdef __EMSCRIPTEN__
  // WebGL 2, as asked for: it has no version to check beyond the context itself.
  const int version = options.failAt == Step::GlVersion ? 21 : 33;
#else
  const int version = options.failAt == Step::GlVersion ? 21 : epoxy_gl_version();
#endif
  if (version < 33) {
    error = "OpenGL 3.3 is not available (got " + std::to_string(version) + ")";
    o.context.reset();
    restorePrevious();
    return false;
  }
  out = std::move(o);
  return true;
}

}  // namespace

PixelSize FitWithin(PixelSize want, PixelSize bounds) {
  if (bounds.width < 1 || bounds.height < 1) return want;
  if (want.width <= bounds.width && want.height <= bounds.height) return want;
  const double scale =
      std::min(static_cast<double>(bounds.width) / want.width, static_cast<double>(bounds.height) / want.height);
  return {std::max(1, static_cast<int>(want.width * scale)), std::max(1, static_cast<int>(want.height * scale))};
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
  if (options.width < 1 || options.height < 1) {
    error = "window size must be positive";
    return nullptr;
  }
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SdlSubsystem events;
  if (options.failAt != Step::Events) events = SdlSubsystem::Init(SDL_INIT_EVENTS);
  if (!events) {
    error = std::string("SDL events: ") + (options.failAt == Step::Events ? "refused (test)" : SDL_GetError());
    return nullptr;
  }
  Opened opened;
  bool ok = false;
  std::string firstError;
  const char* requested = std::getenv("SDL_VIDEODRIVER");
  const bool wantOffscreen = options.forceOffscreen || (!HaveDisplay() && (requested == nullptr || *requested == '\0'));
  if (!wantOffscreen) {
    ok = TryOpen(nullptr, options, opened, firstError);
  } else if (!options.allowOffscreen) {
    firstError = "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
  }
  if (!ok && !options.allowOffscreen) {
    error = firstError;
    return nullptr;
  }
  if (!ok) {
    ok = TryOpen("offscreen", options, opened, error);
    if (!ok && !firstError.empty()) error = firstError + "; " + error;
  }
  if (!ok) return nullptr;

  std::unique_ptr<Window> self(new Window());
  self->events_ = std::move(events);
  self->video_ = std::move(opened.video);
  self->window_ = std::move(opened.window);
  self->context_ = std::move(opened.context);
  const char* driver = SDL_GetCurrentVideoDriver();
  self->driver_ = driver ? driver : "";
  self->offscreen_ = self->driver_ == "offscreen";
  // Frames are paced by the game loop; a driver that refuses this keeps running uncapped anyway.
  SDL_GL_SetSwapInterval(0);
  self->RefreshSize();
  return self;
}

Window::~Window() {
  // The context goes first and must not be current when it does.
  if (SDL_GL_GetCurrentContext() == context_.get()) SDL_GL_MakeCurrent(nullptr, nullptr);
}

void Window::RefreshSize() {
  int w = 0;
  int h = 0;
  SDL_GL_GetDrawableSize(window_.get(), &w, &h);
  if (w <= 0 || h <= 0) SDL_GetWindowSize(window_.get(), &w, &h);
  width_ = w > 0 ? w : 1;
  height_ = h > 0 ? h : 1;
}

void Window::SetFullscreen(bool on) {
  if (on == fullscreen_) return;
  if (on) SDL_GetWindowSize(window_.get(), &windowedWidth_, &windowedHeight_);
  if (SDL_SetWindowFullscreen(window_.get(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
    fullscreen_ = on;
    // Without a window manager X keeps the screen's size; the window's own size comes back here.
    if (!on && windowedWidth_ > 0 && windowedHeight_ > 0)
      SDL_SetWindowSize(window_.get(), windowedWidth_, windowedHeight_);
  }
  RefreshSize();
}

bool Window::HandleEvent(const SDL_Event& event) {
  if (event.type == SDL_WINDOWEVENT && event.window.windowID == SDL_GetWindowID(window_.get())) {
    if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || event.window.event == SDL_WINDOWEVENT_RESIZED) {
      RefreshSize();
      return true;
    }
    return false;
  }
  if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11 && event.key.repeat == 0) {
    SetFullscreen(!fullscreen_);
    return true;
  }
  return false;
}

void Window::Present() { SDL_GL_SwapWindow(window_.get()); }

void Window::MakeCurrent() const {
  if (SDL_GL_GetCurrentContext() != context_.get())
    SDL_GL_MakeCurrent(window_.get(), static_cast<SDL_GLContext>(context_.get()));
}

bool Window::ReadPixels(PixelImage& out) const {
  out.width = width_;
  out.height = height_;
  const size_t row = static_cast<size_t>(width_) * 4;
  std::vector<std::uint8_t> flipped(row * static_cast<size_t>(height_));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  if (glGetError() != GL_NO_ERROR) {
    out = {};
    return false;
  }
  // GL's first row is the bottom one.
  out.rgba.resize(flipped.size());
  for (int y = 0; y < height_; ++y) {
    std::memcpy(out.rgba.data() + static_cast<size_t>(y) * row,
                flipped.data() + static_cast<size_t>(height_ - 1 - y) * row, row);
  }
  // The default framebuffer may carry no alpha; a screenshot is opaque.
  for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
  return true;
}

}  // namespace hr::render
