#include "support/audio_fixtures.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <QBuffer>
#include <QImage>

#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include "support/test_dirs.h"

namespace melvo::test {
namespace {

TagLib::String utf8(const std::string& s) { return TagLib::String(s, TagLib::String::UTF8); }

int sndfile_format(AudioFormat format) {
  switch (format) {
    case AudioFormat::Wav:
      return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    case AudioFormat::Flac:
      return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    case AudioFormat::OggVorbis:
      return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    case AudioFormat::Mp3:
      return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
  }
  return 0;
}

bool write_samples(const std::filesystem::path& path, const AudioFixture& f) {
  SF_INFO info{};
  info.samplerate = f.sample_rate;
  info.channels = f.channels;
  info.format = sndfile_format(f.format);
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) {
    ADD_FAILURE() << "cannot write " << path << ": " << sf_strerror(nullptr);
    return false;
  }
  const auto frames = [&](double s) { return static_cast<sf_count_t>(std::llround(s * f.sample_rate)); };
  const sf_count_t lead = frames(f.leading_silence);
  const sf_count_t tone = frames(f.seconds);
  const sf_count_t total = lead + tone + frames(f.trailing_silence);
  std::vector<float> buf(static_cast<std::size_t>(total * f.channels), 0.0f);
  for (sf_count_t i = 0; i < tone; ++i) {
    const double t = static_cast<double>(i) / f.sample_rate;
    const auto v = static_cast<float>(f.amplitude * std::sin(2.0 * std::numbers::pi * f.frequency * t));
    for (int c = 0; c < f.channels; ++c) buf[static_cast<std::size_t>((lead + i) * f.channels + c)] = v;
  }
  const bool ok = sf_writef_float(file, buf.data(), total) == total;
  sf_close(file);
  if (!ok) ADD_FAILURE() << "short write to " << path;
  return ok;
}

void fill_id3v2(TagLib::ID3v2::Tag* tag, const AudioFixture& f, const QByteArray& picture) {
  const auto& t = f.tags;
  if (!t.title.empty()) tag->setTitle(utf8(t.title));
  if (!t.artist.empty()) tag->setArtist(utf8(t.artist));
  if (!t.album.empty()) tag->setAlbum(utf8(t.album));
  if (!t.genre.empty()) tag->setGenre(utf8(t.genre));
  if (t.year != 0) tag->setYear(static_cast<unsigned>(t.year));
  auto text_frame = [tag](const char* id, const std::string& value) {
    if (value.empty()) return;
    tag->removeFrames(id);
    auto* frame = new TagLib::ID3v2::TextIdentificationFrame(id, TagLib::String::UTF8);
    frame->setText(utf8(value));
    tag->addFrame(frame);
  };
  text_frame("TPE2", t.album_artist);
  text_frame("TRCK", t.track);
  if (!picture.isEmpty()) {
    auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
    frame->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
    frame->setMimeType(f.cover_jpeg ? "image/jpeg" : "image/png");
    frame->setPicture(TagLib::ByteVector(picture.constData(), static_cast<unsigned>(picture.size())));
    tag->addFrame(frame);
  }
}

void fill_xiph(TagLib::Ogg::XiphComment* c, const AudioFixture& f) {
  const auto& t = f.tags;
  auto field = [c](const char* key, const std::string& value) {
    if (!value.empty()) c->addField(key, utf8(value), true);
  };
  field("TITLE", t.title);
  field("ARTIST", t.artist);
  field("ALBUM", t.album);
  field("ALBUMARTIST", t.album_artist);
  field("GENRE", t.genre);
  field("TRACKNUMBER", t.track);
  if (t.year != 0) field("DATE", std::to_string(t.year));
}

TagLib::FLAC::Picture* flac_picture(const AudioFixture& f, const QByteArray& picture) {
  auto* p = new TagLib::FLAC::Picture;
  p->setType(TagLib::FLAC::Picture::FrontCover);
  p->setMimeType(f.cover_jpeg ? "image/jpeg" : "image/png");
  p->setWidth(f.cover_size);
  p->setHeight(f.cover_size);
  p->setColorDepth(24);
  p->setData(TagLib::ByteVector(picture.constData(), static_cast<unsigned>(picture.size())));
  return p;
}

bool write_tags(const std::filesystem::path& path, const AudioFixture& f) {
  const QByteArray picture =
      f.cover ? make_picture(*f.cover, f.cover_size, f.cover_jpeg ? "JPEG" : "PNG") : QByteArray();
  switch (f.format) {
    case AudioFormat::Mp3: {
      TagLib::MPEG::File file(path.c_str());
      fill_id3v2(file.ID3v2Tag(true), f, picture);
      return file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers);
    }
    case AudioFormat::Flac: {
      TagLib::FLAC::File file(path.c_str());
      fill_xiph(file.xiphComment(true), f);
      if (!picture.isEmpty()) file.addPicture(flac_picture(f, picture));
      return file.save();
    }
    case AudioFormat::OggVorbis: {
      TagLib::Ogg::Vorbis::File file(path.c_str());
      fill_xiph(file.tag(), f);
      if (!picture.isEmpty()) file.tag()->addPicture(flac_picture(f, picture));
      return file.save();
    }
    case AudioFormat::Wav: {
      TagLib::RIFF::WAV::File file(path.c_str());
      auto* info = file.InfoTag();
      const auto& t = f.tags;
      if (!t.title.empty()) info->setTitle(utf8(t.title));
      if (!t.artist.empty()) info->setArtist(utf8(t.artist));
      if (!t.album.empty()) info->setAlbum(utf8(t.album));
      if (!t.genre.empty()) info->setGenre(utf8(t.genre));
      if (t.year != 0) info->setYear(static_cast<unsigned>(t.year));
      if (!t.track.empty()) info->setFieldText("IPRT", utf8(t.track));
      fill_id3v2(file.ID3v2Tag(), f, picture);
      return file.save(TagLib::RIFF::WAV::File::AllTags);
    }
  }
  return false;
}

}  // namespace

