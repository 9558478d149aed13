#include "app/sources/tag_readers.h"

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace melvo::sources {
namespace {

// One pool serves job after job (one per batch of a scan): every index of
// each job runs exactly once, and finish() returns only after all of them.
TEST(TagReaderPool, EveryIndexOfEveryJobRunsOnce) {
  for (const unsigned readers : {1u, 2u, 8u}) {
    TagReaderPool pool(readers);
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{64}}) {
      std::vector<std::atomic<int>> runs(count);
      std::set<std::thread::id> threads;
      std::mutex threads_mutex;
      pool.start(count, [&](std::size_t i) {
        runs[i].fetch_add(1);
        std::lock_guard lock(threads_mutex);
        threads.insert(std::this_thread::get_id());
      });
      pool.finish();
      for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(runs[i].load(), 1) << readers << " readers, index " << i;
      // A single reader is the calling thread itself.
      if (readers == 1 && count > 0) {
        EXPECT_EQ(threads, std::set{std::this_thread::get_id()});
      }
    }
  }
}

// A scan that fails while a batch is being read drops the pool without
// finishing the job: the readers stop taking files and nothing runs after
// the pool is gone.
TEST(TagReaderPool, DroppingThePoolMidJobWaitsForTheFilesInHand) {
  std::atomic<int> running{0};
  std::atomic<bool> after_drop{false};
  std::atomic<bool> ran_after_drop{false};
  {
    TagReaderPool pool(4);
    pool.start(10'000, [&](std::size_t) {
      if (after_drop) ran_after_drop = true;
      running.fetch_add(1);
      std::this_thread::yield();
      running.fetch_sub(1);
    });
  }
  after_drop = true;
  EXPECT_EQ(running.load(), 0);
  EXPECT_FALSE(ran_after_drop.load());
}

}  // namespace
}  // namespace melvo::sources
