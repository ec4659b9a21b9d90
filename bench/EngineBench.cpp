// Frame-loop costs of the engine core: objects with per-frame updates, and waiting routines.
#include <memory>

#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace {

// Gives each object one update that costs next to nothing, so BM_FrameWithEmptyUpdates measures
// the loop that calls the updates.
class Empty : public hr::Component {
  HR_COMPONENT(Empty)

 public:
  // DoNotOptimize makes the pointer count as used, so the compiler may not treat the body as
  // empty.
  void Update() override { benchmark::DoNotOptimize(this); }
};

class Sleeper : public hr::Component {
  HR_COMPONENT(Sleeper)

 public:
  // Never finishes: each resume runs to the next co_await and waits again, so the number of
  // waiting routines stays the same throughout the measurement.
  hr::Routine Nap() {
    while (true) co_await hr::NextFrame{};
  }
};

void BM_FrameWithEmptyUpdates(benchmark::State& state) {
  hr::Time::Reset();
  hr::World world;
  for (int i = 0; i < state.range(0); ++i) hr::GameObject::Create("O").AddComponent<Empty>();
  // This frame stays outside the timing, so first-frame work does not count.
  world.Frame();
  for (auto _ : state) world.Frame();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithEmptyUpdates)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_ResumeWaitingRoutines(benchmark::State& state) {
  hr::Time::Reset();
  hr::World world;
  auto& s = hr::GameObject::Create("S").AddComponent<Sleeper>();
  for (int i = 0; i < state.range(0); ++i) s.StartRoutine(s.Nap());
  world.Frame();
  // Resumes the routines without the rest of a frame, so the frame counter is moved on by hand.
  for (auto _ : state) world.routines().Resume(), hr::Time::frameCount++;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ResumeWaitingRoutines)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
