#include "library/image_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <optional>
#include <span>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include "util/regular_file.h"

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
    const auto left =
        static_cast<std::int64_t>(std::clamp(std::floor(centre - reach), 0.0f, static_cast<float>(in_size - 1)));
    const auto right = static_cast<std::int64_t>(
        std::clamp(std::ceil(centre + reach), static_cast<float>(left + 1), static_cast<float>(in_size)));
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
      for (int c = 0; c < 4; ++c)
        dst[x * 4 + c] = static_cast<std::uint8_t>(std::clamp(std::round(acc[c]), 0.0f, 255.0f));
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
  const float m_ideal =
      (12.0f * sigma * sigma - n * lower * lower - 4.0f * n * lower - 3.0f * n) / (-4.0f * lower - 4.0f);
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

CheckedImage refused(ImageFailure why) { return {QImage(), why}; }

// Memory of a decoded image of `size` in `format`, rows padded to 32 bits as
// QImage pads them; 32 bits a pixel when the decoder does not say.
std::uint64_t decoded_bytes(QSize size, QImage::Format format) {
  const std::uint64_t bits = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
  const std::uint64_t line = (static_cast<std::uint64_t>(size.width()) * bits + 31) / 32 * 4;
  return line * static_cast<std::uint64_t>(size.height());
}

bool too_wide(QSize size, int max_side) { return size.width() > max_side || size.height() > max_side; }

// The picture's bytes as the walks below read them, from the file or the
// buffer. A walk byte by byte goes through a window, so that it costs no
// call for each byte; a read of a few bytes elsewhere takes only those.
class PictureBytes {
 public:
  // Fills `out` with the bytes from `at`; returns how many it could.
  using Fill = std::function<std::size_t(std::uint64_t at, std::span<std::uint8_t> out)>;
  PictureBytes(std::uint64_t size, Fill fill) : size_(size), fill_(std::move(fill)) {}

  std::uint64_t size() const { return size_; }

  // The byte at `at`; none past the end or where it cannot be read.
  std::optional<std::uint8_t> at(std::uint64_t at) {
    if (at >= size_) return std::nullopt;
    if (at < start_ || at - start_ >= held_) {
      window_.resize(kWindow);
      start_ = at;
      held_ =
          fill_(at, std::span(window_).first(static_cast<std::size_t>(std::min<std::uint64_t>(kWindow, size_ - at))));
      if (held_ == 0) return std::nullopt;
    }
    return window_[static_cast<std::size_t>(at - start_)];
  }

  // The `out.size()` bytes from `at`; false when they are not all there.
  bool read(std::uint64_t at, std::span<std::uint8_t> out) {
    if (at > size_ || out.size() > size_ - at) return false;
    if (at >= start_ && at - start_ + out.size() <= held_) {
      std::memcpy(out.data(), window_.data() + (at - start_), out.size());
      return true;
    }
    return fill_(at, out) == out.size();
  }

 private:
  static constexpr std::size_t kWindow = 64 * 1024;
  std::uint64_t size_;
  Fill fill_;
  std::vector<std::uint8_t> window_;
  std::uint64_t start_ = 0;
  std::size_t held_ = 0;
};

std::uint32_t big_endian32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

// libpng allocates each chunk's declared length before it reads the chunk,
// outside the decoder's allocation cap: a tiny file declaring a chunk of
// 2 GiB costs 2 GiB and seconds before any pixel. A PNG whose chunk headers
// declare more than the data holds is refused before the decoder sees it.
// Anything else passes: its own decoder judges it.
bool png_chunks_fit(PictureBytes& bytes) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::uint8_t head[8];
  if (!bytes.read(0, head) || std::memcmp(head, kSignature, sizeof head) != 0) return true;
  // Past the signature, each chunk: length, type, data, checksum.
  for (std::uint64_t at = 8; bytes.read(at, head);) {
    const std::uint64_t length = big_endian32(head);
    if (length > 0x7FFF'FFFFu || length + 12 > bytes.size() - at) return false;
    if (std::memcmp(head + 4, "IEND", 4) == 0) break;
    at += length + 12;
  }
  return true;
}

// A progressive JPEG is decoded with one pass over the whole picture for
// each of its scans, however little a scan holds: a 400 KB file of 20,000
// empty scans at 2048 x 2048 costs half a minute of a core. Encoders write
// about ten scans (a dozen in common use); a hundred leaves a wide margin
// and bounds such a picture to a fraction of a second.
constexpr int kMostJpegScans = 100;

// The memory a JPEG decoder keeps beside the picture: the coefficients of
// every block of every component (64 of two bytes each), over blocks
// rounded up to whole units of the component's sampling, when the picture
// comes in more than one scan (progressive, or one scan per component),
// whose every pass adds to them. A progressive 4:4:4 picture of 5016 x
// 5016 keeps 144 MiB of them, half again its decoded pixels.
struct JpegFrame {
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  bool progressive = false;
  std::vector<std::pair<unsigned, unsigned>> sampling;  // each component's horizontal and vertical factor

