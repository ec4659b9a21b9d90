/*
 * Checks that posted callbacks wait in a queue until the world's next frame runs them on the main
 * thread.
 */
#include "sdk/MainThreadDispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "SdkTestSupport.h"

namespace hr::sdk {
namespace {

using Dispatcher = test::SdkWorld;

TEST_F(Dispatcher, RunsPostsFromOtherThreadsOnTheMainThreadInPostingOrderPerThread) {
  auto& d = MainThreadDispatcher::Get();
  const auto mainId = std::this_thread::get_id();
  // Needs no lock, because the callbacks that fill it all run on the main thread. One list per
  // posting thread, since order between threads is not fixed.
  std::vector<int> seen[2];
  std::atomic<int> offMain{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 500; ++i)
        d.Post([&, t, i] {
          if (std::this_thread::get_id() != mainId) ++offMain;
          seen[t].push_back(i);
        });
    });
  }
  // Joining first guarantees that all 1000 posts are queued before the frame.
  for (auto& th : threads) th.join();
  EXPECT_EQ(seen[0].size() + seen[1].size(), 0u) << "nothing runs before the frame";
  world->Frame();
  EXPECT_EQ(offMain.load(), 0);
  for (auto& s : seen) {
    ASSERT_EQ(s.size(), 500u);
    for (int i = 0; i < 500; ++i) EXPECT_EQ(s[static_cast<std::size_t>(i)], i);
  }
  EXPECT_EQ(d.Pending(), 0u);
}

TEST_F(Dispatcher, ACallbackPostedWhileDrainingWaitsForTheNextFrame) {
  auto& d = MainThreadDispatcher::Get();
  int runs = 0;
  d.Post([&] {
    ++runs;
    // Posted during the drain, so it must not run in the same frame.
    d.Post([&] { ++runs; });
  });
  world->Frame();
  EXPECT_EQ(runs, 1);
  world->Frame();
  EXPECT_EQ(runs, 2);
}

TEST_F(Dispatcher, AFreshWorldStartsWithAnEmptyQueue) {
  MainThreadDispatcher::Get().Post([] { FAIL() << "a post from another world ran"; });
  world.reset();
  world = std::make_unique<World>();
  EXPECT_EQ(MainThreadDispatcher::Get().Pending(), 0u);
  // A post left over from the old world would run here and fail the test.
  world->Frame();
}

}  // namespace
}  // namespace hr::sdk
