// Costs on the ads side that run on the main thread: reading and converting the configuration
// document (inside the blocking start-up step), draining the dispatcher, and an ad request that
// finds nothing ready (made on every screen change).
#include <benchmark/benchmark.h>

#include <string>

#include "ads/MonetizationManager.h"
#include "ads/ServerDataAds.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "sdk/MainThreadDispatcher.h"

namespace {

std::string FullDocument() {
  std::string doc = "{";
  bool first = true;
  for (const auto& m : ServerDataAds::Members()) {
    if (!first) doc += ",";
    first = false;
    const std::string name(m.name);
    doc += '"';
    doc += name;
    doc += "\":\"";
    doc += name.size() <= 4 && m.name[0] == 'P' ? "UltraHigh" : "true";
    doc += '"';
  }
  return doc + "}";
}

void BM_ReadAndConvertConfiguration(benchmark::State& state) {
  const std::string doc = FullDocument();
  KorvendMonetization::MonetizationData target;
  for (auto _ : state) {
    std::string error;
    auto data = ReadServerDataAds(doc, error);
    ApplyServerDataAds(*data, target);
    benchmark::DoNotOptimize(target);
  }
}
BENCHMARK(BM_ReadAndConvertConfiguration);

void BM_DispatcherPostAndDrain(benchmark::State& state) {
  hr::World world;
  auto& d = hr::sdk::MainThreadDispatcher::Get();
  int sum = 0;
  for (auto _ : state) {
    for (int i = 0; i < state.range(0); ++i) d.Post([&sum] { ++sum; });
    d.Drain();
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DispatcherPostAndDrain)->Arg(1000);

void BM_InterstitialRequestWithNothingReady(benchmark::State& state) {
  hr::World world;
  auto& m = hr::GameObject::Create("MonetizationManager").AddComponent<MonetizationKorvend::MonetizationManager>();
  m.MData.PI1 = 1;
  m.MData.PI2 = 0;
  m.AD.BannerNetworkInitialized = m.AD.VideoNetworkInitialized = false;
  for (auto _ : state) m.ShowInterstitial(true);
}
BENCHMARK(BM_InterstitialRequestWithNothingReady);

}  // namespace
