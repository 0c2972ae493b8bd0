#include "platform/ads/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace dy {
namespace {

// Steps posted from several threads at once all arrive, each thread's in the order it posted
// them, and nothing runs before the main thread asks.
TEST(MainThreadQueueTest, StepsFromOtherThreadsRunOnlyWhenTheMainThreadRunsThem) {
  MainThreadQueue queue;
  constexpr int kThreads = 4;
  constexpr int kSteps = 500;
  std::vector<std::vector<int>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&queue, &seen, t] {
      for (int i = 0; i < kSteps; ++i) queue.Post([&seen, t, i] { seen[static_cast<size_t>(t)].push_back(i); });
    });
  }
  for (auto& thread : threads) thread.join();
  for (const auto& s : seen) EXPECT_TRUE(s.empty());
  EXPECT_EQ(queue.PendingCount(), static_cast<size_t>(kThreads * kSteps));

  EXPECT_EQ(queue.RunPending(), static_cast<size_t>(kThreads * kSteps));
  for (const auto& s : seen) {
    ASSERT_EQ(s.size(), static_cast<size_t>(kSteps));
    for (int i = 0; i < kSteps; ++i) EXPECT_EQ(s[static_cast<size_t>(i)], i);
  }
  EXPECT_EQ(queue.PendingCount(), 0u);
}

// A step that posts another does not keep the run going: the new one waits for the next run.
TEST(MainThreadQueueTest, AStepPostedWhileRunningWaitsForTheNextRun) {
  MainThreadQueue queue;
  int runs = 0;
  std::function<void()> again = [&] {
    ++runs;
    queue.Post(again);
  };
  queue.Post(again);
  EXPECT_EQ(queue.RunPending(), 1u);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(queue.PendingCount(), 1u);
  queue.RunPending();
  EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace dy
