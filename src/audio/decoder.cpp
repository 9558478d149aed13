#include "audio/decoder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <mpg123.h>

#include "audio/appended_tags.h"
#include "audio/ogg_check.h"
#include "audio/sndfile_api.h"

namespace melvo::audio {
namespace {

// ---- libsndfile: FLAC, Ogg Vorbis, WAV -------------------------------------

// What libsndfile reads through its virtual calls: bytes in memory, or a
// part of a file from `offset` on (an Ogg stream behind a tag in front,
// which libsndfile does not take in place).
struct MemoryFile {
  std::span<const unsigned char> bytes;
  sf_count_t pos = 0;
  int fd = -1;  // owned; the bytes are then the file's from `offset` on
  off_t offset = 0;
  sf_count_t size = 0;
  MemoryFile(std::span<const unsigned char> in_memory)
      : bytes(in_memory), size(static_cast<sf_count_t>(bytes.size())) {}
  MemoryFile(int owned_fd, off_t from, off_t file_size) : fd(owned_fd), offset(from), size(file_size - from) {}
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  ~MemoryFile() {
    if (fd >= 0) close(fd);
  }
};

sf_count_t mem_length(void* user) { return static_cast<MemoryFile*>(user)->size; }
sf_count_t mem_seek(sf_count_t offset, int whence, void* user) {
  auto* m = static_cast<MemoryFile*>(user);
  sf_count_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? m->size : 0;
  m->pos = std::clamp<sf_count_t>(base + offset, 0, m->size);
  return m->pos;
}
sf_count_t mem_read(void* ptr, sf_count_t count, void* user) {
  auto* m = static_cast<MemoryFile*>(user);
  const sf_count_t n = std::min(count, m->size - m->pos);
  if (n <= 0) return 0;
  if (m->fd >= 0) {
    const ssize_t got = pread(m->fd, ptr, static_cast<std::size_t>(n), m->offset + m->pos);
    if (got <= 0) return 0;
    m->pos += got;
    return got;
  }
  std::memcpy(ptr, m->bytes.data() + m->pos, static_cast<std::size_t>(n));
  m->pos += n;
  return n;
}
sf_count_t mem_write(const void*, sf_count_t, void*) { return 0; }
sf_count_t mem_tell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

class SndfileDecoder final : public Source {
 public:
  // `cut_short`: the file ends before the length it declares.
  SndfileDecoder(SNDFILE* file, const SF_INFO& info, std::unique_ptr<MemoryFile> memory, bool cut_short)
      : file_(file), info_(info), memory_(std::move(memory)), cut_short_(cut_short) {}
  ~SndfileDecoder() override { sndfile::api()->close(file_); }

  unsigned rate() const override { return static_cast<unsigned>(info_.samplerate); }
  unsigned channels() const override { return static_cast<unsigned>(info_.channels); }
  std::optional<Duration> total_duration() const override {
    if (info_.frames <= 0 || info_.frames == SF_COUNT_MAX) return std::nullopt;
    return Duration::from_frames(static_cast<std::uint64_t>(info_.frames), rate());
  }
  std::size_t read(float* out, std::size_t frames) override {
    const sf_count_t n = sndfile::api()->readf_float(file_, out, static_cast<sf_count_t>(frames));
    if (n > 0) at_ += n;
    // A short read is the end, unless the decoder stopped at frames it
    // could not decode before the length the file declares: a FLAC whose
    // later frames were destroyed ends there with "lost sync", and would
    // otherwise pass for a song that was over. The same error after the
    // last frame is only a tag appended to the file. A WAV or Ogg file cut
    // short ends without an error, where its bytes end.
    if (n < static_cast<sf_count_t>(frames) &&
        (cut_short_ || (info_.frames > 0 && info_.frames != SF_COUNT_MAX && at_ < info_.frames &&
                        sndfile::api()->error(file_) != SF_ERR_NO_ERROR))) {
      failed_ = true;
    }
    return n > 0 ? static_cast<std::size_t>(n) : 0;
  }
  bool seek(Duration position) override {
    const auto frame = position.to_frames(rate());
    if (info_.frames > 0 && frame > static_cast<std::uint64_t>(info_.frames)) return false;
    const sf_count_t landed = sndfile::api()->seek(file_, static_cast<sf_count_t>(frame), SEEK_SET);
    if (landed < 0) return false;
    at_ = landed;
    failed_ = false;
    return true;
  }
  bool failed() const override { return failed_; }

