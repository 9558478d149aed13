#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "audio/source.h"

namespace melvo::audio::levels {

inline constexpr std::size_t kBlockValues = 512;

// The live level display's hand-over point, shared by the engine, the level
// taps on the output thread and the UI thread.
struct SharedLevels {
  std::mutex mutex;
  bool has_block = false;                       // under mutex
  std::array<float, kBlockValues> values{};     // under mutex
  std::uint64_t block_generation = 0;           // under mutex
  float block_rate = 0.0f;                      // under mutex
  std::atomic<std::uint64_t> track_counter{0};  // one more per opened track
  std::atomic<bool> enabled{false};             // the UI's display is on
};

struct LevelBlock {
  std::array<float, kBlockValues> values{};
  std::uint64_t generation = 0;
  float rate = 0.0f;  // rate of the values: the track's sample rate / 3
};

// The UI side: takes the waiting block, if any, and gives it only when it
// belongs to the track opened last.
std::optional<LevelBlock> take_block(SharedLevels& shared);

// Pass-through stage that condenses the first channel into blocks of 512
// values, each the mean of three samples, while the display is on.
class LevelTap final : public SourceStage {
 public:
  LevelTap(std::unique_ptr<Source> inner, std::shared_ptr<SharedLevels> shared, std::uint64_t generation);
  std::size_t read(float* out, std::size_t frames) override;

 private:
  std::shared_ptr<SharedLevels> shared_;
  std::uint64_t generation_;
  std::array<float, kBlockValues> pending_{};
  unsigned count_ = 0;
  float sum_ = 0.0f;
  unsigned taken_ = 0;
  unsigned channel_ = 0;
  unsigned channels_;
  unsigned rate_;
};

}  // namespace melvo::audio::levels
