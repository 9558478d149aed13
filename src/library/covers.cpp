#include "library/covers.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <system_error>

#include <QFile>
#include <QImage>

#include "library/siphash.h"
#include "platform/linux/threads.h"

namespace melvo::covers {
namespace {

namespace fs = std::filesystem;
using library::SipHasher13;

constexpr float kSquareRadius = 56.0f;
constexpr float kBackdropRadius = 22.0f;
constexpr float kBackdropSigma = 36.0f;
constexpr std::uintmax_t kMaxDataFileBytes = 1024 * 1024 + 8;

void append_le(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}

std::uint32_t read_le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::string hex16(std::uint64_t key) {
  char buffer[17];
  std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(key));
  return buffer;
}

// A cover data file that is whole and sane; anything else counts as missing.
std::optional<RgbaImage> read_cover_data(const fs::path& file) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(file, ec);
  if (ec || size < 9 || size > kMaxDataFileBytes) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::uint8_t header[8];
  if (!in.read(reinterpret_cast<char*>(header), 8)) return std::nullopt;
  RgbaImage image;
  image.width = read_le32(header);
  image.height = read_le32(header + 4);
  if (image.width < 1 || image.width > kMaxCoverEdge || image.height < 1 || image.height > kMaxCoverEdge) {
    return std::nullopt;
  }
  const std::size_t pixel_bytes = static_cast<std::size_t>(image.width) * image.height * 4;
  if (size != pixel_bytes + 8) return std::nullopt;
  image.pixels.resize(pixel_bytes);
  if (!in.read(reinterpret_cast<char*>(image.pixels.data()), static_cast<std::streamsize>(pixel_bytes))) {
    return std::nullopt;
  }
  return image;
}

bool write_cover_data(const fs::path& file, const RgbaImage& image) {
  std::vector<std::uint8_t> header;
  append_le(header, image.width);
  append_le(header, image.height);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(header.data()), 8);
  out.write(reinterpret_cast<const char*>(image.pixels.data()), static_cast<std::streamsize>(image.pixels.size()));
  out.close();
  return static_cast<bool>(out);
}

// Writes the PNG under a temporary name and moves it into place.
bool write_png(const fs::path& png, const RgbaImage& image) {
  fs::path temporary = png;
  temporary.replace_extension("png.tmp");
  const QImage view(image.pixels.data(), static_cast<int>(image.width), static_cast<int>(image.height),
                    static_cast<qsizetype>(image.width) * 4, QImage::Format_RGBA8888);
  QFile file(QString::fromStdString(temporary.string()));
  bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && view.save(&file, "PNG") && file.flush();
  file.close();
  std::error_code ec;
  if (ok) {
    fs::rename(temporary, png, ec);
    ok = !ec;
  }
  if (!ok) fs::remove(temporary, ec);
  return ok;
}

// The cover from the file's own picture: decoded, shrunk to at most
// 512 x 512, and stored in the cache.
std::optional<RgbaImage> cover_from_file(const fs::path& audio, const fs::path& data_file, const fs::path& dir) {
  auto picture = embedded_picture(audio);
  if (!picture) return std::nullopt;
  auto decoded = library::decode_picture(picture->data, picture->media_type);
  if (!decoded) return std::nullopt;
  const auto [w, h] = library::fit_inside(decoded->width, decoded->height, std::min(decoded->width, kMaxCoverEdge),
                                          std::min(decoded->height, kMaxCoverEdge));
  RgbaImage cover = library::shrink_area(*decoded, w, h);
  if (!write_cover_data(data_file, cover)) return std::nullopt;
  prune_cache(dir, data_file);
  return cover;
}

RgbaImage square_cover(const RgbaImage& cover) {
  const std::uint32_t side = std::min(cover.width, cover.height);
  RgbaImage square;
  if (side == 0) {
    square = RgbaImage{kSquareEdge, kSquareEdge, std::vector<std::uint8_t>(kSquareEdge * kSquareEdge * 4, 0)};
  } else {
    const RgbaImage centre = library::crop(cover, (cover.width - side) / 2, (cover.height - side) / 2, side, side);
    square = side == kSquareEdge ? centre : library::resize_lanczos3(centre, kSquareEdge, kSquareEdge);
  }
  round_corners(square, kSquareRadius);
  return square;
}

RgbaImage backdrop_of(const RgbaImage& cover) {
  const auto [w, h] = library::fit_inside(cover.width, cover.height, kSquareEdge, kSquareEdge);
  RgbaImage backdrop = library::fast_blur(library::resize_triangle(cover, w, h), kBackdropSigma);
  round_corners(backdrop, kBackdropRadius);
  return backdrop;
}

double luminance(int r, int g, int b) { return 0.2126 * r + 0.7152 * g + 0.0722 * b; }

}  // namespace

std::optional<EmbeddedPicture> embedded_picture(const fs::path& path) {
  const library::TagReaders* readers = library::tag_readers();
  return readers != nullptr ? readers->first_picture(path) : std::nullopt;
}

