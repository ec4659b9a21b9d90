// A loop spread over threads that someone else owns. The navigation system lends its crowd
// workers to the physics step this way, so the game has one set of threads. A loop's items must
// be independent (each writes only its own state), so the result is the same on any count.
#pragma once
#include <type_traits>

namespace hr {

class ParallelLoop {
 public:
  using Body = void (*)(void* ctx, int begin, int end);
  virtual ~ParallelLoop() = default;
  /// Calls body over chunks of [0, n) of at least minChunk items that cover it exactly once, on
  /// any of the threads, and returns when all are done. Not re-entrant.
  virtual void Spread(int n, int minChunk, Body body, void* ctx) = 0;
};

/// fn(begin, end) over [0, n): on the loop's threads, or on this thread alone without a loop.
template <class Fn>
void ParallelFor(ParallelLoop* loop, int n, int minChunk, Fn&& fn) {
  if (n <= 0) return;
  if (loop == nullptr) {
    fn(0, n);
    return;
  }
  using F = std::remove_reference_t<Fn>;
  loop->Spread(
      n, minChunk, [](void* ctx, int begin, int end) { (*static_cast<F*>(ctx))(begin, end); },
      const_cast<void*>(static_cast<const void*>(&fn)));
}

}  // namespace hr
