// The reference crowd scene (benchmarks): the exact layout of CrowdBenchLayout.h built with the
// engine's real ground, obstacles, navigation, crowd agents, triggers, a chase camera and a text
// label rewritten every frame. Run by `hornrush --headless --bench crowd` and by bench/.
#pragma once
#include <string>

namespace hr::bench {

inline constexpr const char* kCrowdBenchScene = "BenchCrowd";

struct CrowdBenchResult {
  double microsecondsPerFrame = 0;
  double framesPerSecond = 0;
  long long waypointsReached = 0;
  long long triggerEntries = 0;
  long long finishCrossings = 0;
  bool baked = false;
  std::string Line() const;
};

/// Registers the scene with this many people (the builder reads it when the scene loads).
void RegisterCrowdBenchScene(int people);
/// Builds the scene in the current world, runs warmup frames, then measures frames.
/// cornersEveryStep: the crowd looks for every agent's corners every step (the counts compare).
CrowdBenchResult RunCrowdBench(int people, int frames, int warmupFrames = 300, bool cornersEveryStep = false);

}  // namespace hr::bench
