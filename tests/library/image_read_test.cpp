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
#include <QImageWriter>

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

// Bits of a JPEG scan's coded data, most significant first, with a 0x00
// after each 0xFF and the last byte padded with ones.
class ScanBits {
 public:
  void put(std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      byte_ = static_cast<std::uint8_t>(byte_ << 1 | ((value >> i) & 1));
      if (++used_ == 8) flush();
    }
  }
  QByteArray finish() {
    if (used_ > 0) put(0xFF, 8 - used_);
    return std::move(out_);
  }

 private:
  void flush() {
    out_.append(static_cast<char>(byte_));
    if (byte_ == 0xFF) out_.append('\0');
    byte_ = 0;
    used_ = 0;
  }
  QByteArray out_;
  std::uint8_t byte_ = 0;
  int used_ = 0;
};

QByteArray segment(std::uint8_t marker, const QByteArray& body) {
  QByteArray out("\xff");
  out.append(static_cast<char>(marker));
  out.append(static_cast<char>((body.size() + 2) >> 8));
  out.append(static_cast<char>(body.size() + 2));
  return out + body;
}

// A grey progressive JPEG of 2048 x 2048 written marker by marker: its DC
// scan, then `scans` - 1 scans of every AC coefficient that hold nothing
// (each block's coefficients end at once, in runs of end-of-block codes),
// each of which costs the decoder a pass over the whole picture.
// `stray_bytes`: bytes before the first scan that the decoder skips.
QByteArray progressive_jpeg(int scans, bool stray_bytes = false) {
  constexpr int kSide = 2048;
  constexpr std::uint32_t kBlocks = (kSide / 8) * (kSide / 8);
  QByteArray jpeg("\xff\xd8");
  jpeg += segment(0xDB, QByteArray(1, '\0') + QByteArray(64, '\1'));
  jpeg += segment(0xC2, QByteArray("\x08\x08\x00\x08\x00\x01\x01\x11\x00", 9));
  // DC table: one code, '0', for a difference of 0. AC table: '0' for a run
  // of 2^14 end-of-block codes and the 14 bits after it, '10' for a run of
  // 2 and its 1 bit.
  QByteArray dc_counts(16, '\0');
  dc_counts[0] = 1;
  jpeg += segment(0xC4, QByteArray(1, '\x00') + dc_counts + QByteArray(1, '\x00'));
  QByteArray ac_counts(16, '\0');
  ac_counts[0] = 1;
  ac_counts[1] = 1;
  jpeg += segment(0xC4, QByteArray(1, '\x10') + ac_counts + QByteArray("\xe0\x10", 2));
  if (stray_bytes) jpeg += QByteArray("\x00\x17\x2a", 3);
  jpeg += segment(0xDA, QByteArray("\x01\x01\x00\x00\x00\x00", 6));
  ScanBits dc;
  for (std::uint32_t i = 0; i < kBlocks; ++i) dc.put(0, 1);
  jpeg += dc.finish();
  for (int scan = 1; scan < scans; ++scan) {
    jpeg += segment(0xDA, QByteArray("\x01\x01\x00\x01\x3f\x00", 6));
    ScanBits ac;
    for (int run = 0; run < 2; ++run) {
      ac.put(0, 1);
      ac.put(0x3FFF, 14);  // 16384 + 16383 blocks
    }
    ac.put(0b10, 2);
    ac.put(0, 1);  // the last 2 blocks
    jpeg += ac.finish();
  }
  return jpeg + QByteArray("\xff\xd9");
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

// A picture read from its bytes and from a file holding them: the same
// outcome both ways, and an image of `size` only where it is read.
void expect_both_reads(const QByteArray& bytes, const ImageLimits& limits, const std::string& file_name,
                       std::optional<ImageFailure> failure, QSize size) {
  const fs::path file = test::dirs().work / file_name;
  test::write_file(file, bytes.toStdString());
  for (const CheckedImage& got : {read_bytes(bytes, limits), read_image_checked(file, limits)}) {
    EXPECT_EQ(got.failure, failure);
    EXPECT_EQ(got.image.size(), failure ? QSize(0, 0) : size);
  }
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
    expect_both_reads(c.bytes, limits, "chunks" + std::to_string(i) + ".png", c.failure, QSize(8, 8));
  }
  EXPECT_LT(test::peak_resident_mib() - peak_before, 256);
}

