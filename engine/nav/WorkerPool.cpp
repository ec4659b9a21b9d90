#include "engine/nav/WorkerPool.h"

#include <algorithm>
#include <cassert>
#include <chrono>

#include "engine/core/Cores.h"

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

int DefaultWorkerThreads() { return std::clamp(UsableCores(), 1, 8); }

WorkerPool::WorkerPool(int threads) {
  assert(threads >= 1 && threads <= kMaxThreads);
  threads = std::clamp(threads, 1, kMaxThreads);
  stretches_ = std::make_unique<Stretch[]>(static_cast<std::size_t>(threads));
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

namespace {
// Where thread w's stretch of [0, n) begins among t threads.
std::uint32_t StretchBegin(int n, int w, int t) {
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(n) * w / t);
}
}  // namespace

int WorkerPool::TakeChunks(int worker) {
  int taken = 0;
  const int t = threads();
  for (int k = 0; k < t; ++k) {
    const int owner = (worker + k) % t;
    std::atomic<std::uint64_t>& next = stretches_[static_cast<std::size_t>(owner)].next;
    for (;;) {
      std::uint64_t cur = next.load();
      const std::uint32_t begin = static_cast<std::uint32_t>(cur);
      if (begin == kClosed) break;
      const int n = n_.load();
      const int chunk = chunk_.load();
      Call call = call_.load();
      void* ctx = ctx_.load();
      const std::uint32_t stretchEnd = StretchBegin(n, owner + 1, t);
      if (begin >= stretchEnd) break;
      const std::uint32_t end = std::min<std::uint32_t>(stretchEnd, begin + static_cast<std::uint32_t>(chunk));
      // Fails if another thread took this chunk or a newer job began since the fields were read.
      if (!next.compare_exchange_weak(cur, (cur & ~0xffffffffull) | end)) continue;
      call(ctx, worker, static_cast<int>(begin), static_cast<int>(end));
      done_.fetch_add(static_cast<int>(end - begin), std::memory_order_release);
      taken += static_cast<int>(end - begin);
    }
  }
  return taken;
}

void WorkerPool::Run(int n, int minChunk, Call call, void* ctx) {
  if (soloJobs_ > 0) {
    --soloJobs_;
    call(ctx, 0, 0, n);
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  const std::uint64_t job = static_cast<std::uint64_t>(++job_) << 32;
  const int t = threads();
  // Closed while the fields change, so a late claim on the last job cannot pair them with it.
  for (int w = 0; w < t; ++w) stretches_[static_cast<std::size_t>(w)].next.store(job | kClosed);
  call_.store(call);
  ctx_.store(ctx);
  n_.store(n);
  // A loop ends when its last chunk does, so chunks are kept short beside the whole loop: a
  // dozen or more per thread even out uneven items, and taking one costs a single atomic step.
  const int pieces = t * 16;
  chunk_.store(std::max({1, minChunk, (n + pieces - 1) / pieces}));
  done_.store(0);
  for (int w = 0; w < t; ++w) stretches_[static_cast<std::size_t>(w)].next.store(job | StretchBegin(n, w, t));
  Publish();
  const int mine = TakeChunks(0);
  const auto ownDone = std::chrono::steady_clock::now();
  for (int spin = 0; done_.load(std::memory_order_acquire) != n; ++spin) {
    if (spin < kSpins) Relax();
    else std::this_thread::yield();
  }
  // On a machine with more runnable threads than cores a worker can lose its core halfway
  // through a chunk, and the loop waits for it far longer than the caller would have taken
  // alone. When that keeps happening the caller runs the next loops by itself for a while.
  // Nothing the loops compute depends on it.
  if (mine <= 0) return;
  const double own = std::chrono::duration<double>(ownDone - start).count();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Worth it only when clearly faster than the caller alone.
  const bool lost = mine == n || wall > 0.8 * own * n / mine;
  losses_ = lost ? losses_ + 1 : std::max(0, losses_ - 1);
  if (losses_ >= kLossesBeforeSolo) {
    soloJobs_ = kSoloJobs;
    losses_ = kLossesBeforeSolo / 2;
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
  }
}

}  // namespace hr
