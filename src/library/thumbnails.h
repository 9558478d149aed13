#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <QImage>

#include "library/worker_slots.h"
#include "util/status.h"

namespace melvo::thumbnails {

inline constexpr const char* kThreadName = "melvo-list-covers";
inline constexpr std::size_t kMaxBatch = 120;
inline constexpr std::size_t kMaxEntries = 120;
inline constexpr std::uint64_t kMaxCacheBytes = 2 * 1024 * 1024;
inline constexpr std::int32_t kMinEdge = 24;
inline constexpr std::int32_t kMaxEdge = 256;

struct ThumbnailRequest {
  std::string path;
  std::uint64_t key = 0;  // the UI's row, handed back
  std::int32_t size = 0;  // wanted edge; clamped to 24..256
};

struct ThumbnailResult {
  std::uint64_t key = 0;
  std::uint32_t width = 0, height = 0;
  QImage image;  // RGBA, shared with the worker's cache
};

struct ThumbnailBatch {
  std::uint64_t generation = 0;
  std::vector<ThumbnailRequest> requests;
};

struct ThumbnailResults {
  std::uint64_t generation = 0;
  std::vector<ThumbnailResult> results;
};

struct ThumbnailShared {
  library::Slot<ThumbnailBatch> request;
  library::Slot<ThumbnailResults> result;
  std::atomic<std::uint64_t> current_generation{0};
  std::atomic<bool> stop{false};
  std::atomic<bool> clear{false};
};

// The worker's memory-only cache, keyed by path and clamped size. A file
// without a usable cover is remembered too, so it is not read again.
class ThumbnailCache {
 public:
  // The thumbnail for one request item (a null image when the file has
  // none), from the cache or decoded now.
  QImage lookup(const std::string& path, std::int32_t size);
  void clear();
  std::size_t entries() const { return entries_.size(); }
  std::uint64_t bytes() const { return bytes_; }

 private:
  struct Entry {
    QImage image;
    std::uint64_t bytes = 0;
    std::uint64_t stamp = 0;
  };
  struct KeyHash {
    std::size_t operator()(const std::pair<std::string, std::int32_t>& k) const {
      return std::hash<std::string>()(k.first) ^ (static_cast<std::size_t>(k.second) * 0x9E3779B97F4A7C15ULL);
    }
  };
  void make_room(std::uint64_t incoming);
  std::unordered_map<std::pair<std::string, std::int32_t>, Entry, KeyHash> entries_;
  std::uint64_t bytes_ = 0;
  std::uint64_t stamp_ = 0;
};

std::int32_t clamp_size(std::int32_t size);

// Decodes and scales the first embedded picture of a file to fit inside
// size x size without enlarging it; a null image when there is none.
QImage make_thumbnail(const std::filesystem::path& path, std::int32_t size);

// Works through one batch of generation `generation` and publishes its
// results unless the UI has moved on meanwhile.
void run_batch(ThumbnailBatch batch, ThumbnailShared& shared, ThumbnailCache& cache);

void thumbnail_worker_loop(std::shared_ptr<library::WakeChannel> wake, std::shared_ptr<ThumbnailShared> shared);

// Kept by the UI thread; dropping it ends the worker.
class ThumbnailWorkerHandle {
 public:
  ThumbnailWorkerHandle();
  ~ThumbnailWorkerHandle();
  ThumbnailWorkerHandle(const ThumbnailWorkerHandle&) = delete;
  ThumbnailWorkerHandle& operator=(const ThumbnailWorkerHandle&) = delete;

  // Replaces any waiting batch (and ends work on an older one); gives the
  // batch's generation.
  std::uint64_t place_batch(std::vector<ThumbnailRequest> requests);
  // The window was hidden: drop the waiting batch and empty the cache.
  void cancel();
  std::optional<ThumbnailResults> take_results();
  // Runs `wake` on the worker thread after each published batch of results.
  void on_result(std::function<void()> wake) { shared_->result.set_on_put(std::move(wake)); }
  std::uint64_t current_generation() const { return shared_->current_generation.load(); }

 private:
  std::shared_ptr<library::WakeChannel> wake_;
  std::shared_ptr<ThumbnailShared> shared_;
  std::thread thread_;
};

Result<std::unique_ptr<ThumbnailWorkerHandle>> spawn_worker();

}  // namespace melvo::thumbnails
