// The world simulation's budgets: one physics step over 1,000 colliders (goal under 1 ms), one
// update of a 1,000-agent crowd on a 200 x 200 mesh with 50 obstacles (goal under 2 ms), and the
// bake of that mesh (goal under 50 ms); also every agent of a crowd leaving.
#include <memory>

#include <benchmark/benchmark.h>

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/time/Time.h"
#include "kit/Testbeds.h"

namespace {

void BM_PhysicsStep(benchmark::State& state) {
  hr::Log::SetEcho(false);
  hr::World world;
  hr::Testbeds::BuildColliders(static_cast<int>(state.range(0)));
  auto& physics = world.GetSystem<hr::PhysicsSystem>();
  auto movers = hr::FindObjectsOfType<hr::TestbedDriver>();
  physics.Step(0.02f);
  int tick = 0;
  for (auto _ : state) {
    // Every moving body moves each step, as in play.
    const float sign = (tick++ / 50) % 2 == 0 ? 1.0f : -1.0f;
    for (hr::TestbedDriver* d : movers)
      d->transform().SetPosition(d->transform().position() + d->velocity * (0.02f * sign));
    physics.Step(0.02f);
  }
  state.counters["colliders"] = static_cast<double>(physics.colliderCount());
}
BENCHMARK(BM_PhysicsStep)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_CrowdUpdate(benchmark::State& state) {
  hr::Log::SetEcho(false);
  hr::World world;
  auto agents = hr::Testbeds::BuildCrowd(static_cast<int>(state.range(0)), 200, 50);
  auto& nav = world.GetSystem<hr::NavigationSystem>();
  // Let the path requests settle so that the steady state is measured.
  for (int i = 0; i < 120; ++i) nav.UpdateCrowd(1.0f / 60.0f);
  for (auto _ : state) nav.UpdateCrowd(1.0f / 60.0f);
  state.counters["agents"] = static_cast<double>(nav.agentCount());
  state.counters["polygons"] = nav.navMesh() ? nav.navMesh()->polygonCount() : 0;
}
BENCHMARK(BM_CrowdUpdate)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_Bake(benchmark::State& state) {
  hr::Log::SetEcho(false);
  hr::World world;
  const auto sources = hr::Testbeds::CrowdSources(200, 50, 7);
  auto& nav = world.GetSystem<hr::NavigationSystem>();
  for (auto _ : state) benchmark::DoNotOptimize(nav.Bake(sources, hr::NavBakeSettings{}));
  state.counters["polygons"] = nav.navMesh() ? nav.navMesh()->polygonCount() : 0;
}
BENCHMARK(BM_Bake)->Unit(benchmark::kMillisecond);

// Every agent of a crowd leaving, first joined first (a scene unloading, a wave cleared).
void BM_CrowdLeaves(benchmark::State& state) {
  hr::Log::SetEcho(false);
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<hr::World>();
    auto agents = hr::Testbeds::BuildCrowd(static_cast<int>(state.range(0)), 200, 50);
    state.ResumeTiming();
    for (hr::NavAgent* a : agents) a->gameObject().SetActive(false);
    state.PauseTiming();
    if (world->GetSystem<hr::NavigationSystem>().agentCount() != 0) state.SkipWithError("agents left behind");
    world.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CrowdLeaves)->Arg(1000)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
