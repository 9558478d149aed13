#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>

// The waveform display's worker, "melvo-waveform": decodes a whole file and
// reduces it to 96 peak values. Jobs are posted one at a time; a newer job
// or a clear abandons the one running.
namespace melvo::audio::waveform {

inline constexpr std::size_t kValues = 96;

using Values = std::array<float, kValues>;
struct NoResult {};
struct FailedResult {};
using WaveformResult = std::variant<NoResult, FailedResult, Values>;

struct WaveformShared {
  std::mutex mutex;
  std::uint64_t job_generation = 0;     // under mutex
  std::optional<std::string> job_path;  // under mutex: the pending job
  std::uint64_t result_generation = 0;  // under mutex
  WaveformResult result;                // under mutex
  bool stop = false;                    // under mutex
  std::function<void()> on_result;      // under mutex: run after each published result
  std::condition_variable wake;
  std::atomic<std::uint64_t> job_counter{0};  // generation of the newest job
};

struct WaveformReading {
  std::uint64_t generation = 0;
  WaveformResult result;
};

// Posts a job (replacing a pending one) and returns its generation.
std::uint64_t post_job(WaveformShared& shared, const std::string& path);
// Abandons the running job and forgets the pending job and the result.
void clear_result(WaveformShared& shared);
// The last published result; stale when its generation is not the newest job's.
WaveformReading read_result(WaveformShared& shared);

// Owns the worker thread; destroying it stops and joins the thread.
class WaveformWorker {
 public:
  WaveformWorker();
  ~WaveformWorker();
  WaveformWorker(const WaveformWorker&) = delete;
  WaveformWorker& operator=(const WaveformWorker&) = delete;

  WaveformShared& shared() { return *shared_; }
  std::uint64_t post(const std::string& path) { return post_job(*shared_, path); }
  void clear() { clear_result(*shared_); }
  WaveformReading read() { return read_result(*shared_); }
  // Runs `wake` on the worker thread after each published result.
  void on_result(std::function<void()> wake) {
    std::lock_guard lock(shared_->mutex);
    shared_->on_result = std::move(wake);
  }

 private:
  std::shared_ptr<WaveformShared> shared_;
  std::thread thread_;
};

// The thread body.
void worker_loop(std::shared_ptr<WaveformShared> shared);

}  // namespace melvo::audio::waveform
