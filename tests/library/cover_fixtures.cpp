#include "cover_fixtures.h"

#include <sys/resource.h>

#include <QBuffer>

#include <gtest/gtest.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include "support/audio_fixtures.h"

namespace melvo::test {
namespace {

TagLib::ByteVector bytes_of(const QByteArray& data) {
  return TagLib::ByteVector(data.constData(), static_cast<unsigned>(data.size()));
}

std::filesystem::path plain_audio(const std::filesystem::path& path, AudioFormat format) {
  AudioFixture fixture;
  fixture.format = format;
  fixture.seconds = 0.2;
  fixture.tags.title = "Con portada";
  return write_audio_fixture(path, fixture);
}

}  // namespace

QByteArray encoded(int width, int height, const QColor& color, const char* format) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(color);
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, format)) << format;
  return out;
}

QByteArray tiny_gif() {
  static const unsigned char kGif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80,
                                       0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04,
                                       0x00, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x01,
                                       0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};
  return QByteArray(reinterpret_cast<const char*>(kGif), sizeof kGif);
}

std::uint32_t png_crc32(const QByteArray& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char ch : bytes) {
    crc ^= static_cast<std::uint8_t>(ch);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

QByteArray png_with_chunk(const char* type, std::uint32_t declared, const QByteArray& data) {
  const auto be32 = [](std::uint32_t v) {
    QByteArray out(4, '\0');
    for (int k = 0; k < 4; ++k) out[k] = static_cast<char>(v >> (24 - 8 * k));
    return out;
  };
  const QByteArray png = encoded(8, 8, Qt::red, "PNG");
  const QByteArray body = QByteArray(type) + data;
  // The signature and the header chunk take the first 33 bytes.
  return png.left(33) + be32(declared) + body + be32(png_crc32(body)) + png.mid(33);
}

long peak_resident_mib() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

std::filesystem::path mp3_with_pictures(const std::filesystem::path& path, const std::vector<TagPicture>& pictures) {
  if (plain_audio(path, AudioFormat::Mp3).empty()) return {};
  TagLib::MPEG::File file(path.c_str());
  auto* tag = file.ID3v2Tag(true);
  tag->removeFrames("APIC");
  for (const TagPicture& p : pictures) {
    auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
    frame->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
    frame->setMimeType(p.media_type);
    frame->setPicture(bytes_of(p.data));
    tag->addFrame(frame);
  }
  EXPECT_TRUE(file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone));
  return path;
}

std::filesystem::path flac_with_pictures(const std::filesystem::path& path, const std::vector<TagPicture>& pictures) {
  if (plain_audio(path, AudioFormat::Flac).empty()) return {};
  TagLib::FLAC::File file(path.c_str());
  file.removePictures();
  for (const TagPicture& p : pictures) {
    auto* picture = new TagLib::FLAC::Picture;
    picture->setType(TagLib::FLAC::Picture::FrontCover);
    picture->setMimeType(p.media_type);
    picture->setData(bytes_of(p.data));
    file.addPicture(picture);
  }
  EXPECT_TRUE(file.save());
  return path;
}

QColor pixel_of(const std::vector<std::uint8_t>& rgba, std::uint32_t width, std::uint32_t x, std::uint32_t y) {
  const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
  return QColor(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
}

}  // namespace melvo::test
