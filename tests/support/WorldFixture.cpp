/*
 * Resets the engine's global state around a test and steps its world by frames or by seconds.
 */
#include "support/WorldFixture.h"

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/store/Prefs.h"
#include "engine/time/Time.h"

namespace hrtest {

namespace {
void ResetEngineState() {
  hr::Time::Reset();
  hr::Input::Reset();
  hr::Log::ClearCapture();
  hr::Platform::Reset();
  hr::Prefs::Close();
}
}  // namespace

WorldFixture::WorldFixture() {
  ResetEngineState();
  hr::SceneManager::ClearRegistry();
  world_ = std::make_unique<hr::World>();
}

WorldFixture::~WorldFixture() {
  // The world goes first, so its teardown still runs with the engine state in place.
  world_.reset();
  hr::SceneManager::ClearRegistry();
  ResetEngineState();
}

void WorldFixture::Frames(int n) {
  for (int i = 0; i < n; ++i) world_->Frame();
}

void WorldFixture::Seconds(double s) {
  // The small margin keeps rounding in the summed frame times from costing an extra frame.
  const double end = hr::Time::unscaledTime + s - 1e-9;
  while (hr::Time::unscaledTime < end) world_->Frame();
}

}  // namespace hrtest
