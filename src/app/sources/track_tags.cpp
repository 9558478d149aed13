#include "app/sources/track_tags.h"

#include <fcntl.h>
#include <mpg123.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <mutex>
#include <span>
#include <vector>

#include <QString>

#include "app/sources/music_files.h"
#include "audio/ogg_check.h"
#include "audio/sndfile_api.h"
#include "library/tag_readers.h"

namespace melvo::sources {

namespace {

constexpr qsizetype kMaxTagChars = 512;

using library::TagField;

// Feeds tag values into TrackTags: for each field the first usable value
// wins, so the order of the values is the order of precedence.
class Collector {
 public:
  explicit Collector(TrackTags& tags) : tags_(tags) {}

  void take(TagField field, std::u16string_view value) {
    if (field == TagField::date) {
      if (tags_.year) return;
      if (auto text = clean_tag_text(value)) tags_.year = year_of_date(*text);
      return;
    }
    std::optional<std::string>& slot = text_slot(field);
    if (!slot) slot = clean_tag_text(value);
  }

 private:
  std::optional<std::string>& text_slot(TagField field) {
    switch (field) {
      case TagField::title:
        return tags_.title;
      case TagField::artist:
        return tags_.artist;
      case TagField::album:
        return tags_.album;
      case TagField::genre:
        return tags_.genre;
      default:
        return tags_.track_number;
    }
  }
  TrackTags& tags_;
};

std::optional<std::int64_t> whole_seconds(std::uint64_t frames, long rate) {
  if (frames == 0 || rate <= 0) return std::nullopt;
  const std::uint64_t seconds = frames / static_cast<std::uint64_t>(rate);
  if (seconds == 0) return std::nullopt;
  constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  return static_cast<std::int64_t>(seconds > max ? max : seconds);
}

// MP3: the frame count of a Xing/Info header when the file has one, else
// the decoder walks every frame header once; either way the encoder delay
// and padding of a gapless header are left out.
std::optional<std::int64_t> mp3_duration(const std::string& path, bool header_frame_count) {
  static std::once_flag init;
  std::call_once(init, [] { mpg123_init(); });
  int error = 0;
  mpg123_handle* handle = mpg123_new(nullptr, &error);
  if (handle == nullptr) return std::nullopt;
  mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
  std::optional<std::int64_t> result;
  if (mpg123_open(handle, path.c_str()) == MPG123_OK) {
    long rate = 0;
    int channels = 0, encoding = 0;
    // Reading the format parses the first frame and its Xing/LAME header.
    if (mpg123_getformat(handle, &rate, &channels, &encoding) == MPG123_OK &&
        (header_frame_count || mpg123_scan(handle) == MPG123_OK)) {
      const off_t samples = mpg123_length(handle);
      if (samples > 0) result = whole_seconds(static_cast<std::uint64_t>(samples), rate);
    }
    mpg123_close(handle);
  }
  mpg123_delete(handle);
  return result;
}

// FLAC, Ogg Vorbis and WAV: the frame count of the stream; when the headers
// do not hold it, the stream is read to its end once.
std::optional<std::int64_t> sndfile_duration(const std::string& path) {
  // A broken Ogg Vorbis stream is never handed to libsndfile, whose failed
  // open leaks the decoder set-up of every such file on every scan.
  const audio::sndfile::Api* sf = audio::sndfile::api();
  if (sf == nullptr || audio::ogg_vorbis_broken(path)) return std::nullopt;
  SF_INFO info{};
  SNDFILE* file = sf->open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return std::nullopt;
  std::uint64_t frames = 0;
  if (info.frames > 0 && info.frames != SF_COUNT_MAX) {
    frames = static_cast<std::uint64_t>(info.frames);
  } else if (info.channels > 0) {
    std::vector<short> buffer(static_cast<std::size_t>(4096 * info.channels));
    for (sf_count_t n; (n = sf->readf_short(file, buffer.data(), 4096)) > 0;) frames += static_cast<std::uint64_t>(n);
  }
  sf->close(file);
  return whole_seconds(frames, info.samplerate);
}

// The decoder gives up on an MP3 whose first audio frame is more than this
// far past its leading ID3v2 tags; TagLib would instead walk the whole file
// looking for one, which for a pre-allocated, zero-filled download of
// gigabytes takes minutes and holds up the rest of the scan.
constexpr std::size_t kMp3JunkLimit = 64 * 1024;
// The longest MPEG audio frame (Layer II, 160 kbit/s at 8 kHz, padded) and
// the header of the frame after it.
constexpr std::size_t kMp3FrameRoom = 2881 + 4;
constexpr int kMaxLeadingId3Tags = 8;

// Length of the MPEG audio frame whose header starts at h, or 0 when the
// four bytes are not a header TagLib accepts.
int mpeg_frame_length(const unsigned char* h) {
  if (h[0] != 0xFF || h[1] == 0xFF || (h[1] & 0xE0) != 0xE0) return 0;
  const int version_bits = (h[1] >> 3) & 0x03;  // 0: MPEG 2.5, 1: reserved, 2: MPEG 2, 3: MPEG 1
  const int layer_bits = (h[1] >> 1) & 0x03;    // 1: Layer III, 2: Layer II, 3: Layer I
  const int bitrate_index = h[2] >> 4;
  const int rate_index = (h[2] >> 2) & 0x03;
  if (version_bits == 1 || layer_bits == 0 || bitrate_index == 0 || bitrate_index == 15 || rate_index == 3) return 0;
  const int layer = 4 - layer_bits;
  const bool mpeg1 = version_bits == 3;
  static constexpr int kKbits[2][3][15] = {
      {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
       {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
       {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
      {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
  };
  static constexpr int kRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
  const int kbits = kKbits[mpeg1 ? 0 : 1][layer - 1][bitrate_index];
  const int rate = kRates[mpeg1 ? 0 : (version_bits == 2 ? 1 : 2)][rate_index];
  const int samples = layer == 1 ? 384 : (layer == 3 && !mpeg1 ? 576 : 1152);
  int length = samples * kbits * 125 / rate;
  if ((h[2] & 0x02) != 0) length += layer == 1 ? 4 : 1;
  return length;
}

// Two frame headers of one stream agree on sync, version, layer and sample
// rate.
bool same_mpeg_stream(const unsigned char* a, const unsigned char* b) {
  constexpr std::uint32_t kMask = 0xFFFE0C00;
  const auto word = [](const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | std::uint32_t{p[3]};
  };
  return (word(a) & kMask) == (word(b) & kMask);
}

std::size_t read_at(int fd, unsigned char* out, std::size_t size, std::uint64_t offset) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, out + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

// What the start of an MP3 file holds, judged from a bounded prefix.
struct Mp3Start {
  bool id3v2_at_start = false;
  std::optional<std::string> first_frame;  // the whole first audio frame
};

// A file descriptor for reading, closed with its owner.
class ReadFd {
 public:
  explicit ReadFd(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
  ~ReadFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  ReadFd(const ReadFd&) = delete;
  ReadFd& operator=(const ReadFd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Where the stream starts: past the ID3v2 tags at the start of the file,
// skipped by their declared sizes, not read.
std::uint64_t past_leading_id3v2(int fd, bool& tagged) {
  std::uint64_t offset = 0;
  for (int i = 0; i < kMaxLeadingId3Tags; ++i) {
    unsigned char h[10];
    if (read_at(fd, h, sizeof h, offset) != sizeof h || std::memcmp(h, "ID3", 3) != 0) break;
    std::uint64_t body = 0;
    for (int b = 6; b < 10; ++b) body = (body << 7) | (h[b] & 0x7F);
    offset += 10 + body + ((h[5] & 0x10) != 0 ? 10 : 0);
  }
  tagged = offset > 0;
  return offset;
}

Mp3Start judge_mp3_start(const std::string& path) {
  Mp3Start start;
  const ReadFd fd(path);
  if (fd.get() < 0) return start;
  const std::uint64_t audio_from = past_leading_id3v2(fd.get(), start.id3v2_at_start);
  std::vector<unsigned char> window(kMp3JunkLimit + kMp3FrameRoom);
  const std::size_t got = read_at(fd.get(), window.data(), window.size(), audio_from);
  // A frame counts when the next one follows right after it, as the
  // decoder and TagLib both require.
  for (std::size_t i = 0; i + 4 <= got && i <= kMp3JunkLimit; ++i) {
    const int length = mpeg_frame_length(&window[i]);
    if (length < 4 || i + static_cast<std::size_t>(length) + 4 > got) continue;
    if (!same_mpeg_stream(&window[i], &window[i + static_cast<std::size_t>(length)])) continue;
    start.first_frame.emplace(reinterpret_cast<const char*>(&window[i]), static_cast<std::size_t>(length));
    break;
  }
  return start;
}

// A FLAC stream begins with "fLaC" right after any ID3v2 tag. Without it
// the decoder cannot read the file, and TagLib would search all of it for
// the marker (seconds for a zero-filled file of gigabytes).
bool flac_marker_at_start(const std::string& path) {
  const ReadFd fd(path);
  if (fd.get() < 0) return false;
  bool tagged = false;
  const std::uint64_t stream_from = past_leading_id3v2(fd.get(), tagged);
  unsigned char marker[4];
  return read_at(fd.get(), marker, sizeof marker, stream_from) == sizeof marker && std::memcmp(marker, "fLaC", 4) == 0;
}

std::string lower_extension(const std::string& path) {
  const std::string_view name = file_name(path);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  std::string ext(name.substr(dot + 1));
  for (char& ch : ext)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return ext;
}

}  // namespace

std::optional<std::string> clean_tag_text(std::u16string_view utf16) {
  // One spelling for canonically equal texts: a tagger that stores "ó" as
  // "o" and a combining accent must not make a second album or artist.
  QString text = QString::fromUtf16(utf16.data(), static_cast<qsizetype>(utf16.size()))
                     .normalized(QString::NormalizationForm_C)
                     .trimmed();
  if (text.isEmpty()) return std::nullopt;
  qsizetype chars = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (chars == kMaxTagChars) {
      text.truncate(i);
      break;
    }
    // A surrogate pair is one character.
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
    ++chars;
  }
  const QByteArray utf8 = text.toUtf8();
  return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

std::optional<std::int32_t> year_of_date(std::string_view text) {
  if (text.size() < 4) return std::nullopt;
  std::int32_t year = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    year = year * 10 + (text[i] - '0');
  }
  return year;
}

TrackTags read_track_tags(const std::string& path) { return read_track_tags(path, library::tag_readers()); }

TrackTags read_track_tags(const std::string& path, const library::TagReaders* readers) {
  // Only regular files: opening a named pipe would wait for a writer for ever.
  struct stat st {};
  if (readers == nullptr || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  const std::string ext = lower_extension(path);
  std::optional<library::TaggedFormat> format;
  // TagLib's lengths are estimates; the decoders give exact ones below. For
  // MP3 TagLib only says whether the first frame carries a frame count.
  Mp3Start start;
  bool mp3_audio = false;
  if (ext == "mp3") {
    // Neither a tag at the start nor audio near it: not an MP3 this reader
    // or the decoder can use, so it is given up before TagLib searches it.
    start = judge_mp3_start(path);
    mp3_audio = start.first_frame.has_value();
    if (start.id3v2_at_start || mp3_audio) format = library::TaggedFormat::mp3;
  } else if (ext == "flac") {
    if (!flac_marker_at_start(path)) return {};
    format = library::TaggedFormat::flac;
  } else if (ext == "ogg") {
    format = library::TaggedFormat::ogg;
  } else if (ext == "wav") {
    format = library::TaggedFormat::wav;
  }
  if (!format) return {};
  const library::FileTags read = readers->read_tags(path, *format, start.first_frame.value_or(std::string()));
  if (!read.recognised) return {};
  TrackTags tags;
  Collector c(tags);
  for (const library::TagValue& value : read.values) c.take(value.field, value.text);
  if (ext == "ogg") {
    const auto length = audio::ogg_vorbis_length(path);
    tags.duration_seconds = length ? whole_seconds(length->frames, length->rate) : sndfile_duration(path);
  } else if (ext != "mp3") {
    tags.duration_seconds = sndfile_duration(path);
  } else if (mp3_audio) {
    tags.duration_seconds = mp3_duration(path, read.mp3_frame_count);
  }
  return tags;
}

}  // namespace melvo::sources
