// The program's bounded pool for short one-off jobs.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include <QThreadPool>

#include "library/short_jobs.h"

namespace melvo::library {
namespace {

TEST(ShortJobs, ABurstWaitsForFreeThreadsAndEveryJobRuns) {
  QThreadPool& pool = short_jobs();
  EXPECT_EQ(&pool, &short_jobs());  // one pool for the program

  std::mutex mutex;
  std::condition_variable changed;
  int running = 0;
  int most = 0;
  int done = 0;
  bool release = false;
  constexpr int kJobs = kShortJobThreads * 3;
  for (int i = 0; i < kJobs; ++i) {
    pool.start([&] {
      std::unique_lock lock(mutex);
      most = std::max(most, ++running);
      changed.notify_all();
      changed.wait(lock, [&] { return release; });
      --running;
      ++done;
      changed.notify_all();
    });
  }
  std::unique_lock lock(mutex);
  ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return running == kShortJobThreads; }));
  // The rest wait rather than getting threads of their own.
  EXPECT_FALSE(changed.wait_for(lock, std::chrono::milliseconds(200), [&] { return running > kShortJobThreads; }));
  release = true;
  changed.notify_all();
  ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return done == kJobs; }));
  EXPECT_EQ(most, kShortJobThreads);
}

}  // namespace
}  // namespace melvo::library
