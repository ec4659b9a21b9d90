// The game's SDL2 window with an OpenGL 3.3 core context (through libepoxy; in the browser the
// page's canvas with OpenGL ES 3.0, WebGL 2). Without a display
// (or when the display refuses a GL window) it opens on SDL's offscreen EGL driver instead, so
// drawing and screenshots work on a machine with no X server.
#pragma once

#include <memory>
#include <string>

#include "engine/render/Png.h"
#include "engine/render/SdlHandles.h"

namespace hr::render {

struct WindowOptions {
  int width = 1280;  ///< pixels [>= 1]
  int height = 720;  ///< pixels [>= 1]
  std::string title = "Hornrush";
  bool resizable = true;
  /// Use the offscreen driver even when a display is there (tests, benchmarks, headless shots).
  bool forceOffscreen = false;
  /// Falls back to the offscreen driver when no visible window can be made (off: fail instead).
  bool allowOffscreen = true;
  /// Tests only: the step of opening that fails as if SDL or GL had refused it.
  enum class Step { None, Events, Video, CreateWindow, CreateContext, GlVersion };
  Step failAt = Step::None;
};

/// The largest size of the same shape as `want` that fits in `bounds` (want itself when it fits);
/// bounds below 1 mean no limit is known.
struct PixelSize {
  int width = 0;
  int height = 0;
  bool operator==(const PixelSize&) const = default;
};
PixelSize FitWithin(PixelSize want, PixelSize bounds);

class Window {
 public:
  /// Opens the window; on failure returns null and says why in `error`.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// True when drawing goes to an offscreen surface (no visible window).
  bool offscreen() const { return offscreen_; }
  /// Name of the SDL video driver in use ("x11", "wayland", "offscreen", ...).
  const std::string& driver() const { return driver_; }
  /// Size of the drawable surface in pixels.
  int width() const { return width_; }
  int height() const { return height_; }
  bool fullscreen() const { return fullscreen_; }

  void SetFullscreen(bool on);
  /// Reacts to the window's own events: size changes and F11. Returns true when it used the event.
  bool HandleEvent(const SDL_Event& event);
  /// Makes this window's GL context the one GL calls go to (several windows may be open).
  void MakeCurrent() const;
  /// Shows the frame drawn since the last Present.
  void Present();
  /// Reads the frame being drawn (the back buffer, before Present) as RGBA, top row first.
  [[nodiscard]] bool ReadPixels(PixelImage& out) const;

  SDL_Window* handle() const { return window_.get(); }

 private:
  Window() = default;
  void RefreshSize();

  // Declared in the order they are taken, so that they are released in reverse.
  SdlSubsystem events_;
  SdlSubsystem video_;
  SdlWindowHandle window_;
  GlContextHandle context_;
  bool offscreen_ = false;
  bool fullscreen_ = false;
  int windowedWidth_ = 0;  // the size to come back to from fullscreen, in window units
  int windowedHeight_ = 0;
  int width_ = 0;
  int height_ = 0;
  std::string driver_;
};

}  // namespace hr::render