  std::uint64_t coefficient_bytes() const {
    unsigned most_h = 1;
    unsigned most_v = 1;
    for (const auto& [h, v] : sampling) {
      most_h = std::max(most_h, h);
      most_v = std::max(most_v, v);
    }
    const auto blocks = [](std::uint64_t pixels, unsigned factor, unsigned most, unsigned unit) {
      const std::uint64_t count = (pixels * factor + most * 8 - 1) / (most * 8);
      return (count + unit - 1) / unit * unit;
    };
    std::uint64_t bytes = 0;
    for (const auto& [h, v] : sampling) {
      if (h == 0 || v == 0) continue;
      bytes += blocks(width, h, most_h, h) * blocks(height, v, most_v, v) * 64 * 2;
    }
    return bytes;
  }
};

// Reads a frame header (its segment's data from `at`, `length` bytes).
std::optional<JpegFrame> read_frame(PictureBytes& bytes, std::uint64_t at, unsigned length, std::uint8_t marker) {
  std::uint8_t head[6];
  if (length < 6 || !bytes.read(at, head)) return std::nullopt;
  JpegFrame frame;
  frame.height = static_cast<std::uint64_t>(head[1]) << 8 | head[2];
  frame.width = static_cast<std::uint64_t>(head[3]) << 8 | head[4];
  frame.progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
  for (unsigned c = 0; c < head[5] && 6 + 3 * c + 3 <= length; ++c) {
    const std::optional<std::uint8_t> factors = bytes.at(at + 6 + 3 * c + 1);
    if (!factors) break;
    frame.sampling.emplace_back(*factors >> 4, *factors & 0xF);
  }
  return frame;
}

// Walks a JPEG's segments as its decoder meets them, before it does: each
// segment skipped by its length, and the coded data after a scan's header
// (where a 0xFF is followed by 0x00 or a restart marker), as any stray
// bytes between segments, skipped up to the next marker. Counts its scans,
// and gives the memory its decoder keeps beside the picture (see
// JpegFrame), nothing for another format. A picture of more scans than
// the bound above gives none; anything else passes, and its decoder judges
// it.
std::optional<std::uint64_t> jpeg_decoder_bytes(PictureBytes& bytes) {
  if (bytes.at(0) != 0xFF || bytes.at(1) != 0xD8) return 0;
  int scans = 0;
  std::optional<JpegFrame> frame;
  const auto kept = [&]() -> std::uint64_t {
    return frame && (frame->progressive || scans > 1) ? frame->coefficient_bytes() : 0;
  };
  for (std::uint64_t at = 2;;) {
    std::optional<std::uint8_t> b = bytes.at(at);
    while (b && *b != 0xFF) b = bytes.at(++at);
    while (b && *b == 0xFF) b = bytes.at(++at);
    if (!b) return kept();
    const std::uint8_t marker = *b;
    ++at;
    // A stuffed data byte, a restart marker, the start of the picture or a
    // marker of no length: nothing follows them to skip.
    if (marker == 0x00 || (marker >= 0xD0 && marker <= 0xD8) || marker == 0x01) continue;
    if (marker == 0xD9) return kept();  // the end of the picture
    const std::optional<std::uint8_t> high = bytes.at(at);
    const std::optional<std::uint8_t> low = bytes.at(at + 1);
    if (!high || !low) return kept();
    const unsigned length = static_cast<unsigned>(*high) << 8 | *low;
    if (length < 2) return kept();
    if (marker == 0xDA && ++scans > kMostJpegScans) return std::nullopt;
    // Frame headers: every start-of-frame marker but the tables' (C4, C8, CC).
    if (!frame && marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      frame = read_frame(bytes, at + 2, length - 2, marker);
    }
    at += length;
  }
}

// Whether the picture's structure is fit for its decoder (see the two
// walks above), and the memory its decoder keeps beside the decoded
// picture: none when it is not fit.
std::optional<std::uint64_t> decoder_bytes(PictureBytes& bytes) {
  if (!png_chunks_fit(bytes)) return std::nullopt;
  return jpeg_decoder_bytes(bytes);
}

// The formats outside pictures come in. The other plugins installed (SVG,
// TIFF, icons and more) draw or allocate beyond what the checks here and
// the allocation cap bound, and no picture of ours needs them.
bool decoded_format(const QByteArray& format) {
  return format == "png" || format == "jpeg" || format == "gif" || format == "webp";
}

