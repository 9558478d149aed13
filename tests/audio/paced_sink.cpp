#include "paced_sink.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <thread>

namespace melvo::test {
namespace {

using audio::output::StreamConfig;
using audio::output::WriteResult;

class PacedSink final : public audio::output::Sink {
 public:
  PacedSink(std::shared_ptr<PacedBackend::State> state, StreamConfig config)
      : state_(std::move(state)), config_(config), next_(std::chrono::steady_clock::now()) {}

  StreamConfig config() const override { return config_; }

  WriteResult write(const float* samples, std::size_t frames) override {
    if (state_->lost) return WriteResult::Lost;
    {
      std::lock_guard lock(state_->mutex);
      state_->samples.insert(state_->samples.end(), samples, samples + frames * config_.channels);
      state_->writes.push_back(frames);
    }
    // Sleeps until the device would have room: it holds about 50 ms.
    const auto now = std::chrono::steady_clock::now();
    if (next_ < now) next_ = now;
    next_ += std::chrono::nanoseconds(static_cast<long long>(frames * 1e9 / config_.rate));
    std::this_thread::sleep_until(next_ - std::chrono::milliseconds(50));
    int pending = state_->underruns.load();
    while (pending > 0 && !state_->underruns.compare_exchange_weak(pending, pending - 1)) {
    }
    return pending > 0 ? WriteResult::Underrun : WriteResult::Ok;
  }

  void idle() override { next_ = std::chrono::steady_clock::now(); }

  // What it was given and has not played yet at its pace.
  std::size_t delay_frames() override {
    const auto left = next_ - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return 0;
    return static_cast<std::size_t>(std::chrono::duration<double>(left).count() * config_.rate);
  }

 private:
  std::shared_ptr<PacedBackend::State> state_;
  StreamConfig config_;
  std::chrono::steady_clock::time_point next_;
};

bool contains(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

}  // namespace

std::vector<audio::output::DeviceInfo> PacedBackend::devices() {
  std::lock_guard lock(state_->mutex);
  return state_->devices;
}

std::unique_ptr<audio::output::Sink> PacedBackend::open(const std::string& name, unsigned buffer_frames) {
  std::lock_guard lock(state_->mutex);
  state_->opened.push_back({name, buffer_frames});
  if (contains(state_->refused, name)) return nullptr;
  if (buffer_frames != 0 && contains(state_->refused_fixed, name)) return nullptr;
  state_->lost = false;
  return std::make_unique<PacedSink>(state_, StreamConfig{rate_, channels_, period_frames_});
}

void PacedBackend::add_device(const std::string& name, const std::string& description) {
  std::lock_guard lock(state_->mutex);
  state_->devices.push_back({name, description});
}

void PacedBackend::refuse(const std::string& name) {
  std::lock_guard lock(state_->mutex);
  state_->refused.push_back(name);
}

void PacedBackend::refuse_fixed_buffer(const std::string& name) {
  std::lock_guard lock(state_->mutex);
  state_->refused_fixed.push_back(name);
}

void PacedBackend::underrun_next() { ++state_->underruns; }
void PacedBackend::lose_device() { state_->lost = true; }

std::vector<PacedBackend::Opened> PacedBackend::opened() const {
  std::lock_guard lock(state_->mutex);
  return state_->opened;
}

std::vector<std::size_t> PacedBackend::write_sizes() const {
  std::lock_guard lock(state_->mutex);
  return state_->writes;
}

std::vector<float> PacedBackend::samples() const {
  std::lock_guard lock(state_->mutex);
  return state_->samples;
}

std::size_t PacedBackend::frames() const {
  std::lock_guard lock(state_->mutex);
  return state_->samples.size() / channels_;
}

float PacedBackend::peak_between(double from_seconds, double to_seconds) const {
  std::lock_guard lock(state_->mutex);
  const auto from = static_cast<std::size_t>(from_seconds * rate_) * channels_;
  const auto to = std::min(state_->samples.size(), static_cast<std::size_t>(to_seconds * rate_) * channels_);
  float peak = 0.0f;
  for (std::size_t i = from; i < to; ++i) peak = std::max(peak, std::fabs(state_->samples[i]));
  return peak;
}

double PacedBackend::level_between(double frequency, double from_seconds, double to_seconds) const {
  std::lock_guard lock(state_->mutex);
  const auto from = static_cast<std::size_t>(from_seconds * rate_);
  const auto to = std::min(state_->samples.size() / channels_, static_cast<std::size_t>(to_seconds * rate_));
  if (to <= from) return 0.0;
  const double step = 2.0 * std::numbers::pi * frequency / rate_;
  double re = 0.0;
  double im = 0.0;
  for (std::size_t i = from; i < to; ++i) {
    const double x = state_->samples[i * channels_];
    re += x * std::cos(step * static_cast<double>(i));
    im += x * std::sin(step * static_cast<double>(i));
  }
  return 2.0 * std::hypot(re, im) / static_cast<double>(to - from);
}

}  // namespace melvo::test
