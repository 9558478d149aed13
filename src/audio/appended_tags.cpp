#include "audio/appended_tags.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace melvo::audio {
namespace {

bool read_at(int fd, off_t at, unsigned char* into, std::size_t n) {
  return at >= 0 && pread(fd, into, n, at) == static_cast<ssize_t>(n);
}

std::uint32_t le32(const unsigned char* b) {
  return std::uint32_t{b[3]} << 24 | std::uint32_t{b[2]} << 16 | std::uint32_t{b[1]} << 8 | b[0];
}

// An ID3v2 size: four bytes of seven bits each.
std::uint32_t syncsafe(const unsigned char* b) {
  return std::uint32_t{b[0] & 0x7Fu} << 21 | std::uint32_t{b[1] & 0x7Fu} << 14 | std::uint32_t{b[2] & 0x7Fu} << 7 |
         (b[3] & 0x7Fu);
}

}  // namespace

off_t id3v2_tag_size(const unsigned char* header) {
  return 10 + static_cast<off_t>(syncsafe(header + 6)) + ((header[5] & 0x10) != 0 ? 10 : 0);
}

off_t end_before_appended_tags(int fd, off_t size) {
  off_t end = size;
  for (int tags = 0; tags < 8; ++tags) {
    unsigned char b[32] = {};
    off_t tag = 0;
    if (read_at(fd, end - 128, b, 3) && std::memcmp(b, "TAG", 3) == 0) {
      tag = 128;
    } else if (read_at(fd, end - 32, b, 32) && std::memcmp(b, "APETAGEX", 8) == 0) {
      tag = static_cast<off_t>(le32(b + 12)) + ((le32(b + 20) & 0x80000000u) != 0 ? 32 : 0);
    } else if (read_at(fd, end - 15, b, 15) && std::memcmp(b + 6, "LYRICS200", 9) == 0 &&
               std::all_of(b, b + 6, [](unsigned char c) { return c >= '0' && c <= '9'; })) {
      tag = std::stol(std::string(reinterpret_cast<const char*>(b), 6)) + 15;
    } else if (read_at(fd, end - 10, b, 10) && std::memcmp(b, "3DI", 3) == 0) {
      tag = static_cast<off_t>(syncsafe(b + 6)) + 20;
    }
    if (tag <= 0 || tag > end) break;
    end -= tag;
  }
  return end;
}

std::optional<off_t> id3v2_tag_ending_at(int fd, off_t from, off_t to, off_t end) {
  if (from < 0 || to < from || end < from + 10) return std::nullopt;
  const auto n = static_cast<std::size_t>(std::min(to, end - 10) - from + 10);
  std::vector<unsigned char> b(n);
  if (!read_at(fd, from, b.data(), n)) return std::nullopt;
  for (std::size_t at = 0; at + 10 <= n; ++at) {
    const unsigned char* h = &b[at];
    if (std::memcmp(h, "ID3", 3) != 0 || h[3] < 2 || h[3] > 4 || h[4] == 0xFF ||
        std::any_of(h + 6, h + 10, [](unsigned char c) { return c >= 0x80; })) {
      continue;
    }
    const off_t start = from + static_cast<off_t>(at);
    if (start + id3v2_tag_size(h) == end) return start;
  }
  return std::nullopt;
}

}  // namespace melvo::audio
