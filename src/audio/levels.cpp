#include "audio/levels.h"

#include <algorithm>

namespace melvo::audio::levels {

std::optional<LevelBlock> take_block(SharedLevels& shared) {
  LevelBlock block;
  {
    std::lock_guard lock(shared.mutex);
    if (!shared.has_block) return std::nullopt;
    shared.has_block = false;
    block.values = shared.values;
    block.generation = shared.block_generation;
    block.rate = shared.block_rate;
  }
  if (block.generation != shared.track_counter.load()) return std::nullopt;
  return block;
}

LevelTap::LevelTap(std::unique_ptr<Source> inner, std::shared_ptr<SharedLevels> shared, std::uint64_t generation)
    : SourceStage(std::move(inner)),
      shared_(std::move(shared)),
      generation_(generation),
      channels_(std::max(1u, inner_->channels())),
      rate_(inner_->rate()) {}

std::size_t LevelTap::read(float* out, std::size_t frames) {
  const std::size_t got = inner_->read(out, frames);
  const std::size_t samples = got * channels_;
  for (std::size_t i = 0; i < samples; ++i) {
    // Checked per sample so that a newer track or a switched-off display
    // stops the block at once.
    if (!shared_->enabled.load(std::memory_order_relaxed) ||
        shared_->track_counter.load(std::memory_order_relaxed) != generation_) {
      count_ = 0;
      sum_ = 0.0f;
      taken_ = 0;
    } else if (channel_ == 0) {
      sum_ += out[i];
      if (++taken_ == 3) {
        pending_[count_++] = sum_ / 3.0f;
        sum_ = 0.0f;
        taken_ = 0;
        if (count_ == kBlockValues) {
          std::lock_guard lock(shared_->mutex);
          shared_->has_block = true;
          shared_->values = pending_;
          shared_->block_generation = generation_;
          shared_->block_rate = static_cast<float>(rate_) / 3.0f;
          count_ = 0;
        }
      }
    }
    channel_ = (channel_ + 1) % channels_;
  }
  return got;
}

}  // namespace melvo::audio::levels
