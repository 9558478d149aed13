#include "app/events/levels.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace melvo::events {
namespace {

constexpr std::size_t kSize = audio::levels::kBlockValues;

// Halves away from zero; negative results count as 0.
unsigned rounded_bin(float value) {
  const float r = std::round(value);
  return r <= 0.0f ? 0u : static_cast<unsigned>(r);
}

// In-place radix-2 decimation-in-time transform.
void transform(std::array<std::complex<float>, kSize>& x) {
  for (std::size_t i = 1, j = 0; i < kSize; ++i) {
    std::size_t bit = kSize >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  for (std::size_t len = 2; len <= kSize; len <<= 1) {
    const float angle = -2.0f * std::numbers::pi_v<float> / static_cast<float>(len);
    const std::complex<float> step(std::cos(angle), std::sin(angle));
    for (std::size_t i = 0; i < kSize; i += len) {
      std::complex<float> w(1.0f, 0.0f);
      for (std::size_t k = 0; k < len / 2; ++k) {
        const std::complex<float> u = x[i + k];
        const std::complex<float> v = x[i + k + len / 2] * w;
        x[i + k] = u + v;
        x[i + k + len / 2] = u - v;
        w *= step;
      }
    }
  }
}

}  // namespace

std::array<std::pair<unsigned, unsigned>, kLevelBands> band_bins(float rate) {
  const float width = rate / static_cast<float>(kSize);
  const float low = std::max(width, 55.0f);
  const float high = std::max(std::min(rate / 2.0f, 7200.0f), low);
  const float ratio = high / low;
  std::array<std::pair<unsigned, unsigned>, kLevelBands> bins{};
  for (std::size_t b = 0; b < kLevelBands; ++b) {
    const float from = std::pow(ratio, static_cast<float>(b) / kLevelBands);
    const float to = std::pow(ratio, static_cast<float>(b + 1) / kLevelBands);
    unsigned start = std::min(rounded_bin(low * from / width), 255u);
    if (start == 0) start = 1;
    unsigned end = std::min(rounded_bin(low * to / width), 256u);
    if (end <= start) end = start + 1;
    bins[b] = {start, end};
  }
  return bins;
}

std::array<float, kLevelBands> level_bands(const std::array<float, kSize>& samples, float rate) {
  std::array<std::complex<float>, kSize> x;
  for (std::size_t n = 0; n < kSize; ++n) {
    const float hann = 0.5f - 0.5f * std::cos(2.0f * std::numbers::pi_v<float> * static_cast<float>(n) / 511.0f);
    x[n] = {samples[n] * hann, 0.0f};
  }
  transform(x);
  std::array<float, kLevelBands> levels{};
  const auto bins = band_bins(rate);
  for (std::size_t b = 0; b < kLevelBands; ++b) {
    float m = 0.0f;
    for (unsigned k = bins[b].first; k < bins[b].second; ++k) {
      const float magnitude = std::abs(x[k]) / 128.0f;
      if (!std::isnan(magnitude)) m = std::max(m, magnitude);
    }
    m = std::max(m, 1e-8f);
    levels[b] = std::clamp((20.0f * std::log10(m) + 55.0f) / 55.0f, 0.0f, 1.0f);
  }
  return levels;
}

}  // namespace melvo::events
