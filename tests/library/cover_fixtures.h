#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <QByteArray>
#include <QColor>
#include <QImage>

namespace melvo::test {

// A picture as a tag holds it: its media type and its bytes.
struct TagPicture {
  std::string media_type;
  QByteArray data;
};

// An image of one colour, encoded in a format Qt writes ("PNG", "JPEG",
// "WEBP", "BMP").
QByteArray encoded(int width, int height, const QColor& color, const char* format);

// A real 1 x 1 GIF (Qt reads GIF but does not write it).
QByteArray tiny_gif();

// The checksum of a PNG chunk, over its type and data.
std::uint32_t png_crc32(const QByteArray& bytes);

// A real 8 x 8 PNG with one more chunk of `type` after its header, holding
// `data` while its length field says `declared` bytes; its checksum is
// right for what it holds.
QByteArray png_with_chunk(const char* type, std::uint32_t declared, const QByteArray& data);

// The most memory this process has held so far, in MiB.
long peak_resident_mib();

// A short MP3 whose ID3v2 tag holds exactly these pictures, in order.
std::filesystem::path mp3_with_pictures(const std::filesystem::path& path, const std::vector<TagPicture>& pictures);

// A short FLAC whose own picture blocks are exactly these, in order.
std::filesystem::path flac_with_pictures(const std::filesystem::path& path, const std::vector<TagPicture>& pictures);

// The RGBA value of one pixel of a raw RGBA buffer.
QColor pixel_of(const std::vector<std::uint8_t>& rgba, std::uint32_t width, std::uint32_t x, std::uint32_t y);

}  // namespace melvo::test