 private:
  SNDFILE* file_;
  SF_INFO info_;
  std::unique_ptr<MemoryFile> memory_;
  bool cut_short_;
  sf_count_t at_ = 0;  // the next frame read
  bool failed_ = false;
};

std::unique_ptr<Source> sndfile_checked(SNDFILE* file, const SF_INFO& info, std::unique_ptr<MemoryFile> memory,
                                        bool cut_short = false) {
  if (file == nullptr) return nullptr;
  if (info.samplerate <= 0 || info.channels <= 0) {
    sndfile::api()->close(file);
    return nullptr;
  }
  return std::make_unique<SndfileDecoder>(file, info, std::move(memory), cut_short);
}

// When a WAV file ends inside its data chunk, more than a sample frame
// short of the size the chunk declares, the part of that size the file
// holds (libsndfile takes the bytes there are as the whole length). Less
// than a frame missing is a writer's rounding, not sound lost. A size left
// at 0 or all ones (a recorder that streamed the file) declares nothing;
// chunks after the data (LIST, id3) are the file's own.
std::optional<double> wav_part_held(int fd) {
  struct stat st {};
  unsigned char head[12] = {};
  if (fstat(fd, &st) != 0 || pread(fd, head, sizeof head, 0) != static_cast<ssize_t>(sizeof head)) return {};
  const bool big_endian = std::memcmp(head, "RIFX", 4) == 0;
  if ((!big_endian && std::memcmp(head, "RIFF", 4) != 0) || std::memcmp(head + 8, "WAVE", 4) != 0) return {};
  const auto number = [big_endian](const unsigned char* b, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= std::uint32_t{b[big_endian ? bytes - 1 - i : i]} << (8 * i);
    return v;
  };
  std::uint32_t block_align = 0;
  off_t at = 12;
  for (int chunks = 0; chunks < 1024 && at + 8 <= st.st_size; ++chunks) {
    unsigned char chunk[8 + 14] = {};
    if (pread(fd, chunk, 8, at) != 8) return {};
    const std::uint32_t size = number(chunk + 4, 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 14 && pread(fd, chunk + 8, 14, at + 8) == 14) {
      block_align = number(chunk + 8 + 12, 2);
    }
    if (std::memcmp(chunk, "data", 4) == 0) {
      const off_t held = st.st_size - (at + 8);
      if (size == 0 || size == 0xFFFFFFFFu || held + static_cast<off_t>(block_align) >= static_cast<off_t>(size)) {
        return {};
      }
      return static_cast<double>(held) / size;
    }
    at += 8 + static_cast<off_t>(size) + static_cast<off_t>(size & 1u);
  }
  return {};
}

// `ogg_from`: where an Ogg stream starts behind an ID3v2 tag some taggers
// put in front of it (0 for none).
std::unique_ptr<Source> open_sndfile_fd(int fd, off_t ogg_from = 0) {
  const sndfile::Api* sf = sndfile::api();
  if (sf == nullptr || ogg_vorbis_broken(fd)) return nullptr;
  SF_INFO info{};
  const int own = dup(fd);
  if (own < 0) return nullptr;
  std::unique_ptr<MemoryFile> behind_tag;
  SNDFILE* file = nullptr;
  struct stat st {};
  if (ogg_from > 0 && fstat(own, &st) == 0) {
    // libsndfile steps over a front tag only for the formats it embeds.
    behind_tag = std::make_unique<MemoryFile>(own, ogg_from, st.st_size);
    SF_VIRTUAL_IO io{mem_length, mem_seek, mem_read, mem_write, mem_tell};
    file = sf->open_virtual(&io, SFM_READ, &info, behind_tag.get());
    if (file == nullptr) return nullptr;
  } else {
    file = sf->open_fd(own, SFM_READ, &info, SF_TRUE);
    if (file == nullptr) {
      close(own);
      return nullptr;
    }
  }
  // An Ogg stream declares its end with its last page.
  const int type = info.format & SF_FORMAT_TYPEMASK;
  bool cut_short = false;
  if (type == SF_FORMAT_OGG) {
    const OggStreamEnd end = ogg_stream_end(fd);
    cut_short = !end.whole;
    // libsndfile looks for the last page only at the file's very end, so
    // a large tag after it leaves the length unknown.
    if (end.whole && end.frames > 0 && info.frames == SF_COUNT_MAX) {
      info.frames = static_cast<sf_count_t>(end.frames);
    }
  }
  if (type == SF_FORMAT_WAV || type == SF_FORMAT_WAVEX) {
    if (const std::optional<double> held = wav_part_held(fd)) {
      cut_short = true;
      // The length is the one declared, so that nothing (an early mix into
      // the next song) takes the point where the bytes end for the song's end.
      if (*held > 0 && info.frames > 0) info.frames = std::llround(static_cast<double>(info.frames) / *held);
    }
  }
  return sndfile_checked(file, info, std::move(behind_tag), cut_short);
}

// ---- libmpg123: MP3 --------------------------------------------------------

struct Mpg123Deleter {
  void operator()(mpg123_handle* h) const {
    mpg123_close(h);
    mpg123_delete(h);
  }
};
using Mpg123Ptr = std::unique_ptr<mpg123_handle, Mpg123Deleter>;

// What libmpg123 reads: a file's bytes up to where the tags appended to
// it begin, so that no tag is ever taken for frames, or bytes in memory.
struct Mpg123Input {
  int fd = -1;  // owned
  std::span<const unsigned char> bytes;
  off_t end = 0;
  off_t pos = 0;

