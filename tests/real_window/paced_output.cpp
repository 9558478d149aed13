#include "real_window/paced_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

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
  const double bytes_per_second = double(rate_) * channels_ * 2;
  // At most this much may arrive at once after a pause, like a device's
  // buffer; beyond it the writer waits on the full pipe.
  const double burst = bytes_per_second / 10;
  double allowance = 0;
  auto last = clock::now();
  std::vector<char> buffer(64 * 1024);
  std::string partial;
  while (!stop_) {
    const auto now = clock::now();
    allowance = std::min(burst, allowance + std::chrono::duration<double>(now - last).count() * bytes_per_second);
    last = now;
    const auto want = std::min<std::size_t>(buffer.size(), std::size_t(allowance) & ~std::size_t(3));
    ssize_t got = want > 0 ? read(fd_, buffer.data(), want) : 0;
    if (got > 0) {
      allowance -= double(got);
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
    if (got <= 0 || want < buffer.size()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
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
