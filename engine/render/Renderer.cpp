#include "engine/render/Renderer.h"

#include <SDL.h>
#include "engine/render/Gl.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/audio/Audio.h"
#include "engine/log/Log.h"
#include "engine/render/AudioOutput.h"
#include "engine/render/EffectsDraw.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/Fxaa.h"
#include "engine/render/InputDevices.h"
#include "engine/render/Multisample.h"
#include "engine/render/WindowSystem.h"
#include "engine/draw/UiCover.h"
#include "engine/draw/WorldBar.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"

namespace hr::render {

namespace {
using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

}  // namespace

std::unique_ptr<Renderer> Renderer::Create(const RendererOptions& options, std::string& error) {
  std::unique_ptr<Renderer> self(new Renderer());
  self->window_ = Window::Open(options.window, error);
  if (!self->window_) return nullptr;
  self->window_->MakeCurrent();
  UiScreen::SetPixelSize(self->window_->width(), self->window_->height());
  self->sceneRenderer_ = SceneRenderer::Create(error);
  if (!self->sceneRenderer_) return nullptr;
  const bool software = SoftwareRasteriser(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  self->multisample_ = std::make_unique<Multisample>(software && !options.samplesOnSoftware ? 1 : options.samples);
  self->smoothing_ = options.fxaa;
  self->fxaa_ = Fxaa::Create(error);
  // Edges then stay hard, nothing worse.
  if (!self->fxaa_) Log::Warning("render: no smoothing pass (" + error + "); edges stay hard");
  error.clear();
  self->uiRenderer_ = UiRenderer::Create(error);
  if (!self->uiRenderer_) return nullptr;
  if (options.input) self->input_ = std::make_unique<InputDevices>();
  if (options.audio) self->audio_ = AudioOutput::Open();
  return self;
}

Renderer::~Renderer() {
  // GL objects go while their context is still there and current.
  if (window_) window_->MakeCurrent();
  uiRenderer_.reset();
  multisample_.reset();
  fxaa_.reset();
  sceneRenderer_.reset();
  audio_.reset();
  input_.reset();
  window_.reset();
}

void Renderer::PumpEvents(World& world) {
  if (input_) input_->BeginEvents();
  SDL_Event event;
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_->handle(), &ww, &wh);
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) {
      world.Quit();
      continue;
    }
    if (event.type == SDL_WINDOWEVENT) {
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && world.focused()) world.SetFocus(false);
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !world.focused()) world.SetFocus(true);
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) world.Quit();
#ifdef __EMSCRIPTEN__
      // A hidden tab or a locked phone keeps focus as far as the page knows: treat it as lost.
      if (event.window.event == SDL_WINDOWEVENT_HIDDEN && world.focused()) world.SetFocus(false);
      if (event.window.event == SDL_WINDOWEVENT_SHOWN && !world.focused()) world.SetFocus(true);
#endif
    }
    if (window_->HandleEvent(event)) {
      SDL_GetWindowSize(window_->handle(), &ww, &wh);
      continue;
    }
    if (input_) input_->HandleEvent(event, ww, wh);
  }
  if (input_) input_->EndEvents(Time::unscaledDeltaTime);
  UiScreen::SetPixelSize(window_->width(), window_->height());
}

void Renderer::Prepare(World& world) {
  window_->MakeCurrent();
  scene_.items.clear();
  scene_.camera = {};
  scene_.light = {};
  scene_.sky = {};
  if (viewProvider_) {
    viewProvider_(world, scene_);
  } else {
    FillView(world, scene_);
  }
  CollectMeshes(world, scene_);
  CollectEffects(world, scene_);
  UiScreen::SetPixelSize(window_->width(), window_->height());
  BuildUiDrawList(ui_);
  const float aspect = static_cast<float>(window_->width()) / static_cast<float>(std::max(window_->height(), 1));
  const glm::mat4 viewProjection = ProjectionMatrix(scene_.camera, aspect) * ViewMatrix(scene_.camera);
  // Coins under the world bars, both beneath the canvases.
  AddFlyingCoins(world, viewProjection, ui_);
  AddWorldBars(world, viewProjection, scene_.camera.position, ui_);
  // Six pixels in from where a box is fully opaque: past the smoothing's reach (its taps go five
  // out), so that what shows round a box comes out as before.
  scene_.covered = OpaqueCovers(ui_, {window_->width(), window_->height()}, 6.0f, 8.0f);
  sceneRenderer_->Prepare(scene_, window_->width(), window_->height());
}

int Renderer::samples() const { return multisample_ ? multisample_->samples() : 1; }

void Renderer::ChooseTargets() {
  const int width = window_->width(), height = window_->height();
  multisampled_ = multisample_ && multisample_->Begin(width, height);
  // Also where the driver turned the samples down after all.
  smoothed_ = !multisampled_ && smoothing_ && fxaa_ && fxaa_->Prepare(width, height);
}

void Renderer::SubmitScene(bool freshShadows) {
  if (smoothed_) fxaa_->BindTarget();
  sceneRenderer_->Submit(freshShadows);
}

void Renderer::SubmitWindow() {
  if (multisampled_) multisample_->End();
  if (smoothed_) fxaa_->Draw();
  uiRenderer_->Submit();
  // The rasteriser starts now, not when the frame is shown.
  glFlush();
}

void Renderer::Submit(bool freshShadows) {
  ChooseTargets();
  SubmitScene(freshShadows);
  uiRenderer_->Build(ui_, window_->width(), window_->height());
  SubmitWindow();
}