  Mpg123Input(int owned_fd, std::span<const unsigned char> in_memory, off_t length)
      : fd(owned_fd), bytes(in_memory), end(length) {}
  Mpg123Input(const Mpg123Input&) = delete;
  Mpg123Input& operator=(const Mpg123Input&) = delete;
  ~Mpg123Input() {
    if (fd >= 0) close(fd);
  }
};

ssize_t mpg_input_read(void* user, void* buf, size_t count) {
  auto* in = static_cast<Mpg123Input*>(user);
  const auto n = std::min<off_t>(static_cast<off_t>(count), in->end - in->pos);
  if (n <= 0) return 0;
  ssize_t got = 0;
  if (in->fd >= 0) {
    got = pread(in->fd, buf, static_cast<std::size_t>(n), in->pos);
    if (got < 0) return -1;
  } else {
    std::memcpy(buf, in->bytes.data() + in->pos, static_cast<std::size_t>(n));
    got = static_cast<ssize_t>(n);
  }
  in->pos += got;
  return got;
}
off_t mpg_input_seek(void* user, off_t offset, int whence) {
  auto* in = static_cast<Mpg123Input*>(user);
  const off_t base = whence == SEEK_CUR ? in->pos : whence == SEEK_END ? in->end : 0;
  const off_t target = base + offset;
  if (target < 0 || target > in->end) return -1;
  in->pos = target;
  return in->pos;
}

// A file's audio part, read through its own descriptor.
std::unique_ptr<Mpg123Input> file_input(int fd) {
  struct stat st {};
  const int own = dup(fd);
  if (own < 0) return nullptr;
  auto in = std::make_unique<Mpg123Input>(own, std::span<const unsigned char>{}, 0);
  if (fstat(own, &st) != 0) return nullptr;
  in->end = end_before_appended_tags(own, st.st_size);
  return in;
}

// Layer III frames borrow bits from the frames before them; decoding a few
// frames ahead of a seek target keeps seeks sample-exact in VBR files.
constexpr long kPreFrames = 4;

Mpg123Ptr new_mpg123(bool gapless) {
  int err = MPG123_OK;
  Mpg123Ptr h(mpg123_new(nullptr, &err));
  if (!h) return nullptr;
  long flags = MPG123_QUIET | (gapless ? MPG123_GAPLESS : 0);
  mpg123_param(h.get(), MPG123_FLAGS, flags, 0);
  mpg123_param(h.get(), MPG123_PREFRAMES, kPreFrames, 0);
  mpg123_param(h.get(), MPG123_RESYNC_LIMIT, 64 * 1024, 0);
  mpg123_format_none(h.get());
  const long* rates = nullptr;
  std::size_t count = 0;
  mpg123_rates(&rates, &count);
  for (std::size_t i = 0; i < count; ++i) {
    mpg123_format(h.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
  }
  return h;
}

// Bytes past an MP3's last frame, tags aside, that mean frames were lost:
// more than a few frames' worth of zeros or noise (a whole file leaves at
// most a part of its last frame).
constexpr off_t kLostFramesBytes = 8 * 1024;

class Mpg123Decoder final : public Source {
 public:
  Mpg123Decoder(Mpg123Ptr handle, long rate, int channels, std::unique_ptr<Mpg123Input> input)
      : h_(std::move(handle)),
        rate_(static_cast<unsigned>(rate)),
        channels_(static_cast<unsigned>(channels)),
        input_(std::move(input)) {
    const off_t length = mpg123_length(h_.get());
    if (length > 0) length_ = Duration::from_frames(static_cast<std::uint64_t>(length), rate_);
    // The Info tag's frame count (read at the open; the library later
    // takes wherever the frames give out as the length).
    long delay = -1;
    double unused = 0;
    mpg123_getstate(h_.get(), MPG123_ENC_DELAY, &delay, &unused);
    if (delay >= 0 && length > 0) declared_ = length;
  }
  ~Mpg123Decoder() override { h_.reset(); }

  unsigned rate() const override { return rate_; }
  unsigned channels() const override { return channels_; }
  std::optional<Duration> total_duration() const override { return length_; }
  std::size_t read(float* out, std::size_t frames) override {
    if (ended_) return 0;
    auto* bytes = reinterpret_cast<unsigned char*>(out);
    const std::size_t frame_bytes = sizeof(float) * channels_;
    const std::size_t want = frames * frame_bytes;
    std::size_t got = 0;
    int idle_reads = 0;
    while (got < want) {
      std::size_t done = 0;
      const int rc = mpg123_read(h_.get(), bytes + got, want - got, &done);
      got += done;
      idle_reads = done == 0 ? idle_reads + 1 : 0;
      // MPG123_DONE, a format change in mid-file, a broken stream, or a
      // reader that makes no progress: the track ends with what was decoded.
      if ((rc != MPG123_OK && done == 0) || idle_reads > 8) {
        ended_ = true;
        failed_ = lost_frames();
        break;
      }
    }
    return got / frame_bytes;
  }
  bool seek(Duration position) override {
    const auto frame = static_cast<off_t>(position.to_frames(rate_));
    if (length_ && position > *length_) return false;
    if (mpg123_seek(h_.get(), frame, SEEK_SET) < 0) return false;
    ended_ = false;
    failed_ = false;
    return true;
  }
  bool failed() const override { return failed_; }

 private:
  // Whether the frames ended short of the file: before the length its
  // Info tag declares (a file cut short, or its tail destroyed), or, with
  // no such tag, with bytes left that no tag explains where frames belong.
  // The reader ends before the tags whose footers tell them; an ID3v2 tag
  // without a footer is known by its header, right after the last frame.
  bool lost_frames() const {
    if (declared_) return mpg123_tell(h_.get()) + std::max(0, mpg123_spf(h_.get())) < *declared_;
    const off_t last_frame = mpg123_framepos(h_.get());
    if (input_->fd < 0 || last_frame < 0) return false;
    const off_t end =
        id3v2_tags_ending_at(input_->fd, last_frame, last_frame + kLostFramesBytes, input_->end).value_or(input_->end);
    return end - last_frame > kLostFramesBytes;
  }

  Mpg123Ptr h_;
  unsigned rate_;
  unsigned channels_;
  std::unique_ptr<Mpg123Input> input_;
  std::optional<Duration> length_;
  std::optional<off_t> declared_;  // samples
  bool ended_ = false;
  bool failed_ = false;
};

// Reads the first frame's format; false when the stream holds no MPEG audio.
bool mpg123_format_of(mpg123_handle* h, long& rate, int& channels) {
  int encoding = 0;
  if (mpg123_getformat(h, &rate, &channels, &encoding) != MPG123_OK) return false;
  return rate > 0 && channels > 0;
}

// A handle reading `input`, which must outlive it, past its first frame.
Mpg123Ptr open_mpg123(Mpg123Input& input, bool gapless, long& rate, int& channels) {
  Mpg123Ptr h = new_mpg123(gapless);
  if (!h || mpg123_replace_reader_handle(h.get(), mpg_input_read, mpg_input_seek, nullptr) != MPG123_OK ||
      mpg123_open_handle(h.get(), &input) != MPG123_OK || !mpg123_format_of(h.get(), rate, channels)) {
    return nullptr;
  }
  return h;
}

std::unique_ptr<Source> open_mpg123_file(int fd, bool gapless) {
  std::unique_ptr<Mpg123Input> input = file_input(fd);
  if (!input) return nullptr;
  long rate = 0;
  int channels = 0;
  Mpg123Ptr h = open_mpg123(*input, gapless, rate, channels);
  if (!h) return nullptr;
  return std::make_unique<Mpg123Decoder>(std::move(h), rate, channels, std::move(input));
}

// ---- first frames --------------------------------------------------------------

// Libraries open a file on its headers alone: a FLAC whose frames were
// overwritten opens with a valid rate and length and then yields nothing.
// A decoder counts as built only once it has produced sound, so a damaged
// file fails its start instead of "playing" at 0:00 with no output. The
// frames read to find out are played first.
class FirstFrames final : public SourceStage {
 public:
  FirstFrames(std::unique_ptr<Source> inner, std::vector<float> head)
      : SourceStage(std::move(inner)), head_(std::move(head)), channels_(std::max(1u, inner_->channels())) {}

  std::size_t read(float* out, std::size_t frames) override {
    if (pos_ < head_.size()) {
      const std::size_t n = std::min(frames, (head_.size() - pos_) / channels_);
      std::copy_n(head_.data() + pos_, n * channels_, out);
      pos_ += n * channels_;
      return n;
    }
    return inner_->read(out, frames);
  }
  bool seek(Duration position) override {
    if (!inner_->seek(position)) return false;
    head_.clear();
    pos_ = 0;
    return true;
  }

 private:
  std::vector<float> head_;
  std::size_t pos_ = 0;
  unsigned channels_;
};

constexpr std::size_t kFirstFrames = 1024;

std::unique_ptr<Source> with_first_frames(std::unique_ptr<Source> decoder) {
  if (!decoder) return nullptr;
  std::vector<float> head(kFirstFrames * std::max(1u, decoder->channels()));
  const std::size_t got = decoder->read(head.data(), kFirstFrames);
  if (got == 0) return nullptr;
  head.resize(got * std::max(1u, decoder->channels()));
  return std::make_unique<FirstFrames>(std::move(decoder), std::move(head));
}

// ---- format sniffing -------------------------------------------------------

enum class Family { Sndfile, Mpeg, Unknown };

Family sniff(const unsigned char* head, std::size_t n) {
  auto starts = [&](const char* magic) {
    const std::size_t len = std::strlen(magic);
    return n >= len && std::memcmp(head, magic, len) == 0;
  };
  if (starts("RIFF") || starts("RIFX") || starts("RF64") || starts("fLaC") || starts("OggS") || starts("FORM")) {
    return Family::Sndfile;
  }
  if (starts("ID3")) return Family::Mpeg;
  if (n >= 2 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0) return Family::Mpeg;
  return Family::Unknown;
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

bool has_mp3_extension(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name == "..") return false;
  const auto dot = name.find_last_of('.');
  if (dot == std::string::npos) return false;
  const std::string ext = name.substr(dot + 1);
  if (ext.size() != 3) return false;
  return (ext[0] | 0x20) == 'm' && (ext[1] | 0x20) == 'p' && ext[2] == '3';
}

DecoderResult open_file_decoder(const std::string& path, bool gapless_off) {
  DecoderResult result;
  Fd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  if (fd.get() < 0 || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    result.error = DecodeError::File;
    return result;
  }
  unsigned char head[16] = {};
  const ssize_t n = pread(fd.get(), head, sizeof head, 0);
  if (n < 0) {
    result.error = DecodeError::File;
    return result;
  }
  Family family = sniff(head, static_cast<std::size_t>(n));
  off_t ogg_from = 0;
  if (family == Family::Mpeg && n >= 10 && std::memcmp(head, "ID3", 3) == 0) {
    // Some taggers put an ID3v2 tag in front of FLAC, WAV and Ogg files
    // too: judge by what follows the tag.
    const off_t size = id3v2_tag_size(head);
    unsigned char after[16] = {};
    const ssize_t m = pread(fd.get(), after, sizeof after, size);
    if (m > 0 && sniff(after, static_cast<std::size_t>(m)) == Family::Sndfile) {
      family = Family::Unknown;
      if (m >= 4 && std::memcmp(after, "OggS", 4) == 0) ogg_from = size;
    }
  }
  if (family != Family::Mpeg) result.decoder = with_first_frames(open_sndfile_fd(fd.get(), ogg_from));
  if (!result.decoder && family != Family::Sndfile) {
    lseek(fd.get(), 0, SEEK_SET);
    result.decoder = with_first_frames(open_mpg123_file(fd.get(), !gapless_off));
  }
  result.error = DecodeError::Decode;
  return result;
}

std::unique_ptr<Source> open_memory_decoder(std::span<const unsigned char> bytes) {
  const Family family = sniff(bytes.data(), bytes.size());
  const sndfile::Api* sf = family != Family::Mpeg ? sndfile::api() : nullptr;
  if (sf != nullptr) {
    auto memory = std::make_unique<MemoryFile>(bytes);
    SF_VIRTUAL_IO io{mem_length, mem_seek, mem_read, mem_write, mem_tell};
    SF_INFO info{};
    SNDFILE* file = sf->open_virtual(&io, SFM_READ, &info, memory.get());
    if (auto decoder = sndfile_checked(file, info, std::move(memory))) return decoder;
  }
  if (family == Family::Sndfile) return nullptr;
  auto input = std::make_unique<Mpg123Input>(-1, bytes, static_cast<off_t>(bytes.size()));
  long rate = 0;
  int channels = 0;
  Mpg123Ptr h = open_mpg123(*input, true, rate, channels);
  if (!h) return nullptr;
  mpg123_scan(h.get());
  return std::make_unique<Mpg123Decoder>(std::move(h), rate, channels, std::move(input));
}

Mp3Length mp3_exact_length(const std::string& path) {
  Mp3Length out;
  Fd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return out;
  std::unique_ptr<Mpg123Input> input = file_input(fd.get());
  if (!input) return out;
  long rate = 0;
  int channels = 0;
  Mpg123Ptr h = open_mpg123(*input, true, rate, channels);
  if (!h) return out;
  // The Info tag carries the frame count with the encoder's delay and
  // padding; libmpg123 subtracts both when gapless decoding is on.
  long delay = -1;
  double unused = 0;
  mpg123_getstate(h.get(), MPG123_ENC_DELAY, &delay, &unused);
  if (delay >= 0) {
    const off_t length = mpg123_length(h.get());
    if (length > 0) {
      out.length = Duration::from_frames(static_cast<std::uint64_t>(length), static_cast<unsigned>(rate));
      return out;
    }
  }
  out.scanned = true;
  if (mpg123_scan(h.get()) != MPG123_OK) return out;
  const off_t length = mpg123_length(h.get());
  if (length > 0) out.length = Duration::from_frames(static_cast<std::uint64_t>(length), static_cast<unsigned>(rate));
  return out;
}

}  // namespace melvo::audio
