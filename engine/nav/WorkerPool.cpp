#include "engine/nav/WorkerPool.h"

#include <algorithm>
#include <cassert>

namespace hr {

namespace {
// Spins this many times before sleeping: a crowd step runs a dozen short loops back to back, and
// waking a sleeping thread costs more than most of them.
constexpr int kSpins = 4000;

inline void Relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}
}  // namespace

int DefaultWorkerThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp(cores, 1u, 8u));
}

WorkerPool::WorkerPool(int threads) {
  assert(threads >= 1 && threads <= kMaxThreads);
  threads = std::clamp(threads, 1, kMaxThreads);
  workers_.reserve(static_cast<std::size_t>(threads - 1));
  for (int w = 1; w < threads; ++w) workers_.emplace_back([this, w] { WorkerLoop(w); });
}

WorkerPool::~WorkerPool() {
  stop_.store(true, std::memory_order_release);
  Publish();
  for (std::thread& t : workers_) t.join();
}

// Bumped under the sleepers' lock, so a worker deciding to sleep cannot miss it.
void WorkerPool::Publish() {
  {
    std::lock_guard<std::mutex> lock(sleepLock_);
    generation_.fetch_add(1, std::memory_order_acq_rel);
  }
  wake_.notify_all();
}

void WorkerPool::TakeChunks(int worker) {
  for (;;) {
    const int begin = next_.fetch_add(chunk_, std::memory_order_relaxed);
    if (begin >= n_) return;
    call_(ctx_, worker, begin, std::min(n_, begin + chunk_));
  }
}

void WorkerPool::Run(int n, int minChunk, Call call, void* ctx) {
  call_ = call;
  ctx_ = ctx;
  n_ = n;
  // A few chunks per thread even out uneven items without much bookkeeping.
  const int pieces = threads() * 4;
  chunk_ = std::max({1, minChunk, (n + pieces - 1) / pieces});
  next_.store(0, std::memory_order_relaxed);
  busy_.store(static_cast<int>(workers_.size()), std::memory_order_relaxed);
  Publish();
  TakeChunks(0);
  for (int spin = 0; busy_.load(std::memory_order_acquire) != 0; ++spin) {
    if (spin < kSpins) Relax();
    else std::this_thread::yield();
  }
}

void WorkerPool::WorkerLoop(int worker) {
  // Generation 0 is the pool's start, whenever this thread gets going.
  std::uint32_t seen = 0;
  for (;;) {
    std::uint32_t now = generation_.load(std::memory_order_acquire);
    for (int spin = 0; now == seen && spin < kSpins; ++spin) {
      Relax();
      now = generation_.load(std::memory_order_acquire);
    }
    if (now == seen) {
      std::unique_lock<std::mutex> lock(sleepLock_);
      wake_.wait(lock, [&] { return generation_.load(std::memory_order_acquire) != seen; });
      now = generation_.load(std::memory_order_acquire);
    }
    seen = now;
    if (stop_.load(std::memory_order_acquire)) return;
    TakeChunks(worker);
    busy_.fetch_sub(1, std::memory_order_acq_rel);
  }
}

}  // namespace hr
