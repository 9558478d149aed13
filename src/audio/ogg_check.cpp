#include "audio/ogg_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <ogg/ogg.h>
#include <vorbis/codec.h>
// Only ov_open_callbacks with callbacks of our own: the header's static
// default callbacks would be unused.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "audio/appended_tags.h"
#include "util/regular_file.h"

namespace melvo::audio {
namespace {

constexpr long kChunk = 64 * 1024;
// Comments may carry cover pictures; past this much the headers are left
// to the library to judge.
constexpr off_t kHeaderLimit = 32 * 1024 * 1024;

bool is_identification(const ogg_packet& op) {
  return op.bytes >= 7 && op.packet[0] == 0x01 && std::memcmp(op.packet + 1, "vorbis", 6) == 0;
}

enum class Verdict { Intact, Broken, NotJudged };

// Reads pages of the first logical stream until its three header packets
// are complete, and has libvorbis parse each of them with state this
// function owns and frees.
class HeaderCheck {
 public:
  HeaderCheck() {
    ogg_sync_init(&sync_);
    vorbis_info_init(&info_);
    vorbis_comment_init(&comment_);
  }
  ~HeaderCheck() {
    if (stream_ready_) ogg_stream_clear(&stream_);
    vorbis_comment_clear(&comment_);
    vorbis_info_clear(&info_);
    ogg_sync_clear(&sync_);
  }
  HeaderCheck(const HeaderCheck&) = delete;
  HeaderCheck& operator=(const HeaderCheck&) = delete;

  Verdict run(int fd) {
    off_t offset = 0;
    int headers = 0;
    ogg_page page;
    while (headers < 3) {
      const int got = ogg_sync_pageout(&sync_, &page);
      if (got < 0) continue;  // bytes skipped to the next page
      if (got == 0) {
        if (offset >= kHeaderLimit) return Verdict::NotJudged;
        char* buffer = ogg_sync_buffer(&sync_, kChunk);
        if (buffer == nullptr) return Verdict::NotJudged;
        const ssize_t n = pread(fd, buffer, kChunk, offset);
        if (n < 0) return Verdict::NotJudged;
        if (n == 0) return Verdict::Broken;  // the file ends inside the headers
        offset += n;
        ogg_sync_wrote(&sync_, static_cast<long>(n));
        continue;
      }
      if (!stream_ready_) {
        if (ogg_stream_init(&stream_, ogg_page_serialno(&page)) != 0) return Verdict::NotJudged;
        stream_ready_ = true;
      }
      if (ogg_page_serialno(&page) != stream_.serialno) continue;  // another multiplexed stream
      if (ogg_stream_pagein(&stream_, &page) != 0) return Verdict::Broken;
      ogg_packet packet;
      while (headers < 3) {
        const int out = ogg_stream_packetout(&stream_, &packet);
        if (out == 0) break;
        if (out < 0) return Verdict::Broken;  // a gap inside the headers
        if (headers == 0 && !is_identification(packet)) return Verdict::NotJudged;
        if (vorbis_synthesis_headerin(&info_, &comment_, &packet) != 0) return Verdict::Broken;
        ++headers;
      }
    }
    return Verdict::Intact;
  }

