#include "engine/core/Random.h"

#include <random>

namespace hr {
namespace {
std::uint64_t gSeed = 1;
std::mt19937_64& Engine() {
  static std::mt19937_64 engine(gSeed);
  return engine;
}
}  // namespace

void Random::Seed(std::uint64_t seed) {
  gSeed = seed;
  Engine().seed(seed);
}
std::uint64_t Random::seed() { return gSeed; }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Width computed in 64 bits: max - min can exceed INT_MAX.
  const std::uint64_t width = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(minInclusive + static_cast<std::int64_t>(Engine()() % width));
}

float Random::Range(float minInclusive, float maxInclusive) {
  if (!(maxInclusive > minInclusive)) return minInclusive;
  return minInclusive + (maxInclusive - minInclusive) * value();
}

float Random::value() {
  // 24 random bits give every float in [0, 1] at even spacing, both ends included.
  return static_cast<float>(Engine()() >> 40) / static_cast<float>((1u << 24) - 1);
}

}  // namespace hr
