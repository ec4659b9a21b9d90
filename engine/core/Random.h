// The game's random source: one seeded generator for the whole run, so that a run started with
// the same seed (--seed) and the same input plays out the same way.
#pragma once
#include <cstdint>

namespace hr {

class Random {
 public:
  static void Seed(std::uint64_t seed);
  static std::uint64_t seed();
  /// An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  /// A float in [minInclusive, maxInclusive].
  static float Range(float minInclusive, float maxInclusive);
  /// A float in [0, 1].
  static float value();
};

}  // namespace hr