const char* extension(AudioFormat format) {
  switch (format) {
    case AudioFormat::Wav:
      return "wav";
    case AudioFormat::Flac:
      return "flac";
    case AudioFormat::OggVorbis:
      return "ogg";
    case AudioFormat::Mp3:
      return "mp3";
  }
  return "";
}

QByteArray make_picture(const QColor& color, int size, const char* format) {
  QImage image(size, size, QImage::Format_RGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

std::size_t overwrite_audio(const std::filesystem::path& path, std::uint32_t seed, int whole_frames) {
  std::string bytes = read_file(path);
  const auto byte = [&](std::size_t i) -> std::size_t {
    return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0;
  };
  std::size_t start = 0;
  if (bytes.compare(0, 4, "fLaC") == 0) {
    start = 4;
    for (bool last = false; !last && start + 4 <= bytes.size();) {
      last = (byte(start) & 0x80) != 0;
      start += 4 + (byte(start + 1) << 16 | byte(start + 2) << 8 | byte(start + 3));
    }
  } else if (bytes.compare(0, 3, "ID3") == 0) {
    start = 10 + ((byte(6) & 0x7F) << 21 | (byte(7) & 0x7F) << 14 | (byte(8) & 0x7F) << 7 | (byte(9) & 0x7F));
  } else {
    ADD_FAILURE() << path << " is neither FLAC nor a tagged MP3";
    return 0;
  }
  // A frame begins with the 14-bit sync code and a reserved 0 bit; a
  // frame of digital silence is a few bytes, too short to hold one.
  for (int frame = 0; frame < whole_frames && start < bytes.size(); ++frame) {
    do {
      ++start;
    } while (start + 1 < bytes.size() && !(byte(start) == 0xFF && (byte(start + 1) & 0xFE) == 0xF8));
  }
  if (start + 1 >= bytes.size()) {
    ADD_FAILURE() << path << " has no audio after its headers and " << whole_frames << " whole frames";
    return 0;
  }
  for (std::size_t i = start; i < bytes.size(); ++i) {
    seed = seed == 0 ? 0 : seed * 1664525u + 1013904223u;
    bytes[i] = static_cast<char>(seed >> 24);
  }
  write_file(path, bytes);
  return start;
}

void damage_tail(const std::filesystem::path& path, TailDamage damage, double from) {
  std::string bytes = read_file(path);
  if (bytes.empty()) {
    ADD_FAILURE() << "cannot read " << path;
    return;
  }
  const auto start = static_cast<std::size_t>(static_cast<double>(bytes.size()) * from);
  std::uint32_t seed = 29;
  for (std::size_t i = start; i < bytes.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    bytes[i] = damage == TailDamage::noise ? static_cast<char>(seed >> 24) : '\0';
  }
  if (damage == TailDamage::cut) bytes.resize(start);
  write_file(path, bytes);
}

void drop_mp3_info_frame(const std::filesystem::path& path) {
  std::string bytes = read_file(path);
  const auto byte = [&](std::size_t i) -> unsigned {
    return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0;
  };
  std::size_t start = 0;
  if (bytes.compare(0, 3, "ID3") == 0) {
    start = 10 + ((byte(6) & 0x7F) << 21 | (byte(7) & 0x7F) << 14 | (byte(8) & 0x7F) << 7 | (byte(9) & 0x7F));
  }
  // MPEG-1 Layer III, as the fixtures are encoded: the frame's length from
  // its bit rate, sample rate and padding bit.
  static constexpr unsigned kKbps[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
  static constexpr unsigned kRates[] = {44100, 48000, 32000, 0};
  const unsigned kbps = kKbps[byte(start + 2) >> 4];
  const unsigned rate = kRates[(byte(start + 2) >> 2) & 3];
  const std::string head = bytes.substr(start, 64);
  if (byte(start) != 0xFF || (byte(start + 1) & 0xFE) != 0xFA || kbps == 0 || rate == 0 ||
      (head.find("Info") == std::string::npos && head.find("Xing") == std::string::npos)) {
    ADD_FAILURE() << path << " does not start with an MPEG-1 Layer III Info frame";
    return;
  }
  const std::size_t length = 144000 * kbps / rate + ((byte(start + 2) >> 1) & 1);
  bytes.erase(start, length);
  write_file(path, bytes);
}

namespace {

std::string le32(std::uint32_t v) {
  std::string out(4, '\0');
  for (std::size_t i = 0; i < 4; ++i) out[i] = static_cast<char>(v >> (8 * i) & 0xFF);
  return out;
}

std::string be32(std::uint32_t v, unsigned bits_per_byte = 8) {
  std::string out(4, '\0');
  for (std::size_t i = 0; i < 4; ++i) {
    out[3 - i] = static_cast<char>(v >> (bits_per_byte * i) & ((1u << bits_per_byte) - 1));
  }
  return out;
}

}  // namespace

namespace {

// A picture of noise, as compressed pictures are.
std::string tag_noise(std::size_t n) {
  std::string out(n, '\0');
  std::uint32_t seed = 41;
  for (char& c : out) {
    seed = seed * 1664525u + 1013904223u;
    c = static_cast<char>(seed >> 24);
  }
  return out;
}

std::string id3v2_tag(std::size_t bytes) {
  const std::string picture_head = std::string("\0image/jpeg\0\x03\0", 14);
  const std::size_t frame = bytes - 10 - 10;
  const std::string apic = "APIC" + be32(static_cast<std::uint32_t>(frame)) + std::string(2, '\0') + picture_head +
                           tag_noise(frame - picture_head.size());
  return std::string("ID3\x03\0\0", 6) + be32(static_cast<std::uint32_t>(bytes - 10), 7) + apic;
}

std::string ape_footer(std::uint32_t size) {
  return "APETAGEX" + le32(2000) + le32(size) + le32(1) + le32(0) + std::string(8, '\0');
}

}  // namespace

void append_tag(const std::filesystem::path& path, AppendedTag tag, std::size_t bytes) {
  std::string file = read_file(path);
  if (tag == AppendedTag::ape) {
    const std::string key = "Cover Art (Front)";
    const std::size_t value = bytes - 32 - 8 - key.size() - 1;
    constexpr std::uint32_t kBinary = 1u << 1;
    const std::string item = le32(static_cast<std::uint32_t>(value)) + le32(kBinary) + key + '\0' + tag_noise(value);
    file += item + ape_footer(static_cast<std::uint32_t>(item.size() + 32));
  } else if (tag == AppendedTag::stray_ape_footer) {
    file += ape_footer(static_cast<std::uint32_t>(bytes));
  } else {
    file += id3v2_tag(bytes);
  }
  write_file(path, file);
}

void prepend_id3v2_tag(const std::filesystem::path& path, std::size_t bytes) {
  write_file(path, id3v2_tag(bytes) + read_file(path));
}

void set_ogg_checksum(std::string& bytes, std::size_t offset) {
  const auto byte = [&](std::size_t i) -> std::size_t { return static_cast<unsigned char>(bytes[i]); };
  const std::size_t segments = byte(offset + 26);
  std::size_t end = offset + 27 + segments;
  for (std::size_t i = 0; i < segments; ++i) end += byte(offset + 27 + i);
  for (std::size_t i = 22; i < 26; ++i) bytes[offset + i] = 0;
  std::uint32_t crc = 0;
  for (std::size_t i = offset; i < end; ++i) {
    crc ^= static_cast<std::uint32_t>(byte(i)) << 24;
    for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  for (std::size_t i = 0; i < 4; ++i) bytes[offset + 22 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
}

void clear_ogg_end_of_stream(const std::filesystem::path& path) {
  std::string bytes = read_file(path);
  std::optional<std::size_t> last;
  for (std::size_t at = 0; at + 27 <= bytes.size() && bytes.compare(at, 4, "OggS") == 0;) {
    last = at;
    const std::size_t segments = static_cast<unsigned char>(bytes[at + 26]);
    std::size_t next = at + 27 + segments;
    for (std::size_t i = 0; i < segments && at + 27 + i < bytes.size(); ++i) {
      next += static_cast<unsigned char>(bytes[at + 27 + i]);
    }
    at = next;
  }
  if (!last) {
    ADD_FAILURE() << path << " holds no Ogg page";
    return;
  }
  constexpr char kEndOfStream = 0x04;
  bytes[*last + 5] = static_cast<char>(bytes[*last + 5] & ~kEndOfStream);
  set_ogg_checksum(bytes, *last);
  write_file(path, bytes);
}

void overstate_wav_data(const std::filesystem::path& path, std::uint32_t extra) {
  std::string bytes = read_file(path);
  const auto size_at = [&](std::size_t i) {
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k) v |= std::uint32_t{static_cast<unsigned char>(bytes[i + k])} << (8 * k);
    return v;
  };
  for (std::size_t at = 12; bytes.compare(0, 4, "RIFF") == 0 && at + 8 <= bytes.size();) {
    const std::uint32_t size = size_at(at + 4);
    if (bytes.compare(at, 4, "data") == 0 && at + 8 + size <= bytes.size()) {
      bytes.resize(at + 8 + size);
      bytes.replace(at + 4, 4, le32(size + extra));
      bytes.replace(4, 4, le32(static_cast<std::uint32_t>(bytes.size() - 8 + extra)));
      write_file(path, bytes);
      return;
    }
    at += 8 + size + (size & 1u);
  }
  ADD_FAILURE() << path << " has no data chunk";
}

std::filesystem::path write_audio_fixture(const std::filesystem::path& path, const AudioFixture& fixture) {
  std::filesystem::create_directories(path.parent_path());
  if (!write_samples(path, fixture)) return {};
  if (!write_tags(path, fixture)) {
    ADD_FAILURE() << "cannot tag " << path;
    return {};
  }
  return path;
}

}  // namespace melvo::test
