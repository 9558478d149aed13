#include "library/image_ops.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

namespace melvo::library {
namespace {

QImage wrap(const RgbaImage& image) {
  return QImage(image.pixels.data(), static_cast<int>(image.width), static_cast<int>(image.height),
                static_cast<qsizetype>(image.width) * 4, QImage::Format_RGBA8888);
}

RgbaImage from_qimage(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_RGBA8888);
  RgbaImage out;
  out.width = static_cast<std::uint32_t>(image.width());
  out.height = static_cast<std::uint32_t>(image.height());
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height * 4);
  const std::size_t row = static_cast<std::size_t>(out.width) * 4;
  for (std::uint32_t y = 0; y < out.height; ++y) {
    std::memcpy(out.pixels.data() + y * row, image.constScanLine(static_cast<int>(y)), row);
  }
  return out;
}

// For each output index: the first input index and the normalised weights
// of the inputs from there on.
struct Taps {
  std::vector<std::uint32_t> first;
  std::vector<std::vector<float>> weights;
};

template <typename Kernel>
Taps taps(std::uint32_t in_size, std::uint32_t out_size, Kernel kernel, float support) {
  Taps t;
  t.first.resize(out_size);
  t.weights.resize(out_size);
  const float ratio = static_cast<float>(in_size) / static_cast<float>(out_size);
  const float scale = std::max(ratio, 1.0f);  // widen the kernel when shrinking
  const float reach = support * scale;
  for (std::uint32_t o = 0; o < out_size; ++o) {
    const float centre = (static_cast<float>(o) + 0.5f) * ratio;
    const auto left = static_cast<std::int64_t>(std::clamp(std::floor(centre - reach), 0.0f, static_cast<float>(in_size - 1)));
    const auto right = static_cast<std::int64_t>(std::clamp(std::ceil(centre + reach), static_cast<float>(left + 1),
                                                            static_cast<float>(in_size)));
    std::vector<float> w;
    float sum = 0.0f;
    for (std::int64_t i = left; i < right; ++i) {
      const float v = kernel((static_cast<float>(i) - (centre - 0.5f)) / scale);
      w.push_back(v);
      sum += v;
    }
    if (sum != 0.0f) {
      for (float& v : w) v /= sum;
    }
    t.first[o] = static_cast<std::uint32_t>(left);
    t.weights[o] = std::move(w);
  }
  return t;
}

template <typename Kernel>
RgbaImage resample(const RgbaImage& image, std::uint32_t w, std::uint32_t h, Kernel kernel, float support) {
  RgbaImage out{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
  if (image.empty() || w == 0 || h == 0) return out;
  const std::uint32_t iw = image.width;
  const Taps vertical = taps(image.height, h, kernel, support);
  std::vector<float> mid(static_cast<std::size_t>(iw) * h * 4);
  for (std::uint32_t y = 0; y < h; ++y) {
    float* dst = mid.data() + static_cast<std::size_t>(y) * iw * 4;
    const auto& weights = vertical.weights[y];
    for (std::size_t k = 0; k < weights.size(); ++k) {
      const std::uint8_t* src = image.pixels.data() + static_cast<std::size_t>(vertical.first[y] + k) * iw * 4;
      const float wk = weights[k];
      for (std::size_t i = 0; i < static_cast<std::size_t>(iw) * 4; ++i) dst[i] += wk * static_cast<float>(src[i]);
    }
  }
  const Taps horizontal = taps(iw, w, kernel, support);
  for (std::uint32_t y = 0; y < h; ++y) {
    const float* row = mid.data() + static_cast<std::size_t>(y) * iw * 4;
    std::uint8_t* dst = out.pixels.data() + static_cast<std::size_t>(y) * w * 4;
    for (std::uint32_t x = 0; x < w; ++x) {
      float acc[4] = {0, 0, 0, 0};
      const auto& weights = horizontal.weights[x];
      for (std::size_t k = 0; k < weights.size(); ++k) {
        const float* px = row + static_cast<std::size_t>(horizontal.first[x] + k) * 4;
        for (int c = 0; c < 4; ++c) acc[c] += weights[k] * px[c];
      }
      for (int c = 0; c < 4; ++c) dst[x * 4 + c] = static_cast<std::uint8_t>(std::clamp(std::round(acc[c]), 0.0f, 255.0f));
    }
  }
  return out;
}

float sinc(float x) {
  if (x == 0.0f) return 1.0f;
  const float a = x * std::numbers::pi_v<float>;
  return std::sin(a) / a;
}

// Box widths whose three passes approximate a Gaussian of `sigma`.
std::array<int, 3> box_sizes(float sigma) {
  constexpr int n = 3;
  const float ideal = std::sqrt(12.0f * sigma * sigma / n + 1.0f);
  int lower = static_cast<int>(std::floor(ideal));
  if (lower % 2 == 0) --lower;
  const int upper = lower + 2;
  const float m_ideal = (12.0f * sigma * sigma - n * lower * lower - 4.0f * n * lower - 3.0f * n) / (-4.0f * lower - 4.0f);
  const int m = static_cast<int>(std::round(m_ideal));
  std::array<int, 3> sizes{};
  for (int i = 0; i < n; ++i) sizes[i] = i < m ? lower : upper;
  return sizes;
}

// One box pass over `count` values `stride` apart, edges repeated.
void box_pass(const float* in, float* out, int count, std::size_t stride, int radius) {
  const auto at = [&](int i) { return in[static_cast<std::size_t>(std::clamp(i, 0, count - 1)) * stride]; };
  float sum = 0.0f;
  for (int k = -radius; k <= radius; ++k) sum += at(k);
  const float scale = 1.0f / static_cast<float>(2 * radius + 1);
  for (int i = 0; i < count; ++i) {
    out[static_cast<std::size_t>(i) * stride] = sum * scale;
    sum += at(i + radius + 1) - at(i - radius);
  }
}

}  // namespace

