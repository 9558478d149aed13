#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>

namespace melvo::library {

// A wake-up channel that holds at most one wake-up. Posting never waits: a
// pending wake-up already covers the newest request. Closing it ends the
// worker's wait for good.
class WakeChannel {
 public:
  void post() {
    {
      std::lock_guard lock(mutex_);
      pending_ = true;
    }
    cv_.notify_one();
  }
  // Waits for a wake-up; false once the channel is closed.
  bool wait() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [&] { return pending_ || closed_; });
    if (closed_) return false;
    pending_ = false;
    return true;
  }
  // Waits for a wake-up until `deadline`; false when the time ran out or
  // the channel is closed.
  bool wait_until(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    if (!cv_.wait_until(lock, deadline, [&] { return pending_ || closed_; }) || closed_) return false;
    pending_ = false;
    return true;
  }
  void close() {
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
    }
    cv_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool pending_ = false;
  bool closed_ = false;
};

// One value behind its own mutex, held only to move the value in or out:
// a newer value replaces one that was never taken.
template <typename T>
class Slot {
 public:
  void put(T value) {
    std::lock_guard lock(mutex_);
    value_ = std::move(value);
    if (on_put_) on_put_();
  }
  // Runs `wake` on the putting thread after each put from now on, so the
  // taker can sleep until there is something to take. It must not block.
  void set_on_put(std::function<void()> wake) {
    std::lock_guard lock(mutex_);
    on_put_ = std::move(wake);
  }
  std::optional<T> take() {
    std::lock_guard lock(mutex_);
    return std::exchange(value_, std::nullopt);
  }
  // Runs `fn` on the held value (or nothing) under the lock.
  template <typename Fn>
  auto inspect(Fn&& fn) {
    std::lock_guard lock(mutex_);
    return fn(value_);
  }

 private:
  std::mutex mutex_;
  std::optional<T> value_;
  std::function<void()> on_put_;
};

}  // namespace melvo::library
