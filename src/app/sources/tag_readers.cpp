#include "app/sources/tag_readers.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "platform/linux/threads.h"

namespace melvo::sources {

unsigned tag_reader_count() {
  const unsigned cores = std::thread::hardware_concurrency();
  return std::clamp(cores, 1u, kMaxTagReaders);
}

TagReaderPool::TagReaderPool(unsigned readers) : extra_(std::max(readers, 1u) - 1) {}

void TagReaderPool::start_threads() {
  threads_.reserve(extra_);
  try {
    for (unsigned t = 0; t < extra_; ++t)
      threads_.emplace_back([this] {
        platform::set_thread_name(kTagReaderThreadName);
        serve();
      });
  } catch (const std::system_error&) {
    // Fewer threads only make the scan slower.
  }
  extra_ = 0;
}

TagReaderPool::~TagReaderPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // The threads finish the file in hand; the jthreads join below.
  for (std::jthread& t : threads_) t.join();
}

void TagReaderPool::start(std::size_t count, std::function<void(std::size_t)> work) {
  // A rescan of unchanged files never has anything to read, so the
  // threads are started with the first job that has.
  if (count > 0 && extra_ > 0) start_threads();
  {
    std::lock_guard lock(mutex_);
    work_ = std::move(work);
    count_ = count;
    next_ = 0;
    finished_ = 0;
  }
  // A batch of unchanged files has nothing to read.
  if (count > 0) wake_.notify_all();
}

void TagReaderPool::finish() {
  std::unique_lock lock(mutex_);
  // Files differ a lot in cost (a long WAV is decoded to measure it), so
  // every thread takes the next file when it is free.
  while (next_ < count_) {
    const std::size_t i = next_++;
    lock.unlock();
    work_(i);
    lock.lock();
    ++finished_;
  }
  done_.wait(lock, [this] { return finished_ == count_; });
}

void TagReaderPool::serve() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || next_ < count_; });
    if (stopping_) return;
    const std::size_t i = next_++;
    lock.unlock();
    // work_ is replaced only by start(), after finish() saw every file done.
    work_(i);
    lock.lock();
    if (++finished_ == count_) done_.notify_all();
  }
}

}  // namespace melvo::sources
