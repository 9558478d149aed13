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

void put_be32(QByteArray& bytes, int at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<char>(v >> (24 - 8 * k));
}

// A small PNG whose header claims another size, with a correct checksum,
// so only the pixel data gives it away.
QByteArray lying_png(std::uint32_t width, std::uint32_t height) {
  QByteArray png = test::encoded(16, 16, Qt::red, "PNG");
  put_be32(png, 16, width);
  put_be32(png, 20, height);
  put_be32(png, 29, test::png_crc32(png.mid(12, 17)));  // "IHDR" and its 13 bytes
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

// A JPEG, WebP or GIF of one size whose header claims `side` x `side`.
QByteArray jpeg_claiming(int side) {
  QByteArray jpeg = test::encoded(16, 16, Qt::blue, "JPEG");
  const qsizetype frame = jpeg.indexOf("\xff\xc0");  // baseline frame header: height, then width
  EXPECT_GT(frame, 0);
  for (const int at : {5, 7}) {
    jpeg[frame + at] = static_cast<char>(side >> 8);
    jpeg[frame + at + 1] = static_cast<char>(side);
  }
  return jpeg;
}

QByteArray webp_claiming(int side) {
  QByteArray webp = test::encoded(16, 16, Qt::blue, "WEBP");
  EXPECT_EQ(webp.mid(12, 4), QByteArray("VP8 "));  // lossy: 14-bit width and height from byte 26
  for (const int at : {26, 28}) {
    webp[at] = static_cast<char>(side);
    webp[at + 1] = static_cast<char>(side >> 8);
  }
  return webp;
}

QByteArray gif_claiming(int screen_side, int frame_side) {
  QByteArray gif = test::tiny_gif();
  for (const auto& [at, side] : {std::pair{6, screen_side}, {8, screen_side}, {32, frame_side}, {34, frame_side}}) {
    gif[at] = static_cast<char>(side);
    gif[at + 1] = static_cast<char>(side >> 8);
  }
  return gif;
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

// libpng allocates a chunk's declared length before reading it, beyond
// the decoder's allocation cap: unchecked, the 2 GiB text chunk below costs
// 2 GiB and seconds, from a file as from a tag.
TEST(CheckedImageReading, PngChunksDeclaringMoreThanThePictureHoldsAreRefusedUnread) {
  const ImageLimits limits{.max_side = 100, .max_decode_bytes = 1'000'000};
  const QByteArray text("Comment\0Alfa", 12);
  const QByteArray png = test::encoded(8, 8, Qt::red, "PNG");
  const auto rest = static_cast<std::uint32_t>(png.size() - 33);  // what follows the inserted chunk
  struct Case {
    const char* what;
    QByteArray bytes;
    std::optional<ImageFailure> failure;
  };
  const std::vector<Case> cases = {
      {"text chunk declaring 2 GiB", test::png_with_chunk("tEXt", 0x7FFF'FFF0u, text), ImageFailure::Corrupt},
      {"length beyond what PNG allows", test::png_with_chunk("tEXt", 0xFFFF'FFF0u, text), ImageFailure::Corrupt},
      {"unknown chunk one byte past the end",
       test::png_with_chunk("zoNe", static_cast<std::uint32_t>(text.size()) + rest + 1, text), ImageFailure::Corrupt},
      {"text chunk holding what it declares",
       test::png_with_chunk("tEXt", static_cast<std::uint32_t>(text.size()), text), std::nullopt},
      {"bytes after the end chunk are not looked at", png + QByteArray(40, '\xff'), std::nullopt},
  };
  const long peak_before = test::peak_resident_mib();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const fs::path file = test::dirs().work / ("chunks" + std::to_string(i) + ".png");
    test::write_file(file, c.bytes.toStdString());
    for (const CheckedImage& got : {read_bytes(c.bytes, limits), read_image_checked(file, limits)}) {
      EXPECT_EQ(got.failure, c.failure);
      EXPECT_EQ(got.image.size(), c.failure ? QSize(0, 0) : QSize(8, 8));
    }
  }
  EXPECT_LT(test::peak_resident_mib() - peak_before, 256);
}

// Where the content decides, only the four formats of outside pictures are
// decoded, and their headers are held to the limits before any pixel; what
// a header hides is left to the process-wide cap.
TEST(CheckedImageReading, ContentDecidesAmongPngJpegGifAndWebpWithinTheLimits) {
  const ImageLimits limits{.max_side = 1000, .max_decode_bytes = 5'000'000};
  const QByteArray svg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><rect/></svg>)");
  struct Case {
    const char* what;
    QByteArray bytes;
    ImageLimits limits;
    std::optional<ImageFailure> failure;
  };
  const std::vector<Case> cases = {
      {"GIF", test::tiny_gif(), limits, std::nullopt},
      {"WebP", test::encoded(16, 16, Qt::blue, "WEBP"), limits, std::nullopt},
      {"JPEG", test::encoded(16, 16, Qt::blue, "JPEG"), limits, std::nullopt},
      {"BMP", test::encoded(16, 16, Qt::blue, "BMP"), limits, ImageFailure::UnknownFormat},
      {"TIFF", test::encoded(16, 16, Qt::blue, "TIFF"), limits, ImageFailure::UnknownFormat},
      {"SVG", svg, limits, ImageFailure::UnknownFormat},
      {"JPEG claiming 60000 x 60000", jpeg_claiming(60'000), limits, ImageFailure::TooManyPixels},
      {"WebP claiming 16383 x 16383", webp_claiming(16'383), limits, ImageFailure::TooManyPixels},
      {"GIF frame claiming 60000 x 60000", gif_claiming(60'000, 60'000), limits, ImageFailure::TooManyPixels},
      // The size a GIF reports is its frame's; its screen is allocated
      // whole, which only the cap refuses.
      {"GIF screen claiming 60000 x 60000", gif_claiming(60'000, 1), limits, ImageFailure::Corrupt},
      {"JPEG over the cap within the caller's limits",
       jpeg_claiming(8000),
       {.max_side = 8000, .max_decode_bytes = 1'000'000'000},
       ImageFailure::Corrupt},
  };
  const long peak_before = test::peak_resident_mib();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CheckedImage got = read_bytes(c.bytes, c.limits);
    EXPECT_EQ(got.failure, c.failure);
    EXPECT_EQ(got.image.isNull(), c.failure.has_value());
  }
  EXPECT_LT(test::peak_resident_mib() - peak_before, 256);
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