 private:
  ogg_sync_state sync_{};
  ogg_stream_state stream_{};
  bool stream_ready_ = false;
  vorbis_info info_{};
  vorbis_comment comment_{};
};

// The largest Ogg page: its 27-byte header, 255 lacing values and 255
// segments of 255 bytes.
constexpr std::size_t kMaxPage = 27 + 255 + 255 * 255;

// How far back from its end (after any tags) a stream's last page is
// looked for: a page that ends the audio lies within kMaxPage; some bytes
// another program appended that are no tag known here may follow it.
constexpr std::size_t kTailLimit = 2 * kMaxPage;

// How far back from its end tags appended without a footer are looked for.
constexpr off_t kTagSearchLimit = 16 * 1024 * 1024;

// Whether `page` (its header and body) carries its own checksum: a
// capture pattern inside another page's data does not.
bool checksum_holds(const unsigned char* page, std::size_t header, std::size_t body) {
  std::vector<unsigned char> head(page, page + header);
  ogg_page candidate{head.data(), static_cast<long>(header), const_cast<unsigned char*>(page + header),
                     static_cast<long>(body)};
  ogg_page_checksum_set(&candidate);
  return std::memcmp(head.data() + 22, page + 22, 4) == 0;
}

struct LastPage {
  off_t end = 0;               // where it ends in the file
  bool end_of_stream = false;  // it ends its logical stream
  std::uint64_t granule = 0;
};

// The last whole page within the `tail_limit` bytes before `end`, if any.
std::optional<LastPage> last_page(int fd, off_t end, std::size_t tail_limit) {
  if (end < 27) return std::nullopt;
  const std::size_t tail = std::min(static_cast<std::size_t>(end), tail_limit);
  const off_t from = end - static_cast<off_t>(tail);
  std::vector<unsigned char> bytes(tail);
  if (pread(fd, bytes.data(), tail, from) != static_cast<ssize_t>(tail)) return std::nullopt;
  for (std::size_t at = bytes.size() - 27 + 1; at-- > 0;) {
    if (std::memcmp(&bytes[at], "OggS", 4) != 0 || bytes[at + 4] != 0) continue;
    const std::size_t segments = bytes[at + 26];
    const std::size_t header = 27 + segments;
    if (at + header > bytes.size()) continue;
    std::size_t body = 0;
    for (std::size_t i = 0; i < segments; ++i) body += bytes[at + 27 + i];
    if (at + header + body > bytes.size() || !checksum_holds(&bytes[at], header, body)) continue;
    constexpr unsigned char kEndOfStream = 0x04;
    std::uint64_t granule = 0;
    for (std::size_t i = 0; i < 8; ++i) granule |= std::uint64_t{bytes[at + 6 + i]} << (8 * i);
    return LastPage{from + static_cast<off_t>(at + header + body), (bytes[at + 5] & kEndOfStream) != 0, granule};
  }
  return std::nullopt;
}

// Where an Ogg file's pages end, before the tags appended behind them,
// and the last whole page there.
struct PagesEnd {
  off_t end = 0;
  std::optional<LastPage> last;
  bool only_tags_after = false;  // nothing but tags follows the last page
  // Its audio is all there: the last page ends its logical stream, or
  // nothing but tags follows it.
  bool whole() const { return last && (last->end_of_stream || only_tags_after); }
};

PagesEnd pages_end(int fd, off_t size) {
  PagesEnd out{end_before_appended_tags(fd, size), std::nullopt, false};
  const auto look = [&] {
    out.last = last_page(fd, out.end, kTailLimit);
    out.only_tags_after =
        out.last && (out.last->end == out.end || id3v2_tags_ending_at(fd, out.last->end, out.last->end, out.end));
  };
  look();
  if (!out.whole()) {
    // ID3v2 tags without a footer are found only by their header, which a
    // large one (a cover picture) puts far before the end.
    const off_t from = std::max<off_t>(0, out.end - kTagSearchLimit);
    if (const std::optional<off_t> tags = id3v2_tags_ending_at(fd, from, out.end - 10, out.end)) {
      out.end = *tags;
      look();
    }
  }
  return out;
}

// Where an Ogg stream starts behind an ID3v2 tag some taggers put in front
// of it; 0 for a file without one.
off_t behind_front_tag(int fd) {
  unsigned char head[10] = {};
  if (pread(fd, head, sizeof head, 0) != static_cast<ssize_t>(sizeof head) || std::memcmp(head, "ID3", 3) != 0)
    return 0;
  const off_t size = id3v2_tag_size(head);
  char magic[4] = {};
  return pread(fd, magic, sizeof magic, size) == static_cast<ssize_t>(sizeof magic) &&
                 std::memcmp(magic, "OggS", 4) == 0
             ? size
             : 0;
}

// The part of a file libvorbisfile reads: its Ogg pages, without the tags
// in front of and behind them.
struct PagesView {
  int fd = -1;  // owned
  off_t from = 0;
  off_t end = 0;
  off_t pos = 0;  // from `from`
  PagesView(int owned_fd) : fd(owned_fd) {}
  PagesView(const PagesView&) = delete;
  PagesView& operator=(const PagesView&) = delete;
  ~PagesView() { close(fd); }
};

size_t read_view(void* to, size_t size, size_t count, void* user) {
  auto* v = static_cast<PagesView*>(user);
  if (size == 0) return 0;
  const off_t want = std::min<off_t>(static_cast<off_t>(size * count), v->end - v->from - v->pos);
  if (want <= 0) return 0;
  const ssize_t got = pread(v->fd, to, static_cast<std::size_t>(want), v->from + v->pos);
  if (got <= 0) return 0;
  v->pos += got;
  return static_cast<size_t>(got) / size;
}
int seek_view(void* user, ogg_int64_t offset, int whence) {
  auto* v = static_cast<PagesView*>(user);
  const off_t base = whence == SEEK_CUR ? v->pos : whence == SEEK_END ? v->end - v->from : 0;
  if (base + offset < 0 || base + offset > v->end - v->from) return -1;
  v->pos = static_cast<off_t>(base + offset);
  return 0;
}
long tell_view(void* user) { return static_cast<long>(static_cast<PagesView*>(user)->pos); }

}  // namespace

std::optional<OggVorbisLength> ogg_vorbis_length(const std::string& path) {
  struct stat st {};
  FileRefusal refusal{};
  const int fd = open_regular_file(path, st, refusal);
  if (fd < 0) return std::nullopt;
  PagesView view(fd);
  // Only a stream that ends with its last page, behind which nothing but
  // tags stands: anything else is left to the library.
  const PagesEnd tail = pages_end(fd, st.st_size);
  if (!tail.last || !tail.last->end_of_stream || !tail.only_tags_after) return std::nullopt;
  view.from = behind_front_tag(fd);
  view.end = tail.last->end;
  const ov_callbacks callbacks{read_view, seek_view, nullptr, tell_view};
  OggVorbis_File vf;
  if (ov_open_callbacks(&view, &vf, nullptr, 0, callbacks) != 0) return std::nullopt;
  std::optional<OggVorbisLength> length;
  const vorbis_info* info = ov_info(&vf, -1);
  const ogg_int64_t frames = ov_pcm_total(&vf, -1);
  if (ov_streams(&vf) == 1 && info != nullptr && info->rate > 0 && frames > 0)
    length = OggVorbisLength{static_cast<std::uint64_t>(frames), info->rate};
  ov_clear(&vf);
  return length;
}

OggStreamEnd ogg_stream_end(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return {};
  const PagesEnd tail = pages_end(fd, st.st_size);
  if (!tail.whole()) return {};
  // A granule of all ones marks a page on which no packet ends.
  return {true, tail.last->granule == ~std::uint64_t{0} ? 0 : tail.last->granule};
}

bool ogg_vorbis_broken(int fd) {
  char magic[4] = {};
  if (pread(fd, magic, sizeof magic, 0) != sizeof magic || std::memcmp(magic, "OggS", 4) != 0) return false;
  HeaderCheck check;
  return check.run(fd) == Verdict::Broken;
}

bool ogg_vorbis_broken(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  const bool broken = ogg_vorbis_broken(fd);
  close(fd);
  return broken;
}

}  // namespace melvo::audio
