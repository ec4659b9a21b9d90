// The game's renderer: a window (or an offscreen surface), the scene and interface drawers, and
// the frame descriptions built from the world each frame. RunWindowed is the window mode's
// frame loop; Screenshot writes the current frame as a PNG with or without a display.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/render/Png.h"
#include "engine/draw/SceneFrame.h"
#include "engine/render/SceneRenderer.h"
#include "engine/draw/UiDrawList.h"
#include "engine/render/UiRenderer.h"
#include "engine/render/Window.h"

namespace hr::render {

class InputDevices;
class Multisample;
class Fxaa;
class AudioOutput;

struct RendererOptions {
  WindowOptions window;
  /// Keyboard, mouse, gamepad and touch feed hr::Input (off for offscreen shots).
  bool input = true;
  /// Plays the world's AudioSystem through SDL audio.
  bool audio = true;
  /// Samples per pixel for smooth edges in the 3D pass (1: none), as many as the driver allows.
  /// A software rasteriser gets none unless samplesOnSoftware: there four samples cost two to
  /// three times the frame.
  int samples = 4;
  bool samplesOnSoftware = false;
  /// Where the 3D pass gets no samples, a smoothing pass over its picture instead.
  bool fxaa = true;
};

/// Fills the camera, light and sky of a frame; without one the renderer uses FillView (the
/// scene's main camera and sky).
using ViewProvider = std::function<void(World& world, SceneFrame& frame)>;

class Renderer {
 public:
  /// Opens the window and builds the drawers; null with the reason in `error` on failure.
  static std::unique_ptr<Renderer> Create(const RendererOptions& options, std::string& error);
  ~Renderer();

  Window& window() { return *window_; }
  void SetViewProvider(ViewProvider provider) { viewProvider_ = std::move(provider); }

  /// Handles the window's events: resizing, F11, focus (World::SetFocus), closing (World::Quit),
  /// and the input devices. Call once per frame before World::Frame.
  void PumpEvents(World& world);
  /// Draws the world's 3D scene and interface into the back buffer.
  void Draw(World& world);
  /// Shows what Draw drew; also feeds the audio device.
  void Present(World& world);
  /// The window loop's frame: builds this frame, shows the one drawn by the previous call, then
  /// draws this one (shown by the next call, ShowPending or Capture). The software rasteriser
  /// then works on a frame while the game simulates and builds the next; a scene drawn off
  /// screen is handed to it even before the last frame is shown. Feeds the audio device.
  void Frame(World& world);
  /// Shows the frame the last Frame drew, if it is not shown yet.
  void ShowPending();
  /// Frames put on screen so far (Present, and Frame's drawing once shown).
  long long framesShown() const { return framesShown_; }
  /// Draws the world now and reads the frame back (without showing it).
  [[nodiscard]] bool Capture(World& world, PixelImage& out);
  /// Draws the world now and writes the frame to a PNG file.
  [[nodiscard]] bool Screenshot(World& world, const std::string& path, std::string& error);

  /// The frame descriptions of the last Draw.
  const SceneFrame& lastScene() const { return scene_; }
  const UiDrawList& lastUi() const { return ui_; }
  /// Seconds the last Draw took on the CPU side (GL calls issued, not waited for).
  double lastDrawSeconds() const { return drawSeconds_; }
  SceneRenderer& sceneRenderer() { return *sceneRenderer_; }
  UiRenderer& uiRenderer() { return *uiRenderer_; }
  /// Samples per pixel of the 3D pass (1: none).
  int samples() const;
  /// Whether the last drawn frame's 3D pass went through the smoothing pass.
  bool smoothed() const { return smoothed_; }
  /// Turns the smoothing pass on or off for the frames to come (RendererOptions::fxaa at start).
  void SetSmoothing(bool on) { smoothing_ = on; }
  InputDevices* input() { return input_.get(); }
  AudioOutput* audio() { return audio_.get(); }

 private:
  Renderer() = default;
  /// Everything of a frame that needs no GL: the frame descriptions and the scene's batches.
  void Prepare(World& world);
  /// Issues the prepared frame's GL drawing and starts the rasteriser on it; `freshShadows` for a
  /// one-off picture (SceneRenderer::Submit). ChooseTargets, SubmitScene, then SubmitWindow.
  void Submit(bool freshShadows = false);
  /// Where this frame's scene goes: a multisampled target, the smoothing pass's, or the window.
  void ChooseTargets();
  /// Draws the scene into the target ChooseTargets chose.
  void SubmitScene(bool freshShadows = false);
  /// Puts the scene into the window (resolved or smoothed), the interface over it, and starts
  /// the rasteriser.
  void SubmitWindow();
  /// Puts the drawn frame on screen.
  void Show();
  std::unique_ptr<Window> window_;
  std::unique_ptr<SceneRenderer> sceneRenderer_;
  std::unique_ptr<Multisample> multisample_;
  std::unique_ptr<Fxaa> fxaa_;
  bool smoothing_ = true;
  bool smoothed_ = false;
  bool multisampled_ = false;
  std::unique_ptr<UiRenderer> uiRenderer_;
  std::unique_ptr<InputDevices> input_;
  std::unique_ptr<AudioOutput> audio_;
  ViewProvider viewProvider_;
  SceneFrame scene_;
  UiDrawList ui_;
  double drawSeconds_ = 0;
  bool pending_ = false;  ///< drawn by Frame, not yet shown
  long long framesShown_ = 0;
};

struct RunOptions {
  /// Runs before every frame (the runner's script steps); returning false ends the loop.
  std::function<bool(World&, Renderer&)> beforeFrame;
  /// Stops after this many frames (< 0: until the game quits or the window closes).
  long long maxFrames = -1;
  /// Frames per second when the game asks for none (Time::targetFrameRate < 0).
  int defaultFrameRate = 300;
};

struct RunStats {
  long long frames = 0;
  double seconds = 0;            ///< wall time of the whole loop
  double simulationSeconds = 0;  ///< inside World::Frame
  double drawSeconds = 0;        ///< building and issuing the frame's drawing, and presenting
};

/// The window mode's loop: events, a world frame of the real time that passed, drawing, and
/// pacing to the game's target frame rate. Returns when the game quits or the window closes.
RunStats RunWindowed(World& world, Renderer& renderer, const RunOptions& options = {});

/// A screenshot for the headless runner: the current world drawn on an offscreen surface of the
/// given size (made on first use and kept). The interface's screen size is left as it was.
[[nodiscard]] bool HeadlessScreenshot(World& world, const std::string& path, std::string& error, int width = 1280,
                                      int height = 720);
/// The size of a headless shot of a screen this size: the same, or the largest of the same shape
/// within kMaxHeadlessShot on a side (a 16384-pixel square would take gigabytes).
inline constexpr int kMaxHeadlessShot = 4096;
glm::ivec2 HeadlessShotSize(glm::ivec2 screen);
/// Closes the surface HeadlessScreenshot keeps (tests, shutdown).
void CloseHeadlessRenderer();
/// Sets how HeadlessScreenshot fills camera and sky.
void SetHeadlessViewProvider(ViewProvider provider);

}  // namespace hr::render