std::optional<RgbaImage> decode_picture(std::span<const std::uint8_t> data, std::string_view media_type) {
  const char* format = media_type == "image/png" ? "png" : media_type == "image/jpeg" ? "jpeg" : nullptr;
  if (format == nullptr || data.empty()) return std::nullopt;
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
  QImageReader reader(&buffer, format);
  reader.setAutoDetectImageFormat(false);
  reader.setDecideFormatFromContent(false);
  if (!reader.canRead()) return std::nullopt;
  // The size comes from the header, before any pixel is decoded. The
  // allocation limit is checked here rather than through Qt's process-wide
  // setting, which would also cap every other image of the program.
  const QSize size = reader.size();
  if (!size.isValid() || size.width() < 1 || size.height() < 1 || size.width() > kMaxPictureEdge ||
      size.height() > kMaxPictureEdge) {
    return std::nullopt;
  }
  if (static_cast<std::uint64_t>(size.width()) * static_cast<std::uint64_t>(size.height()) * 4 > kMaxDecodeBytes) {
    return std::nullopt;
  }
  const QImage image = reader.read();
  if (image.isNull() || image.width() > kMaxPictureEdge || image.height() > kMaxPictureEdge) return std::nullopt;
  return from_qimage(image);
}

std::pair<std::uint32_t, std::uint32_t> fit_inside(std::uint32_t w, std::uint32_t h, std::uint32_t max_w,
                                                   std::uint32_t max_h) {
  if (w == 0 || h == 0) return {0, 0};
  const QSize fitted = QSize(static_cast<int>(w), static_cast<int>(h))
                           .scaled(QSize(static_cast<int>(max_w), static_cast<int>(max_h)), Qt::KeepAspectRatio);
  return {static_cast<std::uint32_t>(std::max(1, fitted.width())), static_cast<std::uint32_t>(std::max(1, fitted.height()))};
}

RgbaImage shrink_area(const RgbaImage& image, std::uint32_t w, std::uint32_t h) {
  if (w == image.width && h == image.height) return image;
  return from_qimage(
      wrap(image).scaled(static_cast<int>(w), static_cast<int>(h), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

RgbaImage resize_lanczos3(const RgbaImage& image, std::uint32_t w, std::uint32_t h) {
  return resample(
      image, w, h, [](float x) { return std::abs(x) < 3.0f ? sinc(x) * sinc(x / 3.0f) : 0.0f; }, 3.0f);
}

RgbaImage resize_triangle(const RgbaImage& image, std::uint32_t w, std::uint32_t h) {
  return resample(
      image, w, h, [](float x) { return std::max(0.0f, 1.0f - std::abs(x)); }, 1.0f);
}

RgbaImage fast_blur(const RgbaImage& image, float sigma) {
  if (image.empty() || sigma <= 0.0f) return image;
  const int w = static_cast<int>(image.width);
  const int h = static_cast<int>(image.height);
  const std::size_t n = static_cast<std::size_t>(w) * h;
  std::vector<float> plane(n), scratch(n);
  RgbaImage out = image;
  for (int c = 0; c < 4; ++c) {
    for (std::size_t i = 0; i < n; ++i) plane[i] = image.pixels[i * 4 + c];
    for (int size : box_sizes(sigma)) {
      const int radius = (size - 1) / 2;
      for (int y = 0; y < h; ++y) box_pass(plane.data() + y * w, scratch.data() + y * w, w, 1, radius);
      for (int x = 0; x < w; ++x) box_pass(scratch.data() + x, plane.data() + x, h, static_cast<std::size_t>(w), radius);
    }
    for (std::size_t i = 0; i < n; ++i) {
      out.pixels[i * 4 + c] = static_cast<std::uint8_t>(std::clamp(std::round(plane[i]), 0.0f, 255.0f));
    }
  }
  return out;
}

RgbaImage crop(const RgbaImage& image, std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h) {
  RgbaImage out{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
  for (std::uint32_t row = 0; row < h; ++row) {
    std::memcpy(out.pixels.data() + static_cast<std::size_t>(row) * w * 4,
                image.pixels.data() + (static_cast<std::size_t>(y + row) * image.width + x) * 4,
                static_cast<std::size_t>(w) * 4);
  }
  return out;
}

}  // namespace melvo::library
