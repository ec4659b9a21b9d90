// The reference crowd scene: cost of one frame (300 frames a second, physics at 50 steps a second)
// with N people walking the route in one crowd (its step on 1 or 8 threads), a bull and its
// trigger, the finish trigger, a chase camera and a label rewritten every frame. Also the scene's
// build with its bake.
#include <benchmark/benchmark.h>

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/time/Time.h"
#include "scenes/CrowdBenchScene.h"

namespace {

void BM_CrowdFrame(benchmark::State& state) {
  hr::Log::SetEcho(false);
  hr::Time::Reset();
  hr::World world;
  world.GetSystem<hr::NavigationSystem>().SetThreads(static_cast<int>(state.range(1)));
  hr::bench::RegisterCrowdBenchScene(static_cast<int>(state.range(0)));
  world.LoadSceneNow(hr::bench::kCrowdBenchScene);
  for (int i = 0; i < 300; ++i) world.Frame();
  for (auto _ : state) world.Frame();
}
// People, then threads of the crowd step.
BENCHMARK(BM_CrowdFrame)
    ->ArgsProduct({{10, 30, 100, 300, 1000, 2000}, {1, 8}})
    ->ArgNames({"people", "threads"})
    ->Unit(benchmark::kMicrosecond);

void BM_CrowdSceneBuild(benchmark::State& state) {
  hr::Log::SetEcho(false);
  hr::Time::Reset();
  hr::World world;
  hr::bench::RegisterCrowdBenchScene(static_cast<int>(state.range(0)));
  for (auto _ : state) world.LoadSceneNow(hr::bench::kCrowdBenchScene);
}
BENCHMARK(BM_CrowdSceneBuild)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
