#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "support/alsa_capture.h"

namespace melvo::test {

// ALSA's default device of programs started with the test's HOME, paced
// like a sound card: the capture's .asoundrc routes default through
// plug → file, and the file is a named pipe that a reader thread drains as
// a card does, one period of the size the program asks for at each
// period's time (signed 16-bit little-endian frames). A song thus plays for
// its own length, so "playing" and a growing position can be seen from
// outside, and every sample that reached the device is kept.
class PacedOutput {
 public:
  explicit PacedOutput(unsigned rate = 44100, unsigned channels = 2);
  ~PacedOutput();
  PacedOutput(const PacedOutput&) = delete;
  PacedOutput& operator=(const PacedOutput&) = delete;

  bool ready() const { return ready_; }
  unsigned rate() const { return rate_; }

  // Frames received so far.
  std::size_t frames() const;
  // Largest absolute sample value since frame `from`; 0 for silence.
  int peak(std::size_t from = 0) const;

 private:
  void drain();

  AlsaCapture capture_;
  std::filesystem::path pipe_;
  unsigned rate_;
  unsigned channels_;
  bool ready_ = false;
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<std::int16_t> samples_;
  std::thread reader_;
};

}  // namespace melvo::test
