#include "real_window/paced_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "audio/backend.h"
#include "support/test_dirs.h"

namespace melvo::test {

PacedOutput::PacedOutput(unsigned rate, unsigned channels)
    : capture_(rate, channels), pipe_(capture_.capture_file()), rate_(rate), channels_(channels) {
  // The capture's device writes into its file; a pipe in the file's place
  // lets the writer go only as fast as it is read.
  std::filesystem::remove(pipe_);
  if (mkfifo(pipe_.c_str(), 0600) != 0) return;
  // Open before any writer exists (a non-blocking read end opens at once),
  // so the program's open for writing never waits for us.
  fd_ = open(pipe_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) return;
  ready_ = true;
  reader_ = std::thread([this] { drain(); });
}

PacedOutput::~PacedOutput() {
  stop_ = true;
  if (reader_.joinable()) reader_.join();
  if (fd_ >= 0) close(fd_);
}

void PacedOutput::drain() {
  using clock = std::chrono::steady_clock;
  // A card takes one period at each period's time. The program asks a
  // device for its fixed buffer in periods, which the plug device grants;
  // at the program's own rate (the default here) a period is one whole
  // pipe page, so a writer waiting on the full pipe wakes once per period,
  // as on a card.
  const std::size_t period_frames = audio::backend::kFixedBufferFrames / audio::output::kPeriodsPerBuffer;
  const std::size_t period_bytes = period_frames * channels_ * 2;
  const auto period = std::chrono::duration_cast<clock::duration>(
      std::chrono::duration<double>(static_cast<double>(period_frames) / static_cast<double>(rate_)));
  std::vector<char> buffer(period_bytes * audio::output::kPeriodsPerBuffer);
  std::string partial;
  const auto start = clock::now();
  std::uint64_t periods_taken = 0;
  while (!stop_) {
    // The periods that have passed: one, unless this thread was held up,
    // when the card would have gone on (at most a buffer's worth).
    const auto due = static_cast<std::uint64_t>((clock::now() - start) / period);
    const std::uint64_t periods =
        std::min<std::uint64_t>(due > periods_taken ? due - periods_taken : 0, audio::output::kPeriodsPerBuffer);
    periods_taken = std::max(due, periods_taken);
    const ssize_t got = periods > 0 ? read(fd_, buffer.data(), periods * period_bytes) : 0;
    if (got > 0) {
      partial.append(buffer.data(), std::size_t(got));
      std::lock_guard lock(mutex_);
      const std::size_t whole = partial.size() / 2;
      for (std::size_t i = 0; i < whole; ++i) {
        const auto lo = static_cast<unsigned char>(partial[2 * i]);
        const auto hi = static_cast<unsigned char>(partial[2 * i + 1]);
        samples_.push_back(static_cast<std::int16_t>(lo | (hi << 8)));
      }
      partial.erase(0, whole * 2);
    }
    std::this_thread::sleep_until(start + period * static_cast<clock::rep>(periods_taken + 1));
  }
}

std::size_t PacedOutput::frames() const {
  std::lock_guard lock(mutex_);
  return samples_.size() / channels_;
}

int PacedOutput::peak(std::size_t from) const {
  std::lock_guard lock(mutex_);
  int peak = 0;
  for (std::size_t i = from * channels_; i < samples_.size(); ++i)
    peak = std::max(peak, std::abs(static_cast<int>(samples_[i])));
  return peak;
}

}  // namespace melvo::test
