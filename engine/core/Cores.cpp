/*
 * Counts the processors this process may use, from the Linux affinity mask where there is one,
 * otherwise from the standard library's count.
 */
#include "engine/core/Cores.h"

#include <thread>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sched.h>
#endif

namespace hr {

int UsableCores() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
#endif
  const unsigned cores = std::thread::hardware_concurrency();
  // hardware_concurrency returns 0 when the count is unknown.
  return cores == 0 ? 1 : static_cast<int>(cores > 4096 ? 4096 : cores);
}

}  // namespace hr
