/*
 * Collects callbacks from any thread under a mutex and runs them in batches on the draining
 * thread.
 */
#include "sdk/MainThreadDispatcher.h"

namespace hr::sdk {

void MainThreadDispatcher::Post(std::function<void()> fn) {
  if (!fn) return;
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(fn));
}

std::size_t MainThreadDispatcher::Drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(queue_);
  }
  // Run outside the lock: a callback may post again.
  const bool outer = draining_;
  draining_ = true;
  for (auto& fn : batch) fn();
  // Restoring the earlier value keeps the flag true when a callback itself calls Drain.
  draining_ = outer;
  return batch.size();
}

std::size_t MainThreadDispatcher::Pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

}  // namespace hr::sdk
