#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/source.h"
#include "support/audio_fixtures.h"
#include "support/test_dirs.h"

namespace melvo::test {

// A fixture description written as a chain: Tone(Mp3, 2.0).rate(48000).
struct Tone : AudioFixture {
  Tone(AudioFormat f, double length_seconds) {
    format = f;
    seconds = length_seconds;
  }
  Tone& rate(int r) {
    sample_rate = r;
    return *this;
  }
  Tone& mono() {
    channels = 1;
    return *this;
  }
  Tone& amp(double a) {
    amplitude = a;
    return *this;
  }
  Tone& lead(double s) {
    leading_silence = s;
    return *this;
  }
  Tone& trail(double s) {
    trailing_silence = s;
    return *this;
  }
  Tone& freq(double hz) {
    frequency = hz;
    return *this;
  }
};

// Writes a fixture into the test's work folder under `name` (the format's
// extension is added unless the name has one).
inline std::string fixture(const std::string& name, AudioFixture f) {
  std::filesystem::path p = dirs().work / name;
  if (!p.has_extension()) p += std::string(".") + extension(f.format);
  return write_audio_fixture(p, f).string();
}

// A source over samples in memory.
class VectorSource : public audio::Source {
 public:
  VectorSource(unsigned rate, unsigned channels, std::vector<float> samples)
      : rate_(rate), channels_(channels), samples_(std::move(samples)) {}
  unsigned rate() const override { return rate_; }
  unsigned channels() const override { return channels_; }
  std::optional<audio::Duration> total_duration() const override {
    return audio::Duration::from_frames(samples_.size() / channels_, rate_);
  }
  std::size_t read(float* out, std::size_t frames) override {
    const std::size_t n = std::min(frames, (samples_.size() - pos_) / channels_);
    std::copy_n(samples_.begin() + static_cast<long>(pos_), n * channels_, out);
    pos_ += n * channels_;
    return n;
  }
  bool seek(audio::Duration position) override {
    const auto frame = position.to_frames(rate_);
    if (frame * channels_ > samples_.size()) return false;
    pos_ = frame * channels_;
    return true;
  }

 private:
  unsigned rate_;
  unsigned channels_;
  std::vector<float> samples_;
  std::size_t pos_ = 0;
};

// Polls until `done` holds or the timeout passes; true when it held. Timing
// cases wait for what they need rather than for a fixed time, so a busy
// machine slows them down instead of failing them.
template <typename F>
bool eventually(F done, std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Every remaining sample of a source.
inline std::vector<float> drain(audio::Source& s) {
  std::vector<float> all;
  std::vector<float> buf(4096 * s.channels());
  for (;;) {
    const std::size_t n = s.read(buf.data(), 4096);
    if (n == 0) break;
    all.insert(all.end(), buf.begin(), buf.begin() + static_cast<long>(n * s.channels()));
  }
  return all;
}

inline float peak_of(const std::vector<float>& v, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  float p = 0.0f;
  for (std::size_t i = from; i < std::min(to, v.size()); ++i) p = std::max(p, std::abs(v[i]));
  return p;
}

}  // namespace melvo::test
