// The one checked way outside pictures are decoded.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include "cover_fixtures.h"
#include "library/image_ops.h"
#include "support/test_dirs.h"

namespace melvo::library {
namespace {

namespace fs = std::filesystem;

std::uint32_t crc32(const QByteArray& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char ch : bytes) {
    crc ^= static_cast<std::uint8_t>(ch);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void put_be32(QByteArray& bytes, int at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<char>(v >> (24 - 8 * k));
}

// A small PNG whose header claims another size, with a correct checksum,
// so only the pixel data gives it away.
QByteArray lying_png(std::uint32_t width, std::uint32_t height) {
  QByteArray png = test::encoded(16, 16, Qt::red, "PNG");
  put_be32(png, 16, width);
  put_be32(png, 20, height);
  put_be32(png, 29, crc32(png.mid(12, 17)));  // "IHDR" and its 13 bytes
  return png;
}

QByteArray png16(int w, int h) {
  QImage image(w, h, QImage::Format_RGBA64);
  image.fill(QColor(10, 200, 30));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

CheckedImage read_bytes(const QByteArray& bytes, const ImageLimits& limits) {
  return read_image_checked(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())),
      limits);
}

TEST(CheckedImageReading, RefusesByTheCallersLimitsBeforeDecoding) {
  const ImageLimits limits{.max_side = 1000, .max_decode_bytes = 5'000'000};
  const QByteArray png = test::encoded(1000, 300, Qt::blue, "PNG");
  const QByteArray cut = png.left(png.size() / 2);
  struct Case {
    const char* what;
    QByteArray bytes;
    ImageLimits limits;
    std::optional<ImageFailure> failure;  // empty: decoded
  };
  const std::vector<Case> cases = {
      {"within every limit", png, limits, std::nullopt},
      {"the side limit is inclusive", test::encoded(1000, 1000, Qt::blue, "PNG"), limits, std::nullopt},
      {"one pixel too wide", test::encoded(1001, 10, Qt::blue, "PNG"), limits, ImageFailure::TooManyPixels},
      {"header claims a huge picture", lying_png(60'000, 60'000), limits, ImageFailure::TooManyPixels},
      {"header's size over the memory limit",
       lying_png(1000, 1000),
       {.max_side = 1000, .max_decode_bytes = 3'000'000},
       ImageFailure::OverMemoryLimit},
      // 16 bits a channel take twice the memory of 8.
      {"8-bit 1000 x 1000 in 4 MB",
       test::encoded(1000, 1000, Qt::green, "PNG"),
       {.max_side = 1000, .max_decode_bytes = 4'000'000},
       std::nullopt},
      {"16-bit 1000 x 1000 over 4 MB",
       png16(1000, 1000),
       {.max_side = 1000, .max_decode_bytes = 4'000'000},
       ImageFailure::OverMemoryLimit},
      {"truncated", cut, limits, ImageFailure::Corrupt},
      {"header promises more rows than the data holds", lying_png(500, 500), limits, ImageFailure::Corrupt},
      {"not an image", QByteArray("plain text, no picture"), limits, ImageFailure::UnknownFormat},
      {"empty", QByteArray(), limits, ImageFailure::UnknownFormat},
      {"JPEG where only PNG is taken",
       test::encoded(10, 10, Qt::blue, "JPEG"),
       {.max_side = 1000, .max_decode_bytes = 5'000'000, .format = "png"},
       ImageFailure::UnknownFormat},
      {"more bytes than accepted",
       png,
       {.max_file_bytes = static_cast<std::uint64_t>(png.size() - 1), .max_side = 1000, .max_decode_bytes = 5'000'000},
       ImageFailure::FileTooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CheckedImage got = read_bytes(c.bytes, c.limits);
    EXPECT_EQ(got.failure, c.failure);
    EXPECT_EQ(got.image.isNull(), c.failure.has_value());
  }
  // However small a caller's limits, the process-wide cap is the program's one.
  EXPECT_EQ(QImageReader::allocationLimit(), kDecoderAllocationCapMiB);
}

TEST(CheckedImageReading, FilesAreCheckedBeforeTheyAreRead) {
  const fs::path work = test::dirs().work;
  const QByteArray png = test::encoded(40, 20, Qt::red, "PNG");
  test::write_file(work / "cover.jpg", png.toStdString());  // the content decides, not the name
  ASSERT_EQ(::mkfifo((work / "pipe.png").c_str(), 0600), 0);
  const ImageLimits limits{
      .max_file_bytes = static_cast<std::uint64_t>(png.size()), .max_side = 100, .max_decode_bytes = 1'000'000};

  const CheckedImage read = read_image_checked(work / "cover.jpg", limits);
  ASSERT_TRUE(read);
  EXPECT_EQ(read.image.size(), QSize(40, 20));

  test::write_file(work / "padded.png", png.toStdString() + std::string(1, '\0'));
  for (const auto& [name, failure] : std::vector<std::pair<std::string, ImageFailure>>{
           {"padded.png", ImageFailure::FileTooLarge},
           {"missing.png", ImageFailure::Unreadable},
           {"", ImageFailure::Unreadable},
           {"pipe.png", ImageFailure::Unreadable},  // never waits for a writer
       }) {
    EXPECT_EQ(read_image_checked(name.empty() ? work : work / name, limits).failure, failure) << name;
  }
}

}  // namespace
}  // namespace melvo::library