// `kept_beside`: what the decoder keeps beside the picture while it
// decodes (see decoder_bytes), counted in the memory limit.
CheckedImage decode(QIODevice& device, const ImageLimits& limits, std::uint64_t kept_beside) {
  // Every decode of the program is capped by this one process-wide value,
  // which no caller changes; the callers' own, smaller limits are checked
  // below before any pixel is decoded.
  static const bool capped = [] {
    QImageReader::setAllocationLimit(kDecoderAllocationCapMiB);
    return true;
  }();
  (void)capped;

  QImageReader reader(&device, limits.format != nullptr ? QByteArray(limits.format) : QByteArray());
  reader.setAutoDetectImageFormat(limits.format == nullptr);
  reader.setDecideFormatFromContent(limits.format == nullptr);
  if (!reader.canRead() || !decoded_format(reader.format())) return refused(ImageFailure::UnknownFormat);
  const QSize size = reader.size();
  if (!size.isValid() || size.isEmpty()) return refused(ImageFailure::Corrupt);
  if (too_wide(size, limits.max_side)) return refused(ImageFailure::TooManyPixels);
  if (decoded_bytes(size, reader.imageFormat()) > limits.max_decode_bytes ||
      kept_beside > limits.max_decode_bytes - decoded_bytes(size, reader.imageFormat())) {
    return refused(ImageFailure::OverMemoryLimit);
  }
  QImage image = reader.read();
  if (image.isNull()) return refused(ImageFailure::Corrupt);
  // A header that understated the picture is caught here.
  if (too_wide(image.size(), limits.max_side)) return refused(ImageFailure::TooManyPixels);
  if (static_cast<std::uint64_t>(image.sizeInBytes()) > limits.max_decode_bytes) {
    return refused(ImageFailure::OverMemoryLimit);
  }
  return {std::move(image), std::nullopt};
}

}  // namespace

CheckedImage read_image_checked(const std::filesystem::path& file, const ImageLimits& limits) {
  // Opened without blocking, so a named pipe cannot stall the reader; the
  // checks then apply to the file actually opened.
  struct stat st {};
  FileRefusal refusal{};
  const int fd = open_regular_file(file, st, refusal);
  if (fd < 0) return refused(ImageFailure::Unreadable);
  if (static_cast<std::uint64_t>(st.st_size) > limits.max_file_bytes) {
    ::close(fd);
    return refused(ImageFailure::FileTooLarge);
  }
  PictureBytes bytes(static_cast<std::uint64_t>(st.st_size), [fd](std::uint64_t at, std::span<std::uint8_t> out) {
    const ssize_t got = ::pread(fd, out.data(), out.size(), static_cast<off_t>(at));
    return got > 0 ? static_cast<std::size_t>(got) : 0;
  });
  const std::optional<std::uint64_t> kept_beside = decoder_bytes(bytes);
  if (!kept_beside) {
    ::close(fd);
    return refused(ImageFailure::Corrupt);
  }
  QFile device;
  if (!device.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return refused(ImageFailure::Unreadable);
  }
  return decode(device, limits, *kept_beside);
}

CheckedImage read_image_checked(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
  if (bytes.size() > limits.max_file_bytes) return refused(ImageFailure::FileTooLarge);
  PictureBytes held(bytes.size(), [bytes](std::uint64_t at, std::span<std::uint8_t> out) {
    const std::size_t n = std::min<std::size_t>(out.size(), bytes.size() - static_cast<std::size_t>(at));
    std::memcpy(out.data(), bytes.data() + at, n);
    return n;
  });
  const std::optional<std::uint64_t> kept_beside = decoder_bytes(held);
  if (!kept_beside) return refused(ImageFailure::Corrupt);
  QByteArray data =
      QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  if (!buffer.open(QIODevice::ReadOnly)) return refused(ImageFailure::Unreadable);
  return decode(buffer, limits, *kept_beside);
}

std::optional<RgbaImage> decode_picture(std::span<const std::uint8_t> data, std::string_view media_type) {
  const char* format = media_type == "image/png" ? "png" : media_type == "image/jpeg" ? "jpeg" : nullptr;
  if (format == nullptr) return std::nullopt;
  const CheckedImage checked =
      read_image_checked(data, {.max_side = kMaxPictureEdge, .max_decode_bytes = kMaxDecodeBytes, .format = format});
  if (!checked) return std::nullopt;
  return from_qimage(checked.image);
}

std::pair<std::uint32_t, std::uint32_t> fit_inside(std::uint32_t w, std::uint32_t h, std::uint32_t max_w,
                                                   std::uint32_t max_h) {
  if (w == 0 || h == 0) return {0, 0};
  const QSize fitted = QSize(static_cast<int>(w), static_cast<int>(h))
                           .scaled(QSize(static_cast<int>(max_w), static_cast<int>(max_h)), Qt::KeepAspectRatio);
  return {static_cast<std::uint32_t>(std::max(1, fitted.width())),
          static_cast<std::uint32_t>(std::max(1, fitted.height()))};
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
      for (int x = 0; x < w; ++x)
        box_pass(scratch.data() + x, plane.data() + x, h, static_cast<std::size_t>(w), radius);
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
