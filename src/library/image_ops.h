#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace melvo::library {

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
// decodes that would need more than 20 MiB; the size is checked before any
// pixel is decoded.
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