void prune_cache(const fs::path& dir, const fs::path& keep) {
  struct Entry {
    fs::path path;
    std::uintmax_t size;
    std::optional<std::pair<std::int64_t, std::int64_t>> mtime;
  };
  std::vector<Entry> entries;
  std::uintmax_t total = 0;
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) return;
  for (const auto& item : it) {
    struct stat st {};
    if (::lstat(item.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    entries.push_back(
        {item.path(), static_cast<std::uintmax_t>(st.st_size),
         std::make_pair(static_cast<std::int64_t>(st.st_mtim.tv_sec), static_cast<std::int64_t>(st.st_mtim.tv_nsec))});
    total += static_cast<std::uintmax_t>(st.st_size);
  }
  if (total <= kCacheLimitBytes) return;
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.mtime < b.mtime; });
  for (const Entry& entry : entries) {
    if (total <= kCacheLimitBytes) break;
    if (entry.path == keep) continue;
    if (fs::remove(entry.path, ec) && !ec) total -= entry.size;
  }
}

void round_corners(RgbaImage& image, float radius) {
  const float w = static_cast<float>(image.width);
  const float h = static_cast<float>(image.height);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    for (std::uint32_t x = 0; x < image.width; ++x) {
      const float cx = static_cast<float>(x) + 0.5f;
      const float cy = static_cast<float>(y) + 0.5f;
      const float nx = std::clamp(cx, std::min(radius, w - radius), std::max(radius, w - radius));
      const float ny = std::clamp(cy, std::min(radius, h - radius), std::max(radius, h - radius));
      const float d = std::hypot(cx - nx, cy - ny);
      const float coverage = std::min(1.0f, std::max(0.0f, radius + 0.5f - d));
      if (coverage >= 1.0f) continue;
      std::uint8_t& alpha = image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3];
      alpha = static_cast<std::uint8_t>(std::clamp(std::round(alpha * coverage), 0.0f, 255.0f));
    }
  }
}

std::optional<std::string> path_to_file_uri(const std::string& path) {
  if (path.empty() || path.front() != '/') return std::nullopt;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    const bool encode = c < 0x20 || c >= 0x7F || c == ' ' || c == '"' || c == '#' || c == '<' || c == '>' || c == '?' ||
                        c == '`' || c == '{' || c == '}' || c == '%';
    if (encode) {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0xF];
    } else {
      uri += ch;
    }
  }
  return uri;
}

std::pair<Rgb, Rgb> accent_colours(const RgbaImage& cover) {
  struct Cell {
    std::uint64_t count = 0, r = 0, g = 0, b = 0;
  };
  std::vector<Cell> cells(16 * 16 * 16);
  std::uint64_t count = 0, sum_r = 0, sum_g = 0, sum_b = 0;
  for (std::size_t i = 0; i + 3 < cover.pixels.size(); i += 4) {
    const int r = cover.pixels[i], g = cover.pixels[i + 1], b = cover.pixels[i + 2];
    if (cover.pixels[i + 3] < 128) continue;
    ++count, sum_r += r, sum_g += g, sum_b += b;
    if (std::max({r, g, b}) <= 31 || std::min({r, g, b}) > 238) continue;
    Cell& cell = cells[static_cast<std::size_t>((r / 16) * 256 + (g / 16) * 16 + b / 16)];
    ++cell.count, cell.r += r, cell.g += g, cell.b += b;
  }
  const Cell* best = nullptr;
  double best_score = 0.0;
  for (const Cell& cell : cells) {
    if (cell.count == 0) continue;
    const int r = static_cast<int>(cell.r / cell.count), g = static_cast<int>(cell.g / cell.count),
              b = static_cast<int>(cell.b / cell.count);
    const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
    const double saturation = hi == 0 ? 0.0 : static_cast<double>(hi - lo) / hi;
    const double score = std::sqrt(static_cast<double>(cell.count)) * (saturation + 0.25) *
                         (1.25 - std::abs(luminance(r, g, b) / 255.0 - 0.55));
    if (best == nullptr || !(best_score > score)) best = &cell, best_score = score;
  }
  double channel[3];
  if (best != nullptr) {
    channel[0] = static_cast<double>(best->r / best->count);
    channel[1] = static_cast<double>(best->g / best->count);
    channel[2] = static_cast<double>(best->b / best->count);
  } else {
    const std::uint64_t n = std::max<std::uint64_t>(count, 1);
    channel[0] = static_cast<double>(sum_r / n);
    channel[1] = static_cast<double>(sum_g / n);
    channel[2] = static_cast<double>(sum_b / n);
  }
  const double l = luminance(static_cast<int>(channel[0]), static_cast<int>(channel[1]), static_cast<int>(channel[2]));
  for (double& c : channel) {
    if (l < 92.0) {
      c += (255.0 - c) * (92.0 - l) / (255.0 - l);
    } else if (l > 190.0) {
      c *= 190.0 / l;
    }
  }
  Rgb accent{};
  for (int k = 0; k < 3; ++k) accent[k] = static_cast<std::uint8_t>(std::clamp(channel[k], 0.0, 255.0));
  const Rgb text = luminance(accent[0], accent[1], accent[2]) > 150.0 ? kDarkText : kLightText;
  return {accent, text};
}

