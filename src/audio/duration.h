#pragma once

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstdint>
#include <limits>

namespace melvo::audio {

// A length or position in whole seconds plus nanoseconds (0..999,999,999),
// counted from the start of the file.
struct Duration {
  std::uint64_t secs = 0;
  std::uint32_t nanos = 0;

  static constexpr std::uint32_t kNanosPerSec = 1'000'000'000;

  static constexpr Duration from_nanos(std::uint64_t ns) {
    return {ns / kNanosPerSec, static_cast<std::uint32_t>(ns % kNanosPerSec)};
  }
  static constexpr Duration from_millis(std::uint64_t ms) { return from_nanos(ms * 1'000'000); }
  static Duration from_seconds(double s) {
    if (!(s > 0.0)) return {};
    const double whole = std::floor(s);
    if (whole >= 1.8e19) return {std::numeric_limits<std::uint64_t>::max(), kNanosPerSec - 1};
    auto nanos = static_cast<std::uint32_t>(std::llround((s - whole) * 1e9));
    auto secs = static_cast<std::uint64_t>(whole);
    if (nanos >= kNanosPerSec) {
      ++secs;
      nanos -= kNanosPerSec;
    }
    return {secs, nanos};
  }
  // The position of a frame at a sample rate, exact to the nanosecond.
  static constexpr Duration from_frames(std::uint64_t frames, unsigned rate) {
    if (rate == 0) return {};
    return {frames / rate, static_cast<std::uint32_t>((frames % rate) * kNanosPerSec / rate)};
  }

  constexpr bool is_zero() const { return secs == 0 && nanos == 0; }
  double seconds() const { return static_cast<double>(secs) + nanos / 1e9; }
  // The frame at this position (rounded to the nearest), for seeking.
  constexpr std::uint64_t to_frames(unsigned rate) const {
    return secs * rate + (static_cast<std::uint64_t>(nanos) * rate + kNanosPerSec / 2) / kNanosPerSec;
  }
  // Whole milliseconds, saturating.
  constexpr std::uint64_t millis() const {
    if (secs > std::numeric_limits<std::uint64_t>::max() / 1000 - 1) return std::numeric_limits<std::uint64_t>::max();
    return secs * 1000 + nanos / 1'000'000;
  }

  friend constexpr auto operator<=>(const Duration&, const Duration&) = default;
  friend constexpr bool operator==(const Duration&, const Duration&) = default;

  friend constexpr Duration operator+(Duration a, Duration b) {
    Duration r{a.secs + b.secs, a.nanos + b.nanos};
    if (r.nanos >= kNanosPerSec) {
      r.nanos -= kNanosPerSec;
      ++r.secs;
    }
    return r;
  }
};

// a − b, or zero when that would be negative.
constexpr Duration saturating_sub(Duration a, Duration b) {
  if (a <= b) return {};
  if (a.nanos >= b.nanos) return {a.secs - b.secs, a.nanos - b.nanos};
  return {a.secs - b.secs - 1, a.nanos + Duration::kNanosPerSec - b.nanos};
}

// Half of a duration: seconds and nanoseconds are halved separately, and an
// odd second gives its half to the nanoseconds.
constexpr Duration half(Duration d) {
  Duration r{d.secs / 2, d.nanos / 2};
  if (d.secs % 2 == 1) r.nanos += 500'000'000;
  if (r.nanos >= Duration::kNanosPerSec) {
    r.nanos -= Duration::kNanosPerSec;
    ++r.secs;
  }
  return r;
}

}  // namespace melvo::audio
