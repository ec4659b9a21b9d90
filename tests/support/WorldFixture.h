// A fresh engine per test: a new world, a reset clock, input, log capture, scene registry and
// platform state, so that cases never see each other's objects.
#pragma once
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/World.h"

namespace hrtest {

class WorldFixture : public ::testing::Test {
 protected:
  WorldFixture();
  ~WorldFixture() override;

  hr::World& world() { return *world_; }
  void Frames(int n);
  /// Runs frames until seconds of unscaled time have passed.
  void Seconds(double s);

 private:
  std::unique_ptr<hr::World> world_;
};

}  // namespace hrtest
