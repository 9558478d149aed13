#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "library/image_ops.h"
#include "library/tag_readers.h"
#include "library/worker_slots.h"
#include "util/status.h"

namespace melvo::covers {

using library::Rgb;
using library::RgbaImage;

inline constexpr const char* kThreadName = "melvo-cover-cache";
inline constexpr std::uint32_t kMaxCoverEdge = 512;
inline constexpr std::uint32_t kSquareEdge = 512;
inline constexpr std::uint64_t kCacheLimitBytes = 32 * 1024 * 1024;
inline constexpr Rgb kDefaultAccent = {74, 145, 245};
inline constexpr Rgb kLightText = {255, 255, 255};
inline constexpr Rgb kDarkText = {11, 23, 40};

struct CoverRequest {
  std::string path;
  std::uint64_t generation = 0;
  bool square = false;  // also the square cover, the backdrop and the colours
};

struct CoverResult {
  std::string path;
  std::optional<std::vector<std::uint8_t>> cover;         // RGBA
  std::optional<std::string> art_url;                     // file URL of the cached PNG
  std::optional<std::vector<std::uint8_t>> square_image;  // 512 x 512 RGBA, rounded corners
  std::optional<std::vector<std::uint8_t>> backdrop;      // blurred RGBA, rounded corners
  std::uint64_t generation = 0;
  std::uint32_t cover_width = 0, cover_height = 0;
  std::uint32_t square_width = 0, square_height = 0;
  std::uint32_t backdrop_width = 0, backdrop_height = 0;
  Rgb accent = kDefaultAccent;
  Rgb accent_text = kLightText;
};

using library::EmbeddedPicture;

// The first embedded picture of an audio file, when it is a PNG or JPEG of
// 1 byte to 2 MiB; nothing otherwise (other pictures are not looked at).
std::optional<EmbeddedPicture> embedded_picture(const std::filesystem::path& path);

// Removes the oldest files of `dir` (never `keep`) while it holds more
// than 32 MiB.
void prune_cache(const std::filesystem::path& dir, const std::filesystem::path& keep);

// Fades the corners outside a rounded rectangle of radius `radius` into
// transparency; colours stay.
void round_corners(RgbaImage& image, float radius);

// "file://" and the path with each segment percent-encoded; nothing for a
// path that is not absolute.
std::optional<std::string> path_to_file_uri(const std::string& path);

// The accent colour of a cover and the text colour readable on it.
std::pair<Rgb, Rgb> accent_colours(const RgbaImage& cover);

// Cache keys: of the audio file (its path, size and modification time) and
// of the cover pixels.
std::uint64_t source_key(const std::string& path, std::uint64_t size, std::int64_t mtime_secs,
                         std::uint32_t mtime_nanos);
std::uint64_t image_key(const RgbaImage& cover);
std::filesystem::path cover_data_file(const std::filesystem::path& dir, std::uint64_t key);
std::filesystem::path cover_png_file(const std::filesystem::path& dir, std::uint64_t key);

// All the work of one request, on the calling thread.
CoverResult serve_request(const CoverRequest& request, const std::filesystem::path& dir);

struct CoverShared {
  library::Slot<CoverRequest> request;
  library::Slot<CoverResult> result;
  std::atomic<bool> stop{false};
};

// Kept by the UI thread. Dropping it closes the wake channel and waits for
// the worker to finish the request in hand.
class CoverWorkerHandle {
 public:
  CoverWorkerHandle(std::filesystem::path dir);
  ~CoverWorkerHandle();
  CoverWorkerHandle(const CoverWorkerHandle&) = delete;
  CoverWorkerHandle& operator=(const CoverWorkerHandle&) = delete;

  // Replaces any waiting request and wakes the worker; gives the request's
  // generation, larger than every earlier one.
  std::uint64_t place_request(std::string path, bool square);
  // The newest published result, if any; the UI applies it only when its
  // generation and path are those it waits for.
  std::optional<CoverResult> take_result();
  // Runs `wake` on the worker thread after each published result.
  void on_result(std::function<void()> wake) { shared_->result.set_on_put(std::move(wake)); }

  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
  std::shared_ptr<library::WakeChannel> wake_;
  std::shared_ptr<CoverShared> shared_;
  std::atomic<std::uint64_t> next_generation_{0};
  std::thread thread_;
};

void cover_worker_loop(std::shared_ptr<library::WakeChannel> wake, std::filesystem::path dir,
                       std::shared_ptr<CoverShared> shared);

// Creates `dir` (with its parents) and starts the worker on it.
Result<std::unique_ptr<CoverWorkerHandle>> spawn_worker_in(const std::filesystem::path& dir);

}  // namespace melvo::covers
