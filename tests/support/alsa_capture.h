#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace melvo::test {

// Routes ALSA's "default" device of this process (and of children that get
// the same HOME) into a file: an .asoundrc in the test's HOME defines
// default as plug → file → null, so the file holds exactly the samples that
// were played, converted to signed 16-bit little-endian at the given rate
// and channel count. null and file devices are not paced in real time.
class AlsaCapture {
 public:
  explicit AlsaCapture(unsigned rate = 48000, unsigned channels = 2);

  const std::filesystem::path& capture_file() const { return file_; }
  unsigned rate() const { return rate_; }
  unsigned channels() const { return channels_; }

  // Interleaved samples written so far.
  std::vector<std::int16_t> samples() const;
  // Frames written so far.
  std::size_t frames() const;
  // Largest absolute sample value, 0 for silence.
  int peak() const;

 private:
  std::filesystem::path file_;
  unsigned rate_;
  unsigned channels_;
};

}  // namespace melvo::test
