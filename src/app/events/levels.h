#pragma once

#include <array>

#include "audio/levels.h"

namespace melvo::events {

inline constexpr std::size_t kLevelBands = 32;

// The 32 live levels (0..1) of one block of 512 samples at `rate` samples
// per second: a Hann window, a 512-point transform, and per band the
// loudest bin on a logarithmic scale from 55 Hz to 7,200 Hz, where -55 dB
// reads 0 and 0 dB reads 1.
std::array<float, kLevelBands> level_bands(const std::array<float, audio::levels::kBlockValues>& samples, float rate);

// The first and one-past-last transform bin of each band at `rate`.
std::array<std::pair<unsigned, unsigned>, kLevelBands> band_bins(float rate);

}  // namespace melvo::events
