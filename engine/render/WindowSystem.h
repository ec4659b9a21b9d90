// WindowSystem: puts a world on screen. Every world frame it takes the window's events (before
// the frame's scripts run) and, after everything else, draws, presents and waits out the rest of
// the frame's time at the game's target frame rate. The automation runner's frames go through it
// too, so a script can run in a real window.
#pragma once

#include <chrono>

#include "engine/core/World.h"
#include "engine/render/Renderer.h"

namespace hr::render {

class WindowSystem final : public System {
 public:
  /// After every other system's drawing hooks.
  int Order() const override { return 1000; }
  /// The renderer must outlive the world's use of it (Detach before destroying it).
  void Attach(Renderer* renderer, int defaultFrameRate = 300);
  void Detach();
  Renderer* renderer() const { return renderer_; }
  /// Off: frames run as fast as they can be drawn (benchmarks).
  void SetPacing(bool on) { pacing_ = on; }

  /// Takes the window's events now (the windowed loop does it before World::Frame).
  void PumpNow(World& world);
  void PreFrame() override;
  void Render() override;

  long long frames() const { return frames_; }
  /// Seconds inside the world's frame other than drawing, and drawing with presenting.
  double simulationSeconds() const { return simulationSeconds_; }
  double drawSeconds() const { return drawSeconds_; }

 private:
  using Clock = std::chrono::steady_clock;
  Renderer* renderer_ = nullptr;
  int defaultFrameRate_ = 300;
  bool pumped_ = false;
  bool pacing_ = true;
  Clock::time_point frameStart_{};
  Clock::time_point simStart_{};
  long long frames_ = 0;
  double simulationSeconds_ = 0;
  double drawSeconds_ = 0;
};

/// Adds the runner's `screenshot FILE` command: a PNG of the current frame, from the window when
/// the world has one, else from an offscreen surface. A relative FILE is in the data directory.
void RegisterRenderAutomation();

}  // namespace hr::render
