#include "library/thumbnails.h"

#include <algorithm>
#include <cstring>

#include "library/covers.h"
#include "library/image_ops.h"
#include "platform/linux/threads.h"

namespace melvo::thumbnails {

std::int32_t clamp_size(std::int32_t size) { return std::clamp(size, kMinEdge, kMaxEdge); }

QImage make_thumbnail(const std::filesystem::path& path, std::int32_t size) {
  auto picture = covers::embedded_picture(path);
  if (!picture) return {};
  auto decoded = library::decode_picture(picture->data, picture->media_type);
  if (!decoded) return {};
  const auto edge = static_cast<std::uint32_t>(size);
  const auto [w, h] = library::fit_inside(decoded->width, decoded->height, std::min(decoded->width, edge),
                                          std::min(decoded->height, edge));
  const library::RgbaImage scaled =
      (w == decoded->width && h == decoded->height) ? *decoded : library::resize_lanczos3(*decoded, w, h);
  QImage image(static_cast<int>(scaled.width), static_cast<int>(scaled.height), QImage::Format_RGBA8888);
  for (std::uint32_t y = 0; y < scaled.height; ++y) {
    std::memcpy(image.scanLine(static_cast<int>(y)),
                scaled.pixels.data() + static_cast<std::size_t>(y) * scaled.width * 4,
                static_cast<std::size_t>(scaled.width) * 4);
  }
  return image;
}

void ThumbnailCache::make_room(std::uint64_t incoming) {
  while (!entries_.empty() && (entries_.size() >= kMaxEntries || bytes_ + incoming > kMaxCacheBytes)) {
    auto oldest = std::min_element(entries_.begin(), entries_.end(),
                                   [](const auto& a, const auto& b) { return a.second.stamp < b.second.stamp; });
    bytes_ -= oldest->second.bytes;
    entries_.erase(oldest);
  }
}

QImage ThumbnailCache::lookup(const std::string& path, std::int32_t size) {
  const std::uint64_t stamp = ++stamp_;
  auto key = std::make_pair(path, size);
  if (auto hit = entries_.find(key); hit != entries_.end()) {
    hit->second.stamp = stamp;
    return hit->second.image;
  }
  Entry entry;
  entry.image = make_thumbnail(path, size);
  entry.bytes = entry.image.isNull() ? 0 : static_cast<std::uint64_t>(entry.image.width()) * entry.image.height() * 4;
  entry.stamp = stamp;
  make_room(entry.bytes);
  bytes_ += entry.bytes;
  QImage image = entry.image;
  entries_.emplace(std::move(key), std::move(entry));
  return image;
}

void ThumbnailCache::clear() {
  entries_.clear();
  bytes_ = 0;
}

void run_batch(ThumbnailBatch batch, ThumbnailShared& shared, ThumbnailCache& cache) {
  const std::uint64_t generation = batch.generation;
  if (batch.requests.size() > kMaxBatch) batch.requests.resize(kMaxBatch);
  std::vector<ThumbnailResult> results;
  for (const ThumbnailRequest& item : batch.requests) {
    if (shared.stop.load() || shared.current_generation.load() != generation) continue;
    QImage image = cache.lookup(item.path, clamp_size(item.size));
    if (image.isNull()) continue;
    results.push_back({item.key, static_cast<std::uint32_t>(image.width()), static_cast<std::uint32_t>(image.height()),
                       std::move(image)});
  }
  if (shared.current_generation.load() != generation) return;
  shared.result.put(ThumbnailResults{generation, std::move(results)});
}

void thumbnail_worker_loop(std::shared_ptr<library::WakeChannel> wake, std::shared_ptr<ThumbnailShared> shared) {
  platform::set_thread_name(kThreadName);
  ThumbnailCache cache;
  while (wake->wait() && !shared->stop.load()) {
    if (shared->clear.exchange(false)) cache.clear();
    auto batch = shared->request.take();
    if (!batch) continue;
    run_batch(std::move(*batch), *shared, cache);
  }
}

ThumbnailWorkerHandle::ThumbnailWorkerHandle()
    : wake_(std::make_shared<library::WakeChannel>()),
      shared_(std::make_shared<ThumbnailShared>()),
      thread_(thumbnail_worker_loop, wake_, shared_) {}

ThumbnailWorkerHandle::~ThumbnailWorkerHandle() {
  shared_->stop.store(true);
  wake_->close();
  if (thread_.joinable()) thread_.join();
}

std::uint64_t ThumbnailWorkerHandle::place_batch(std::vector<ThumbnailRequest> requests) {
  const std::uint64_t generation = ++shared_->current_generation;
  shared_->request.put(ThumbnailBatch{generation, std::move(requests)});
  wake_->post();
  return generation;
}

void ThumbnailWorkerHandle::cancel() {
  ++shared_->current_generation;
  (void)shared_->request.take();
  shared_->clear.store(true);
  wake_->post();
}

std::optional<ThumbnailResults> ThumbnailWorkerHandle::take_results() { return shared_->result.take(); }

Result<std::unique_ptr<ThumbnailWorkerHandle>> spawn_worker() { return std::make_unique<ThumbnailWorkerHandle>(); }

}  // namespace melvo::thumbnails
