#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace melvo {

// An unbounded many-to-one channel. Sending never blocks; the receiver sees
// a disconnection once every sender is gone, and senders see one once the
// receiver is gone, so either side can tell that the other has ended.
namespace detail {
template <typename T>
struct ChannelCore {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<T> queue;
  int senders = 0;
  bool receiver_alive = true;
  // Run after every send and when the last sender leaves, for a receiver
  // that waits on something other than this channel (a poll, an event loop).
  std::shared_ptr<const std::function<void()>> wake;
};
}  // namespace detail

template <typename T>
class Sender {
 public:
  Sender() = default;
  explicit Sender(std::shared_ptr<detail::ChannelCore<T>> core) : core_(std::move(core)) { attach(); }
  Sender(const Sender& other) : core_(other.core_) { attach(); }
  Sender(Sender&& other) noexcept : core_(std::move(other.core_)) {}
  Sender& operator=(Sender other) noexcept {
    std::swap(core_, other.core_);
    return *this;
  }
  ~Sender() { reset(); }

  // False when the receiver is gone; the value is then dropped.
  bool send(T value) const {
    if (!core_) return false;
    std::shared_ptr<const std::function<void()>> wake;
    {
      std::lock_guard lock(core_->mutex);
      if (!core_->receiver_alive) return false;
      core_->queue.push_back(std::move(value));
      wake = core_->wake;
    }
    core_->ready.notify_one();
    if (wake) (*wake)();
    return true;
  }

  void reset() {
    if (!core_) return;
    std::shared_ptr<const std::function<void()>> wake;
    {
      std::lock_guard lock(core_->mutex);
      if (--core_->senders == 0) wake = core_->wake;
    }
    core_->ready.notify_all();
    if (wake) (*wake)();
    core_.reset();
  }

  explicit operator bool() const { return core_ != nullptr; }

 private:
  void attach() {
    if (!core_) return;
    std::lock_guard lock(core_->mutex);
    ++core_->senders;
  }
  std::shared_ptr<detail::ChannelCore<T>> core_;
};

enum class RecvStatus { Value, Timeout, Disconnected };

template <typename T>
class Receiver {
 public:
  Receiver() = default;
  explicit Receiver(std::shared_ptr<detail::ChannelCore<T>> core) : core_(std::move(core)) {}
  Receiver(Receiver&&) noexcept = default;
  Receiver& operator=(Receiver&& other) noexcept {
    close();
    core_ = std::move(other.core_);
    return *this;
  }
  ~Receiver() { close(); }

  // Waits for a value; Disconnected once the queue is empty and no sender is left.
  RecvStatus recv(T& out) { return wait(out, std::nullopt); }
  RecvStatus recv_until(T& out, std::chrono::steady_clock::time_point deadline) { return wait(out, deadline); }
  RecvStatus recv_for(T& out, std::chrono::steady_clock::duration timeout) {
    return wait(out, std::chrono::steady_clock::now() + timeout);
  }
  std::optional<T> try_recv() {
    T value;
    if (wait(value, std::chrono::steady_clock::time_point::min()) == RecvStatus::Value) return value;
    return std::nullopt;
  }

  // Runs `wake` (on the sender's thread, outside the channel's lock) after
  // each value sent from now on and once every sender is gone, so a
  // receiver can sleep on its own wait and still learn of both. It must
  // neither block nor touch this channel's senders.
  void set_wake(std::function<void()> wake) {
    if (!core_) return;
    auto hook = wake ? std::make_shared<const std::function<void()>>(std::move(wake)) : nullptr;
    std::lock_guard lock(core_->mutex);
    core_->wake = std::move(hook);
  }

  explicit operator bool() const { return core_ != nullptr; }

 private:
  RecvStatus wait(T& out, std::optional<std::chrono::steady_clock::time_point> deadline) {
    if (!core_) return RecvStatus::Disconnected;
    std::unique_lock lock(core_->mutex);
    const auto ready = [this] { return !core_->queue.empty() || core_->senders == 0; };
    if (deadline) {
      if (!core_->ready.wait_until(lock, *deadline, ready)) return RecvStatus::Timeout;
    } else {
      core_->ready.wait(lock, ready);
    }
    if (core_->queue.empty()) return RecvStatus::Disconnected;
    out = std::move(core_->queue.front());
    core_->queue.pop_front();
    return RecvStatus::Value;
  }

  void close() {
    if (!core_) return;
    std::lock_guard lock(core_->mutex);
    core_->receiver_alive = false;
    core_->queue.clear();
    core_->wake.reset();
  }
  std::shared_ptr<detail::ChannelCore<T>> core_;
};

template <typename T>
std::pair<Sender<T>, Receiver<T>> make_channel() {
  auto core = std::make_shared<detail::ChannelCore<T>>();
  return {Sender<T>(core), Receiver<T>(core)};
}

}  // namespace melvo
