// Playlist cover preparation from real image files.
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include "app/desktop/cover_image.h"
#include "desktop/bus_doubles.h"
#include "support/audio_fixtures.h"
#include "support/test_dirs.h"

namespace melvo::playlists {
namespace {

namespace fs = std::filesystem;

QString write_image(const char* name, const QImage& image, const char* format = "PNG") {
  const fs::path path = test::dirs().work / name;
  EXPECT_TRUE(image.save(QString::fromStdString(path.string()), format));
  return QString::fromStdString(path.string());
}

QImage filled(int w, int h, QImage::Format format = QImage::Format_RGB32) {
  QImage image(w, h, format);
  image.fill(QColor(200, 40, 90));
  return image;
}

QSize decoded_size(const QByteArray& png) { return QImage::fromData(png, "PNG").size(); }

TEST(CoverImage, FitsTheBoxKeepingTheAspectRatio) {
  struct Case {
    int w, h;
    QSize out;  // invalid: refused
  };
  const std::vector<Case> cases = {
      {1000, 500, {384, 192}},  {100, 50, {384, 192}}, {500, 1000, {192, 384}}, {384, 384, {384, 384}},
      {4096, 4096, {384, 384}}, {1, 4096, {1, 384}},   {4097, 10, {}},          {10, 4097, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    const QByteArray png = encode_cover_thumbnail(write_image("in.png", filled(c.w, c.h)));
    if (c.out.isValid()) {
      EXPECT_EQ(decoded_size(png), c.out);
    } else {
      EXPECT_TRUE(png.isEmpty());
    }
  }
}

TEST(CoverImage, AlwaysEncodesAn8BitRgbaPng) {
  // A 16-bit grey input and an opaque JPEG both come out as 8-bit RGBA.
  QImage grey16(300, 200, QImage::Format_Grayscale16);
  grey16.fill(QColor(120, 120, 120));
  for (const QString& path : {write_image("grey16.png", grey16), write_image("photo.jpg", filled(64, 32), "JPEG")}) {
    SCOPED_TRACE(path.toStdString());
    const QByteArray png = encode_cover_thumbnail(path);
    ASSERT_GT(png.size(), 26);
    EXPECT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
    EXPECT_EQ(png.mid(12, 4), QByteArray("IHDR"));
    EXPECT_EQ(static_cast<int>(png[24]), 8);  // bit depth
    EXPECT_EQ(static_cast<int>(png[25]), 6);  // colour type: RGBA
  }
}

TEST(CoverImage, FormatComesFromTheContent) {
  const fs::path work = test::dirs().work;
  // A PNG named like a JPEG, a JPEG named like a PNG.
  fs::rename(fs::path(write_image("a.png", filled(40, 20)).toStdString()), work / "cover.jpg");
  fs::rename(fs::path(write_image("b.jpg", filled(40, 20), "JPEG").toStdString()), work / "cover.png");
  EXPECT_EQ(decoded_size(encode_cover_thumbnail(QString::fromStdString((work / "cover.jpg").string()))),
            QSize(384, 192));
  EXPECT_EQ(decoded_size(encode_cover_thumbnail(QString::fromStdString((work / "cover.png").string()))),
            QSize(384, 192));

  test::write_file(work / "notes.png", "just some text, not an image\n");
  test::write_file(work / "cut.png", test::make_picture(Qt::red, 64).left(60).toStdString());
  for (const char* name : {"notes.png", "cut.png", "missing.png", ""}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(encode_cover_thumbnail(QString::fromStdString((work / name).string())).isEmpty());
  }
}

TEST(CoverImage, FileSizeLimitIsInclusive) {
  const QByteArray png = test::make_picture(Qt::blue, 32);
  for (const qint64 size : {kCoverFileLimit, kCoverFileLimit + 1}) {
    SCOPED_TRACE(size);
    // Bytes after the end of a PNG are never read by the decoder.
    QByteArray padded = png;
    padded.append(QByteArray(size - png.size(), '\0'));
    const fs::path path = test::dirs().work / "padded.png";
    test::write_file(path, padded.toStdString());
    ASSERT_EQ(static_cast<qint64>(fs::file_size(path)), size);
    EXPECT_EQ(encode_cover_thumbnail(QString::fromStdString(path.string())).isEmpty(), size > kCoverFileLimit);
  }
}

TEST(CoverImage, ResultReachesTheUiThreadWithItsToken) {
  auto window = std::make_unique<QObject>();
  const QString path = write_image("in.png", filled(100, 50));
  std::vector<std::pair<int, QSize>> got;
  const auto record = [&](int token, const QByteArray& png) {
    got.emplace_back(token, png.isEmpty() ? QSize() : decoded_size(png));
  };
  prepare_cover_image({path, 7, window.get()}, record);
  prepare_cover_image({QString::fromStdString((test::dirs().work / "missing.png").string()), 8, window.get()}, record);
  ASSERT_TRUE(test::wait_until([&] { return got.size() == 2; }));
  std::sort(got.begin(), got.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  EXPECT_EQ(got[0], std::make_pair(7, QSize(384, 192)));
  EXPECT_EQ(got[1], std::make_pair(8, QSize()));  // failure: no bytes

  // The window closes before the result arrives: it is dropped.
  got.clear();
  prepare_cover_image({path, 9, window.get()}, record);
  window.reset();
  test::wait_until([] { return false; }, 500);
  EXPECT_TRUE(got.empty());
}

}  // namespace
}  // namespace melvo::playlists
