// The one way the service stand-ins reach the game: any thread posts a callback, and the main
// thread runs the posted callbacks at the start of the next frame, one at a time, in posting order.
// An engine System, so a fresh world starts with an empty queue.
#pragma once
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/core/World.h"

namespace hr::sdk {

class MainThreadDispatcher final : public System {
 public:
  /// Before the other systems' PreFrame, so notifications land before the frame's updates.
  int Order() const override { return -100; }
  void PreFrame() override { Drain(); }

  /// Safe from any thread. Callbacks posted while a drain runs wait for the next one.
  void Post(std::function<void()> fn);
  /// Runs every callback queued so far on the calling (main) thread; returns how many ran.
  std::size_t Drain();
  std::size_t Pending() const;
  /// True while Drain runs callbacks: what a notification handler sees when it was delivered here.
  bool draining() const { return draining_; }

  /// The dispatcher of the current world.
  static MainThreadDispatcher& Get() { return World::Current().GetSystem<MainThreadDispatcher>(); }

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
  bool draining_ = false;
};

}  // namespace hr::sdk
