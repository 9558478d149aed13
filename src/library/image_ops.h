#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <QImage>

namespace melvo::library {

// Why an outside picture was refused.
enum class ImageFailure {
  Unreadable,       // missing, not a regular file, or cannot be opened
  FileTooLarge,     // more bytes than the caller accepts
  UnknownFormat,    // no decoder takes it, or not the one format asked for
  TooManyPixels,    // wider or higher than the caller accepts
  OverMemoryLimit,  // the decoded image would need more memory than allowed
  Corrupt,          // the decoder failed on the data
};

// What one caller accepts; every limit is inclusive.
struct ImageLimits {
  std::uint64_t max_file_bytes = std::numeric_limits<std::uint64_t>::max();
  int max_side = 0;                    // pixels, for the width and the height
  std::uint64_t max_decode_bytes = 0;  // memory of the decoded image
  const char* format = nullptr;        // only this format ("png", "jpeg"); null: the content decides,
                                       // among PNG, JPEG, GIF and WebP
};

struct CheckedImage {
  QImage image;                         // null on failure
  std::optional<ImageFailure> failure;  // empty on success
  explicit operator bool() const { return !failure.has_value(); }
};

// The one way outside pictures (tag covers, picked covers, stored artwork,
// background pictures) are decoded. The file size, the header's width and
// height and the memory the decode needs (the decoded image, and the
// coefficients a JPEG decoder keeps beside it for a picture of several
// scans) are checked against `limits` before any pixel is decoded; the
// decoded size is checked again.
// A PNG whose chunks declare more bytes than it holds, or a JPEG of more
// scans than any encoder writes (each costs a pass over the whole picture),
// is refused as Corrupt before the decoder reads it.
// Qt's allocation cap is process-wide, so it is set once for the program
// (to the largest limit any caller uses) and never per call.
CheckedImage read_image_checked(const std::filesystem::path& file, const ImageLimits& limits);
CheckedImage read_image_checked(std::span<const std::uint8_t> bytes, const ImageLimits& limits);

// The process-wide decoder allocation cap, in MiB.
inline constexpr int kDecoderAllocationCapMiB = 96;

// 8-bit RGBA pixels, rows top to bottom, not premultiplied.
struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes

  bool empty() const { return width == 0 || height == 0; }
};

using Rgb = std::array<std::uint8_t, 3>;

// Limits for every picture taken from a file's tags.
inline constexpr int kMaxPictureEdge = 2048;
inline constexpr std::uint64_t kMaxDecodeBytes = 20ULL * 1024 * 1024;

// Decodes a PNG or JPEG picture as its media type says (content that says
// otherwise fails), refusing pictures wider or higher than 2,048 pixels and
// decodes that would need more than 20 MiB.
std::optional<RgbaImage> decode_picture(std::span<const std::uint8_t> data, std::string_view media_type);

// The size that fits inside `max_w` x `max_h` keeping the aspect ratio.
std::pair<std::uint32_t, std::uint32_t> fit_inside(std::uint32_t w, std::uint32_t h, std::uint32_t max_w,
                                                   std::uint32_t max_h);

// Area-averaging reduction (for shrinking only).
RgbaImage shrink_area(const RgbaImage& image, std::uint32_t w, std::uint32_t h);

// Separable resampling: a vertical pass kept in floating point, then a
// horizontal pass rounded and clamped to 0..255.
RgbaImage resize_lanczos3(const RgbaImage& image, std::uint32_t w, std::uint32_t h);
RgbaImage resize_triangle(const RgbaImage& image, std::uint32_t w, std::uint32_t h);

// A fast approximation of a Gaussian blur: three box blurs each way.
RgbaImage fast_blur(const RgbaImage& image, float sigma);

RgbaImage crop(const RgbaImage& image, std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h);

}  // namespace melvo::library
