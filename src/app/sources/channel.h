#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace melvo::sources {

// An unbounded first-in-first-out queue between threads, one receiver and
// any number of senders. Each side notices when the other is gone: sending
// fails once the receiver is dropped, receiving reports Closed once every
// sender is dropped and the queue is empty.
template <typename T>
class Channel {
  struct Core {
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<T> queue;
    int senders = 0;
    bool receiver_alive = true;
  };

 public:
  class Sender {
   public:
    explicit Sender(std::shared_ptr<Core> core) : core_(std::move(core)) { attach(); }
    Sender(const Sender& other) : core_(other.core_) { attach(); }
    Sender& operator=(const Sender&) = delete;
    ~Sender() {
      {
        std::lock_guard lock(core_->mutex);
        --core_->senders;
      }
      core_->ready.notify_all();
    }

    // Never blocks; false when the receiver is gone.
    bool send(T value) const {
      {
        std::lock_guard lock(core_->mutex);
        if (!core_->receiver_alive) return false;
        core_->queue.push_back(std::move(value));
      }
      core_->ready.notify_one();
      return true;
    }

   private:
    void attach() {
      std::lock_guard lock(core_->mutex);
      ++core_->senders;
    }
    std::shared_ptr<Core> core_;
  };

  enum class Wait { Received, TimedOut, Closed };

  class Receiver {
   public:
    explicit Receiver(std::shared_ptr<Core> core) : core_(std::move(core)) {}
    Receiver(Receiver&&) noexcept = default;
    Receiver& operator=(Receiver&&) noexcept = default;
    ~Receiver() {
      if (!core_) return;
      std::lock_guard lock(core_->mutex);
      core_->receiver_alive = false;
      core_->queue.clear();
    }

    // Without waiting: the next value, if one is queued.
    std::optional<T> try_receive() {
      std::lock_guard lock(core_->mutex);
      std::optional<T> out;
      pop(out);
      return out;
    }

    // Waits until a value arrives, the deadline passes or every sender is gone.
    Wait receive_until(std::chrono::steady_clock::time_point deadline, std::optional<T>& out) {
      std::unique_lock lock(core_->mutex);
      core_->ready.wait_until(lock, deadline, [&] { return !core_->queue.empty() || core_->senders == 0; });
      if (pop(out)) return Wait::Received;
      return core_->senders == 0 ? Wait::Closed : Wait::TimedOut;
    }

   private:
    bool pop(std::optional<T>& out) {
      if (core_->queue.empty()) return false;
      out.emplace(std::move(core_->queue.front()));
      core_->queue.pop_front();
      return true;
    }
    std::shared_ptr<Core> core_;
  };

  static std::pair<Sender, Receiver> open() {
    auto core = std::make_shared<Core>();
    return {Sender(core), Receiver(core)};
  }
};

}  // namespace melvo::sources
