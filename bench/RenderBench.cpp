// Drawing cost at 1280 x 720: a field of lit instanced cubes, the interface of a menu, and whole
// gameplay frames of the lightest and heaviest levels with the split between simulation and
// drawing. Uses the X display when there is one (run under xvfb-run for the window figure),
// else SDL's offscreen GL. Frames are not paced here.
#include <benchmark/benchmark.h>

#include "bench/BenchGame.h"

#include <chrono>
#include <cstdlib>
#include <ctime>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/draw/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/WindowSystem.h"
#include "engine/time/Time.h"
#include "game/GameData.h"
#include "game/GameManager.h"
#include "gameplay/Autoplay.h"
#include "scenes/GameScenes.h"
#include "screens/UIManager.h"

namespace {

hr::render::Renderer* SharedRenderer() {
  static std::unique_ptr<hr::render::Renderer> r = [] {
    hr::render::RendererOptions o;
    o.window.width = 1280;
    o.window.height = 720;
    o.window.resizable = false;
    o.input = false;
    o.audio = false;
    std::string error;
    auto made = hr::render::Renderer::Create(o, error);
    if (!made) std::fprintf(stderr, "no GL: %s\n", error.c_str());
    return made;
  }();
  return r.get();
}

using Clock = std::chrono::steady_clock;

// CPU seconds of every thread of the process so far: the software rasteriser's workers included.
double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Where the measure began, less the time spent restarting a level that ended.
struct Start {
  Clock::time_point wall = Clock::now();
  double cpu = ProcessCpuSeconds();
  void Skip(Clock::time_point wallFrom, double cpuFrom) {
    wall += Clock::now() - wallFrom;
    cpu += ProcessCpuSeconds() - cpuFrom;
  }
};

// fps is frames over wall time: the GL work runs on other threads, so the main thread's CPU time
// says little; cpu_ms counts them all.
void Report(benchmark::State& state, hr::render::WindowSystem& ws, long long frames0, double sim0, double draw0,
            const Start& start) {
  const double frames = static_cast<double>(ws.frames() - frames0);
  if (frames <= 0) return;
  state.counters["fps"] = frames / std::chrono::duration<double>(Clock::now() - start.wall).count();
  // The work a frame costs, whoever does it: steadier than fps on a busy machine.
  state.counters["cpu_ms"] = (ProcessCpuSeconds() - start.cpu) * 1000 / frames;
  state.counters["sim_ms"] = (ws.simulationSeconds() - sim0) * 1000 / frames;
  state.counters["draw_ms"] = (ws.drawSeconds() - draw0) * 1000 / frames;
  // What the last frame sent to GL, after leaving out what is out of view.
  state.counters["shapes"] = SharedRenderer()->sceneRenderer().lastInstances();
  state.counters["tris"] = static_cast<double>(SharedRenderer()->sceneRenderer().lastTriangles());
  state.SetLabel(SharedRenderer()->window().driver());
}

void BM_DrawShapes(benchmark::State& state) {
  hr::render::Renderer* r = SharedRenderer();
  if (r == nullptr) {
    state.SkipWithError("no GL context");
    return;
  }
  hr::Log::SetEcho(false);
  hr::World world;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    hr::GameObject& g = hr::GameObject::Create("Shape");
    g.AddComponent<hr::MeshRenderer>(hr::render::MeshKind::Box,
                                     hr::Color(0.3f + 0.1f * static_cast<float>(i % 7), 0.6f, 0.4f, 1));
    g.transform().SetPosition({static_cast<float>(i % 50) - 25, 0, static_cast<float>(i / 50)});
  }
  auto& ws = world.GetSystem<hr::render::WindowSystem>();
  ws.Attach(r, 0);
  ws.SetPacing(false);
  world.Frame();
  const long long f0 = ws.frames();
  const double s0 = ws.simulationSeconds(), d0 = ws.drawSeconds();
  const Start start;
  for (auto _ : state) world.Frame();
  Report(state, ws, f0, s0, d0, start);
  ws.Detach();
}
BENCHMARK(BM_DrawShapes)->Arg(0)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond)->UseRealTime();

using bench::Game;

void BM_GamePlayWindowFrame(benchmark::State& state) {
  hr::render::Renderer* r = SharedRenderer();
  if (r == nullptr) {
    state.SkipWithError("no GL context");
    return;
  }
  const int mode = static_cast<int>(state.range(0));
  const int level = static_cast<int>(state.range(1));
  // Edge smoothing as the game draws (1), or without it for its cost (0).
  r->SetSmoothing(state.range(2) != 0);
  Game game;
  gameplay::StartAutoplay();
  game.Start(mode, level);
  auto& ws = game.world.GetSystem<hr::render::WindowSystem>();
  ws.Attach(r, 0);
  ws.SetPacing(false);
  const long long f0 = ws.frames();
  const double s0 = ws.simulationSeconds(), d0 = ws.drawSeconds();
  Start start;
  for (auto _ : state) {
    game.world.Frame();
    if (game.Ended()) {
      state.PauseTiming();
      const auto wallFrom = Clock::now();
      const double cpuFrom = ProcessCpuSeconds();
      ws.Detach();
      game.Start(mode, level);
      ws.Attach(r, 0);
      start.Skip(wallFrom, cpuFrom);
      state.ResumeTiming();
    }
  }
  Report(state, ws, f0, s0, d0, start);
  state.counters["smoothed"] = r->smoothed() ? 1 : 0;
  ws.Detach();
  r->SetSmoothing(true);
  hr::Log::ClearCapture();
}
BENCHMARK(BM_GamePlayWindowFrame)
    ->ArgNames({"mode", "level", "fxaa"})
    ->ArgsProduct({{0, 1}, {0, 9}, {1}})
    ->Args({0, 9, 0})
    ->Args({1, 9, 0})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
