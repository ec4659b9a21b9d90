// A fresh world per case and a way to let unscaled time pass, for the stand-in suites.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/time/Time.h"
#include "sdk/SdkState.h"

namespace hr::test {

class SdkWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    Platform::Reset();
    world = std::make_unique<World>();
  }
  void TearDown() override {
    world.reset();
    Platform::Reset();
  }
  /// Runs frames until `seconds` of unscaled time have passed.
  void RunFor(double seconds) {
    const double until = Time::unscaledTime + seconds;
    while (Time::unscaledTime + 1e-9 < until) world->Frame();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Frame();
  }
  sdk::SdkState& state() { return sdk::SdkState::Get(); }

  std::unique_ptr<World> world;
};

}  // namespace hr::test
