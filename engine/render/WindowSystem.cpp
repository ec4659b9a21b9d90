#include "engine/render/WindowSystem.h"

#include <algorithm>
#include <filesystem>
#include <thread>

#include "engine/inspect/Automation.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
// The page draws, plays sound and takes input only while the game waits: each frame ends here.
// Played in a tab it waits for the browser's next frame; a script's page waits on a timer, which
// also runs under a virtual time budget. A hidden page has no animation frames: it goes on by
// (throttled) timers, so that the game still sees the page hide and pauses.
// JavaScript, not C++: kept from the layout tool, which would break its arrows and literals.
// clang-format off
EM_ASYNC_JS(void, hr_wait_for_page, (double ms), {
  if (Module['hornrushFrameShown']) Module['hornrushFrameShown']();
  await new Promise((done) => {
    if (!Module['hornrushFrameByAnimation'] || document.hidden) {
      setTimeout(done, ms);
      return;
    }
    const wake = () => { document.removeEventListener('visibilitychange', wake); done(); };
    document.addEventListener('visibilitychange', wake);
    requestAnimationFrame(wake);
  });
});
// clang-format on
#endif

namespace hr::render {

void WindowSystem::Attach(Renderer* renderer, int defaultFrameRate) {
  renderer_ = renderer;
  defaultFrameRate_ = defaultFrameRate;
}

void WindowSystem::Detach() {
  // The loop's last frame is still waiting to be shown.
  if (renderer_) renderer_->ShowPending();
  renderer_ = nullptr;
}

void WindowSystem::PumpNow(World& world) {
  frameStart_ = Clock::now();
  if (renderer_) renderer_->PumpEvents(world);
  pumped_ = true;
}

void WindowSystem::PreFrame() {
  if (!pumped_) PumpNow(World::Current());
  pumped_ = false;
  simStart_ = Clock::now();
}

void WindowSystem::Render() {
  if (renderer_ == nullptr) return;
  const auto drawStart = Clock::now();
  simulationSeconds_ += std::chrono::duration<double>(drawStart - simStart_).count();
  World& world = World::Current();
  renderer_->Frame(world);
  drawSeconds_ += std::chrono::duration<double>(Clock::now() - drawStart).count();
  ++frames_;
  const int rate = Time::targetFrameRate > 0 ? Time::targetFrameRate : defaultFrameRate_;
#ifdef __EMSCRIPTEN__
  double waitMs = 0;
  if (pacing_ && rate > 0) {
    const auto due =
        frameStart_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
    waitMs = std::max(0.0, std::chrono::duration<double, std::milli>(due - Clock::now()).count());
  }
  hr_wait_for_page(waitMs);
#else
  if (pacing_ && rate > 0) {
    const auto due =
        frameStart_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
    if (Clock::now() < due) std::this_thread::sleep_until(due);
  }
#endif
}

void RegisterRenderAutomation() {
  AutomationCommand shot;
  shot.usage = "screenshot FILE";
  shot.check = [](const std::vector<ScriptWord>& args) -> std::string {
    if (args.size() != 1 || args[0].text.empty()) return "screenshot takes one file name";
    return "";
  };
  shot.run = [](const std::vector<ScriptWord>& args, AutomationContext&) {
    AutomationResult r;
    // Relative names land in the data directory, where the run's other files are.
    std::filesystem::path file(args.at(0).text);
    if (file.is_relative() && !Platform::dataDirectory().empty()) file = Platform::dataDirectory() / file;
    const std::string path = file.string();
    std::string error;
    World& world = World::Current();
    WindowSystem* window = world.FindSystem<WindowSystem>();
    // Headless, the shot is of the screen the interface lays out for (--size).
    const glm::ivec2 size = HeadlessShotSize(UiScreen::PixelSize());
    const bool ok = window && window->renderer() ? window->renderer()->Screenshot(world, path, error)
                                                 : HeadlessScreenshot(world, path, error, size.x, size.y);
    if (!ok) {
      r.error = error;
    } else {
      Log::Info("screenshot: " + path);
    }
    return r;
  };
  Automation::AddCommand("screenshot", std::move(shot));
}

}  // namespace hr::render