// Each scan of a progressive JPEG costs a pass over the whole picture: a
// file of a few hundred KB and 20,000 empty scans, within every size limit,
// would hold a core for half a minute. Such a picture is refused before
// its decoder runs, from a file as from a tag; a picture of the scans
// encoders write decodes.
TEST(CheckedImageReading, JpegsOfMoreScansThanEncodersWriteAreRefusedUndecoded) {
  const ImageLimits limits{.max_side = 2048, .max_decode_bytes = 20 * 1024 * 1024};
  const struct {
    const char* what;
    QByteArray bytes;
    std::optional<ImageFailure> failure;
  } cases[] = {
      {"ten scans", progressive_jpeg(10), std::nullopt},
      {"a hundred scans", progressive_jpeg(100), std::nullopt},
      {"a hundred and one scans", progressive_jpeg(101), ImageFailure::Corrupt},
      {"20,000 scans", progressive_jpeg(20'000), ImageFailure::Corrupt},
      {"20,000 scans after stray bytes", progressive_jpeg(20'000, true), ImageFailure::Corrupt},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.what);
    expect_both_reads(c.bytes, limits, "scans" + std::to_string(i) + ".jpg", c.failure, QSize(2048, 2048));
  }
}

// A JPEG of `w` x `h` as Qt writes it (colour in 4:2:0, or grey), in one
// scan or progressive.
QByteArray written_jpeg(int w, int h, bool progressive, bool grey) {
  QImage image(w, h, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
  image.fill(QColor(40, 120, 200));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setProgressiveScanWrite(progressive);
  EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
  return bytes;
}

// A progressive JPEG's decoder keeps every block's coefficients beside the
// picture it decodes (for a 4:4:4 picture of 5016 x 5016, 144 MiB beside
// its 96 MiB): they count in the caller's memory limit, over blocks rounded
// up to whole sampling units, each component at its own sampling. A
// picture of one scan keeps none.
TEST(CheckedImageReading, ProgressiveJpegsCountTheirDecodersCoefficientsInTheMemoryLimit) {
  // 500 x 300 in 4:2:0: the grey blocks 64 x 38 (63 and 38 rounded up to
  // the sampling of 2), each colour 32 x 19; 128 bytes a block.
  constexpr std::uint64_t kColourPixels = 500 * 300 * 4;
  constexpr std::uint64_t kColourBlocks = 64 * 38 + 2 * 32 * 19;
  constexpr std::uint64_t kGreyPixels = 512 * 512;
  constexpr std::uint64_t kGreyBlocks = 64 * 64;
  QByteArray full_colour = written_jpeg(512, 512, true, false);
  const qsizetype frame = full_colour.indexOf("\xff\xc2");
  ASSERT_GT(frame, 0);
  ASSERT_EQ(full_colour.mid(frame + 10, 7), QByteArray("\x01\x22\x00\x02\x11\x01\x03", 7));
  full_colour[frame + 11] = 0x11;  // every component at full size: 4:4:4
  const struct {
    const char* what;
    QByteArray bytes;
    std::uint64_t memory;  // the decoded picture and what its decoder keeps
    bool decodes;          // where the limit holds the memory
  } cases[] = {
      {"one scan, 4:2:0", written_jpeg(500, 300, false, false), kColourPixels, true},
      {"progressive, 4:2:0", written_jpeg(500, 300, true, false), kColourPixels + kColourBlocks * 128, true},
      {"progressive, grey", written_jpeg(512, 512, true, true), kGreyPixels + kGreyBlocks * 128, true},
      {"progressive, 4:4:4", full_colour, 512 * 512 * 4 + 3 * 64 * 64 * 128, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(read_bytes(c.bytes, {.max_side = 512, .max_decode_bytes = c.memory - 1}).failure,
              ImageFailure::OverMemoryLimit);
    const CheckedImage within = read_bytes(c.bytes, {.max_side = 512, .max_decode_bytes = c.memory});
    if (c.decodes) {
      EXPECT_TRUE(within) << static_cast<int>(*within.failure);
    } else {
      EXPECT_NE(within.failure, ImageFailure::OverMemoryLimit);
    }
  }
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
