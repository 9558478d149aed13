#include "audio/ogg_check.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include <ogg/ogg.h>
#include <vorbis/codec.h>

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

}  // namespace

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