void Renderer::Draw(World& world) {
  const auto start = Clock::now();
  Prepare(world);
  Submit();
  drawSeconds_ = Since(start);
}

void Renderer::Present(World& world) {
  Show();
  if (audio_) audio_->Feed(world.GetSystem<AudioSystem>());
}

void Renderer::Show() {
  window_->MakeCurrent();
  window_->Present();
  ++framesShown_;
  pending_ = false;
}

void Renderer::Frame(World& world) {
  const auto start = Clock::now();
  // This frame is built on the CPU while the last one is still being rasterised; that one is
  // shown just before this one is drawn over it.
  Prepare(world);
  ChooseTargets();
  if (multisampled_ || smoothed_) {
    // Drawn off screen, the scene goes to the rasteriser at once, right behind the last frame.
    // Showing that one then waits for this scene too (a swap finishes everything queued), but
    // the rasteriser is not left idle while the scene is set up.
    SubmitScene();
    glFlush();
    // Laid out before the swap, which waits for the rasteriser: after it, the rasteriser waits
    // for the interface.
    uiRenderer_->Build(ui_, window_->width(), window_->height());
    ShowPending();
  } else {
    uiRenderer_->Build(ui_, window_->width(), window_->height());
    ShowPending();
    SubmitScene();
  }
  SubmitWindow();
  pending_ = true;
  if (audio_) audio_->Feed(world.GetSystem<AudioSystem>());
  drawSeconds_ = Since(start);
}

void Renderer::ShowPending() {
  if (pending_) Show();
}

bool Renderer::Capture(World& world, PixelImage& out) {
  ShowPending();
  const auto start = Clock::now();
  Prepare(world);
  // A shot is often the first frame drawn: it makes its own shadow map rather than miss one.
  Submit(true);
  drawSeconds_ = Since(start);
  window_->MakeCurrent();
  return window_->ReadPixels(out);
}

bool Renderer::Screenshot(World& world, const std::string& path, std::string& error) {
  PixelImage image;
  if (!Capture(world, image)) {
    error = "the frame could not be read back";
    return false;
  }
  return WritePng(image, path, error);
}

RunStats RunWindowed(World& world, Renderer& renderer, const RunOptions& options) {
  WindowSystem& system = world.GetSystem<WindowSystem>();
  system.Attach(&renderer, options.defaultFrameRate);
  RunStats stats;
  const long long firstFrame = system.frames();
  const double sim0 = system.simulationSeconds(), draw0 = system.drawSeconds();
  const auto loopStart = Clock::now();
  auto last = Clock::now();
  bool first = true;
  while (!world.quitRequested()) {
    if (options.maxFrames >= 0 && system.frames() - firstFrame >= options.maxFrames) break;
    const auto frameStart = Clock::now();
    const double real = std::chrono::duration<double>(frameStart - last).count();
    last = frameStart;
    system.PumpNow(world);
    if (options.beforeFrame && !options.beforeFrame(world, renderer)) break;
    if (world.quitRequested()) break;
    world.Frame(first ? world.HeadlessStep() : real);
    first = false;
  }
  stats.frames = system.frames() - firstFrame;
  stats.simulationSeconds = system.simulationSeconds() - sim0;
  stats.drawSeconds = system.drawSeconds() - draw0;
  stats.seconds = Since(loopStart);
  system.Detach();
  return stats;
}

namespace {
struct Headless {
  std::unique_ptr<Renderer> renderer;
  ViewProvider provider;
  int width = 0, height = 0;
};
Headless& HeadlessState() {
  static Headless h;
  return h;
}
}  // namespace

bool HeadlessScreenshot(World& world, const std::string& path, std::string& error, int width, int height) {
  // Making and drawing the surface set the interface's screen to its size; the layout is the game's.
  const glm::ivec2 screen = UiScreen::PixelSize();
  Headless& h = HeadlessState();
  if (h.renderer && (h.width != width || h.height != height)) h.renderer.reset();
  if (!h.renderer) {
    RendererOptions options;
    options.window.width = width;
    options.window.height = height;
    options.window.resizable = false;
    options.window.forceOffscreen = true;
    options.input = false;
    options.audio = false;
    h.renderer = Renderer::Create(options, error);
    if (!h.renderer) {
      UiScreen::SetPixelSize(screen.x, screen.y);
      error = "no offscreen GL for the screenshot: " + error;
      return false;
    }
    h.width = width;
    h.height = height;
  }
  h.renderer->SetViewProvider(h.provider);
  const bool ok = h.renderer->Screenshot(world, path, error);
  UiScreen::SetPixelSize(screen.x, screen.y);
  return ok;
}

glm::ivec2 HeadlessShotSize(glm::ivec2 screen) {
  const int w = std::max(screen.x, 1), h = std::max(screen.y, 1);
  const int longest = std::max(w, h);
  if (longest <= kMaxHeadlessShot) return {w, h};
  const double scale = static_cast<double>(kMaxHeadlessShot) / longest;
  return {std::max(1, static_cast<int>(std::lround(w * scale))), std::max(1, static_cast<int>(std::lround(h * scale)))};
}

void CloseHeadlessRenderer() { HeadlessState().renderer.reset(); }

void SetHeadlessViewProvider(ViewProvider provider) { HeadlessState().provider = std::move(provider); }

}  // namespace hr::render
