// The reference crowd scene: cost of one frame (300 frames a second, physics at 50 steps a second)
// with N people walking the route through one Detour crowd, a bull and its trigger, the finish
// trigger, a chase camera and a label rewritten every frame. Also the scene's build with its bake.
#include <benchmark/benchmark.h>

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "scenes/CrowdBenchScene.h"

namespace {

void BM_CrowdFrame(benchmark::State& state) {
  hr::Log::SetEcho(false);
  hr::Time::Reset();
  hr::World world;
  hr::bench::RegisterCrowdBenchScene(static_cast<int>(state.range(0)));
  world.LoadSceneNow(hr::bench::kCrowdBenchScene);
  for (int i = 0; i < 300; ++i) world.Frame();
  for (auto _ : state) world.Frame();
}
BENCHMARK(BM_CrowdFrame)->Arg(10)->Arg(30)->Arg(100)->Arg(300)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_CrowdSceneBuild(benchmark::State& state) {
  hr::Log::SetEcho(false);
  hr::Time::Reset();
  hr::World world;
  hr::bench::RegisterCrowdBenchScene(static_cast<int>(state.range(0)));
  for (auto _ : state) world.LoadSceneNow(hr::bench::kCrowdBenchScene);
}
BENCHMARK(BM_CrowdSceneBuild)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
