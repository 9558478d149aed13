#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/output.h"

namespace melvo::test {

// An output back end whose sinks take frames at the pace of a real sound
// card (frames / rate of wall time per write, holding about 50 ms that they
// report as their delay), keep what they were given, and can be told to
// run dry or to vanish. ALSA's file and null devices
// take frames as fast as they come, so timing cases use this instead.
class PacedBackend : public audio::output::Backend {
 public:
  struct Opened {
    std::string name;
    unsigned buffer_frames;
  };

  explicit PacedBackend(unsigned rate = 44100, unsigned channels = 2, unsigned period_frames = 1024)
      : rate_(rate), channels_(channels), period_frames_(period_frames) {}

  std::string host_name() const override { return "alsa"; }
  std::vector<audio::output::DeviceInfo> devices() override;
  std::unique_ptr<audio::output::Sink> open(const std::string& name, unsigned buffer_frames) override;

  // Devices the enumeration lists besides "default".
  void add_device(const std::string& name, const std::string& description);
  // Devices that refuse to open, and ones that refuse only a fixed buffer.
  void refuse(const std::string& name);
  void refuse_fixed_buffer(const std::string& name);
  // The next write of every open sink reports an underrun / a lost device.
  void underrun_next();
  void lose_device();

  std::vector<Opened> opened() const;
  // Interleaved samples written to every sink so far, and their peak.
  std::vector<float> samples() const;
  float peak_between(double from_seconds, double to_seconds) const;
  // The amplitude of one frequency in the first channel between two
  // times: how loud a track playing that tone was, whatever else sounded
  // (exact for tones with whole cycles in the span).
  double level_between(double frequency, double from_seconds, double to_seconds) const;
  // Frames written so far, and how many each write brought.
  std::size_t frames() const;
  std::vector<std::size_t> write_sizes() const;
  unsigned rate() const { return rate_; }
  unsigned channels() const { return channels_; }

  struct State;

 private:
  unsigned rate_;
  unsigned channels_;
  unsigned period_frames_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

struct PacedBackend::State {
  mutable std::mutex mutex;
  std::vector<audio::output::DeviceInfo> devices{{"default", "Default ALSA Output"}};
  std::vector<std::string> refused;
  std::vector<std::string> refused_fixed;
  std::vector<Opened> opened;
  std::vector<float> samples;
  std::vector<std::size_t> writes;
  std::atomic<int> underruns{0};
  std::atomic<bool> lost{false};
};

}  // namespace melvo::test
