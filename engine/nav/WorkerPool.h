// A fixed pool of worker threads for data-parallel loops: ParallelFor splits [0, n) into one
// stretch a thread and each stretch into chunks; a thread takes the chunks of its own stretch
// first, then those left in the others', and ParallelFor returns once every chunk is done.
// Owning the same stretch loop after loop keeps a thread's items in its own cache.
// Which thread runs a chunk varies from run to run; callers keep results independent of it by
// writing only per-item state and per-worker scratch (the worker index says whose scratch).
// With one thread there are no workers and everything runs on the caller's thread; on a machine
// too busy for the workers to keep up, loops run on the caller alone for a while.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

#include "engine/core/ParallelLoop.h"

namespace hr {

class WorkerPool final : public ParallelLoop {
 public:
  /// threads counts the caller's thread: 1 starts no worker. [1, kMaxThreads]
  explicit WorkerPool(int threads);
  ~WorkerPool() override;
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  static constexpr int kMaxThreads = 64;
  /// Threads that run chunks, the caller's included.
  int threads() const { return static_cast<int>(workers_.size()) + 1; }

  /// Calls fn(worker, begin, end) over [0, n) in chunks of at least minChunk items; worker is in
  /// [0, threads()), 0 being the caller. Small loops run on the caller alone. Not re-entrant.
  template <class Fn>
  void ParallelFor(int n, int minChunk, Fn&& fn) {
    if (n <= 0) return;
    if (workers_.empty() || n < 2 * minChunk) {
      fn(0, 0, n);
      return;
    }
    using F = std::remove_reference_t<Fn>;
    Run(
        n, minChunk, [](void* ctx, int worker, int begin, int end) { (*static_cast<F*>(ctx))(worker, begin, end); },
        const_cast<void*>(static_cast<const void*>(&fn)));
  }

  void Spread(int n, int minChunk, Body body, void* ctx) override {
    ParallelFor(n, minChunk, [body, ctx](int, int begin, int end) { body(ctx, begin, end); });
  }

 private:
  using Call = void (*)(void* ctx, int worker, int begin, int end);
  void Run(int n, int minChunk, Call call, void* ctx);
  void WorkerLoop(int worker);
  /// The items this thread ran.
  int TakeChunks(int worker);
  void Publish();

  static constexpr std::uint32_t kClosed = 0xffffffffu;
  std::vector<std::thread> workers_;
  // Each stretch's next item (low half) with the job's generation (high half) in one word, so a
  // chunk is claimed only for the job it was meant for. A worker that wakes late finds the job
  // closed or done and goes back to sleep: nobody waits for a thread that never got a core, only
  // for the chunks taken. The job's fields are atomics because a late worker may read them while
  // the next job writes them; its claim then fails. A cache line each, as each is fought over.
  struct alignas(64) Stretch {
    std::atomic<std::uint64_t> next{0};
  };
  std::unique_ptr<Stretch[]> stretches_;
  std::atomic<Call> call_{nullptr};
  std::atomic<void*> ctx_{nullptr};
  std::atomic<int> n_{0};
  std::atomic<int> chunk_{1};
  std::atomic<int> done_{0};  // items finished in the current job
  std::uint32_t job_ = 0;
  // Loops lately slower than the caller alone would have been, and loops left to run alone.
  static constexpr int kLossesBeforeSolo = 4;
  static constexpr int kSoloJobs = 2048;
  int losses_ = 0;
  int soloJobs_ = 0;
  // Bumped for every job, to wake sleepers.
  std::atomic<std::uint32_t> generation_{0};
  std::atomic<bool> stop_{false};
  std::mutex sleepLock_;
  std::condition_variable wake_;
};

/// The machine's cores, at most 8 and at least 1: the default thread count of the crowd.
int DefaultWorkerThreads();

}  // namespace hr
