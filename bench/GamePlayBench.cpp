// The gameplay scene, headless with the autoplay bot: the cost of one frame in play for every
// level of both modes (300 frames a second, physics at 50 steps a second), and the scene's build
// with its navigation mesh. A level that ends is loaded again outside the timing.
#include <benchmark/benchmark.h>

#include "bench/BenchGame.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "game/GameData.h"
#include "game/GameManager.h"
#include "gameplay/Autoplay.h"
#include "scenes/GameScenes.h"
#include "screens/UIManager.h"

namespace {

using bench::Game;

void BM_GamePlayFrame(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  const int level = static_cast<int>(state.range(1));
  Game game;
  gameplay::StartAutoplay();
  game.Start(mode, level);
  std::int64_t restarts = 0;
  for (auto _ : state) {
    game.world.Frame();
    if (game.Ended()) {
      state.PauseTiming();
      game.Start(mode, level);
      ++restarts;
      state.ResumeTiming();
    }
  }
  state.counters["restarts"] = static_cast<double>(restarts);
  hr::Log::ClearCapture();
}
BENCHMARK(BM_GamePlayFrame)
    ->ArgNames({"mode", "level"})
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}})
    ->Unit(benchmark::kMicrosecond);

void BM_GamePlaySceneBuild(benchmark::State& state) {
  Game game;
  game.Choose(static_cast<int>(state.range(0)), 9);
  for (auto _ : state) game.world.LoadSceneNow("GamePlay");
}
BENCHMARK(BM_GamePlaySceneBuild)->ArgName("mode")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