std::uint64_t source_key(const std::string& path, std::uint64_t size, std::int64_t mtime_secs,
                         std::uint32_t mtime_nanos) {
  // The path's components without separators or "." parts, then their length.
  std::string bytes;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string_view part(path.data() + start, end - start);
    if (!part.empty() && part != ".") bytes += part;
    start = end + 1;
  }
  SipHasher13 h;
  h.write({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  h.write_u64(bytes.size());
  h.write_u64(size);
  h.write_u64(static_cast<std::uint64_t>(mtime_secs));
  h.write_u32(mtime_nanos);
  return h.finish();
}

std::uint64_t image_key(const RgbaImage& cover) {
  SipHasher13 h;
  h.write_u32(cover.width);
  h.write_u32(cover.height);
  h.write_u64(cover.pixels.size());
  h.write(cover.pixels);
  return h.finish();
}

fs::path cover_data_file(const fs::path& dir, std::uint64_t key) { return dir / (hex16(key) + ".rgba"); }

fs::path cover_png_file(const fs::path& dir, std::uint64_t key) { return dir / ("media-" + hex16(key) + ".png"); }

CoverResult serve_request(const CoverRequest& request, const fs::path& dir) {
  CoverResult result;
  result.path = request.path;
  result.generation = request.generation;

  struct stat st {};
  if (::stat(request.path.c_str(), &st) != 0) return result;
  const fs::path data_file =
      cover_data_file(dir, source_key(request.path, static_cast<std::uint64_t>(st.st_size), st.st_mtim.tv_sec,
                                      static_cast<std::uint32_t>(st.st_mtim.tv_nsec)));
  std::optional<RgbaImage> cover = read_cover_data(data_file);
  if (!cover) cover = cover_from_file(request.path, data_file, dir);
  if (!cover) return result;

  const fs::path png = cover_png_file(dir, image_key(*cover));
  std::error_code ec;
  bool have_png = fs::is_regular_file(png, ec);
  if (!have_png && write_png(png, *cover)) {
    have_png = true;
    prune_cache(dir, png);
  }
  if (have_png) result.art_url = path_to_file_uri(png.string());

  if (request.square) {
    RgbaImage square = square_cover(*cover);
    RgbaImage backdrop = backdrop_of(*cover);
    std::tie(result.accent, result.accent_text) = accent_colours(*cover);
    result.square_width = square.width;
    result.square_height = square.height;
    result.square_image = std::move(square.pixels);
    result.backdrop_width = backdrop.width;
    result.backdrop_height = backdrop.height;
    result.backdrop = std::move(backdrop.pixels);
  }
  result.cover_width = cover->width;
  result.cover_height = cover->height;
  result.cover = std::move(cover->pixels);
  return result;
}

void cover_worker_loop(std::shared_ptr<library::WakeChannel> wake, fs::path dir, std::shared_ptr<CoverShared> shared) {
  platform::set_thread_name(kThreadName);
  while (wake->wait() && !shared->stop.load()) {
    auto request = shared->request.take();
    if (!request) continue;
    CoverResult result = serve_request(*request, dir);
    // A newer request is waiting: this result is already stale.
    const bool overtaken = shared->request.inspect(
        [&](const std::optional<CoverRequest>& waiting) { return waiting && waiting->generation > result.generation; });
    if (!overtaken) shared->result.put(std::move(result));
  }
}

CoverWorkerHandle::CoverWorkerHandle(fs::path dir)
    : dir_(std::move(dir)),
      wake_(std::make_shared<library::WakeChannel>()),
      shared_(std::make_shared<CoverShared>()),
      thread_(cover_worker_loop, wake_, dir_, shared_) {}

CoverWorkerHandle::~CoverWorkerHandle() {
  shared_->stop.store(true);
  wake_->close();
  if (thread_.joinable()) thread_.join();
}

std::uint64_t CoverWorkerHandle::place_request(std::string path, bool square) {
  const std::uint64_t generation = ++next_generation_;
  shared_->request.put(CoverRequest{std::move(path), generation, square});
  wake_->post();
  return generation;
}

std::optional<CoverResult> CoverWorkerHandle::take_result() { return shared_->result.take(); }

Result<std::unique_ptr<CoverWorkerHandle>> spawn_worker_in(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return Result<std::unique_ptr<CoverWorkerHandle>>::failure(ec.message());
  return std::make_unique<CoverWorkerHandle>(dir);
}

}  // namespace melvo::covers
