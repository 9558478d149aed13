#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace melvo::sources {

inline constexpr const char* kTagReaderThreadName = "melvo-tag-reader";

// Threads that read tags during a folder scan: one per core, at most 8.
inline constexpr unsigned kMaxTagReaders = 8;
unsigned tag_reader_count();

// The tag reader threads of one folder scan. The scanning thread hands
// them one job at a time (a count of files and what to do with each) and
// goes on writing the previous batch meanwhile; finish() joins in and
// returns once every file of the job is done. The thread that owns the
// pool counts as one of the `readers`; when no extra thread can be
// started it does all the work itself in finish(). The extra threads start
// with the first job that has files to read.
class TagReaderPool {
 public:
  explicit TagReaderPool(unsigned readers = tag_reader_count());
  ~TagReaderPool();
  TagReaderPool(const TagReaderPool&) = delete;
  TagReaderPool& operator=(const TagReaderPool&) = delete;

  // Starts a job; the previous one must be finished. `work(i)` runs once
  // for every i below `count`, each on one thread, and must not touch what
  // another index uses.
  void start(std::size_t count, std::function<void(std::size_t)> work);
  void finish();

 private:
  void start_threads();
  void serve();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::function<void(std::size_t)> work_;
  std::size_t count_ = 0;
  std::size_t next_ = 0;
  std::size_t finished_ = 0;
  bool stopping_ = false;
  unsigned extra_ = 0;  // threads still to be started
  // Last, so that the threads end before the state they use goes.
  std::vector<std::jthread> threads_;
};

}  // namespace melvo::sources
