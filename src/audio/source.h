#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>

#include "audio/duration.h"

namespace melvo::audio {

// A stream of interleaved 32-bit float samples: what a decoder produces and
// what a player plays. Stages such as the level tap wrap another source.
class Source {
 public:
  virtual ~Source() = default;
  virtual unsigned rate() const = 0;
  virtual unsigned channels() const = 0;
  // The whole length, when the format knows it.
  virtual std::optional<Duration> total_duration() const = 0;
  // Reads up to `frames` frames into `out`; 0 only at the end, or where
  // the rest cannot be decoded (failed() then tells so).
  virtual std::size_t read(float* out, std::size_t frames) = 0;
  // Moves to a position from the start; false when that cannot be done.
  virtual bool seek(Duration position) = 0;
  // The stream stopped short of its end because what followed could not be
  // decoded (a damaged file), not because it was over.
  virtual bool failed() const { return false; }
};

// A stage that passes everything through to an inner source; wrappers
// override only what they change.
class SourceStage : public Source {
 public:
  explicit SourceStage(std::unique_ptr<Source> inner) : inner_(std::move(inner)) {}
  unsigned rate() const override { return inner_->rate(); }
  unsigned channels() const override { return inner_->channels(); }
  std::optional<Duration> total_duration() const override { return inner_->total_duration(); }
  std::size_t read(float* out, std::size_t frames) override { return inner_->read(out, frames); }
  bool seek(Duration position) override { return inner_->seek(position); }
  bool failed() const override { return inner_->failed(); }

 protected:
  std::unique_ptr<Source> inner_;
};

}  // namespace melvo::audio
