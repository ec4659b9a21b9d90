/*
 * Runs loops through WorkerPool::ParallelFor under many mixes of thread count, loop size and
 * minimum chunk, and checks how the items were shared out. The loop body gets a worker index and a
 * half-open range, and records what it saw in atomics or in array slots of its own. The checks
 * read those records after ParallelFor returns, so they rely on it blocking until the whole loop
 * is done. The last tests compare the default thread count with the cores the process may use.
 */
#include "engine/nav/WorkerPool.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Cores.h"

namespace hr {
namespace {

TEST(WorkerPool, StartsAndStopsAtOnceWhetherOrNotItEverRan) {
  // Stopping a pool whose threads have not started yet once hung the join.
  for (int threads : {1, 2, 3, 8, 15}) {
    for (int round = 0; round < 40; ++round) {
      WorkerPool pool(threads);
      EXPECT_EQ(pool.threads(), threads);
      // Even rounds destroy the pool right after building it; odd rounds give it one loop first.
      if (round % 2 == 1) {
        std::atomic<int> sum{0};
        pool.ParallelFor(1000, 1, [&](int, int b, int e) { sum += e - b; });
        EXPECT_EQ(sum.load(), 1000);
      }
    }
  }
}

TEST(WorkerPool, EveryItemRunsExactlyOnceOnAWorkerOfThePool) {
  struct Case {
    int threads, n, minChunk;
  };
  const Case cases[] = {{1, 100, 1},      {2, 1, 1},      {2, 2, 1},     {2, 1000, 1},   {4, 7, 1},
                        {4, 1000, 24},    {8, 10007, 24}, {15, 240, 24}, {15, 47, 24},   {15, 48, 24},
                        {3, 100000, 500}, {8, 8, 1},      {8, 3, 1},     {7, 10000, 256}};
  for (const Case& c : cases) {
    WorkerPool pool(c.threads);
    std::vector<std::atomic<int>> hits(static_cast<std::size_t>(c.n));
    std::atomic<bool> workerInRange{true}, withinAStretch{true};
    // Thread w's own stretch of the loop starts at n * w / threads.
    auto stretchOf = [&](int i) {
      // With 7 items on 4 threads the stretches start at 0, 1, 3 and 5, so item 4 gives w = 2.
      // With more threads than items several stretches share a start, and the last of them is
      // taken.
      int w = 0;
      while (w + 1 < c.threads && static_cast<long long>(c.n) * (w + 1) / c.threads <= i) ++w;
      return w;
    };
    pool.ParallelFor(c.n, c.minChunk, [&](int worker, int b, int e) {
      if (worker < 0 || worker >= c.threads) workerInRange = false;
      // A call covering the whole loop is exempt, because a small loop runs as one call across all
      // the stretches. The end is exclusive, so e - 1 is the last item.
      if (e - b < c.n && stretchOf(b) != stretchOf(e - 1)) withinAStretch = false;
      for (int i = b; i < e; ++i) hits[static_cast<std::size_t>(i)]++;
    });
    EXPECT_TRUE(workerInRange.load()) << c.threads << " threads, " << c.n << " items";
    EXPECT_TRUE(withinAStretch.load()) << c.threads << " threads, " << c.n << " items";
    int wrong = 0;
    for (auto& h : hits) wrong += h.load() != 1;
    EXPECT_EQ(wrong, 0) << c.threads << " threads, " << c.n << " items";
  }
}

TEST(WorkerPool, OneThreadAndSmallLoopsStayOnTheCallersThread) {
  const std::thread::id caller = std::this_thread::get_id();
  struct Case {
    int threads, n, minChunk;
  };
  // 47 items are one short of two chunks of 24, so even 8 threads must leave the loop whole.
  for (const Case c : {Case{1, 5000, 1}, Case{8, 47, 24}, Case{8, 1, 1}}) {
    WorkerPool pool(c.threads);
    std::atomic<int> elsewhere{0}, calls{0};
    pool.ParallelFor(c.n, c.minChunk, [&](int worker, int, int) {
      ++calls;
      if (worker != 0 || std::this_thread::get_id() != caller) ++elsewhere;
    });
    EXPECT_EQ(elsewhere.load(), 0) << c.threads << " threads, " << c.n << " items";
    EXPECT_EQ(calls.load(), 1) << "one call for the whole loop";
  }
}

TEST(WorkerPool, ThousandsOfLoopsBackToBackEachSeeTheirOwnJob) {
  WorkerPool pool(6);
  std::vector<int> data(600);
  // The 5000 rounds add up to 8,397,000,000, which a 32-bit int could not hold.
  long long expected = 0, total = 0;
  for (int round = 0; round < 5000; ++round) {
    // Each loop writes a value only this round uses, so an item run by a late worker in the
    // wrong round would show in the sum.
    pool.ParallelFor(static_cast<int>(data.size()), 8, [&](int, int b, int e) {
      for (int i = b; i < e; ++i) data[static_cast<std::size_t>(i)] = round + i;
    });
    for (int v : data) total += v;
    for (int i = 0; i < static_cast<int>(data.size()); ++i) expected += round + i;
  }
  EXPECT_EQ(total, expected);
}

TEST(WorkerPool, DefaultIsTheCoresAtMostEight) {
  const int d = DefaultWorkerThreads();
  EXPECT_GE(d, 1);
  EXPECT_LE(d, 8);
  EXPECT_EQ(d, std::min(UsableCores(), 8));
}

// A run pinned with taskset gets threads for the cores it was given, not for the whole machine.
TEST(WorkerPool, DefaultFollowsTheCoresThisProcessMayUse) {
  cpu_set_t all;
  ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
  // Core 0 may be outside the allowed set, so the search takes the first core that is in it.
  int first = 0;
  while (!CPU_ISSET(first, &all)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
  const int pinnedCores = UsableCores();
  const int pinnedDefault = DefaultWorkerThreads();
  // The old mask goes back before the values are checked, so later tests in this process are not
  // left on one core.
  ASSERT_EQ(::sched_setaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(pinnedCores, 1);
  EXPECT_EQ(pinnedDefault, 1);
  EXPECT_EQ(UsableCores(), CPU_COUNT(&all));
}

}  // namespace
}  // namespace hr
