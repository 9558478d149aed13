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

// Whether 10 bytes are an ID3v2 header: a known version, a size of seven
// bits a byte.
bool id3v2_header(const unsigned char* h) {
  return std::memcmp(h, "ID3", 3) == 0 && h[3] >= 2 && h[3] <= 4 && h[4] != 0xFF &&
         std::none_of(h + 6, h + 10, [](unsigned char c) { return c >= 0x80; });
}

// The whole size of the APEv2 (or v1) tag whose 32-byte footer `footer`
// ends at `end`, header included; 0 when what stands before the footer is
// not the tag it describes: its items, each a value size, flags, a key of
// printable ASCII and the value, must fill it exactly, and a header it
// claims must be there. A footer alone (a crafted or stray one) claims
// nothing, so no sound is ever cut off by it.
off_t ape_tag_size(int fd, off_t end, const unsigned char* footer) {
  const std::uint32_t version = le32(footer + 8);
  const off_t size = le32(footer + 12);  // the items and the footer
  const std::uint32_t count = le32(footer + 16);
  const bool has_header = (le32(footer + 20) & 0x80000000u) != 0;
  if ((version != 1000 && version != 2000) || size < 32 || size > end || count > 65536) return 0;
  const off_t items_end = end - 32;
  off_t at = end - size;
  for (std::uint32_t i = 0; i < count; ++i) {
    unsigned char item[8 + 256] = {};
    const auto n = static_cast<std::size_t>(std::min<off_t>(sizeof item, items_end - at));
    if (n < 8 + 3 || !read_at(fd, at, item, n)) return 0;
    const unsigned char* key = item + 8;
    const unsigned char* key_end = std::find(key, static_cast<const unsigned char*>(item + n), '\0');
    const auto key_size = key_end - key;
    if (key_end == item + n || key_size < 2 ||
        std::any_of(key, key_end, [](unsigned char c) { return c < 0x20 || c > 0x7E; })) {
      return 0;
    }
    at += 8 + key_size + 1 + static_cast<off_t>(le32(item));
    if (at > items_end) return 0;
  }
  if (at != items_end) return 0;
  if (!has_header) return size;
  unsigned char header[32] = {};
  if (!read_at(fd, end - size - 32, header, 32) || std::memcmp(header, "APETAGEX", 8) != 0 ||
      le32(header + 12) != static_cast<std::uint32_t>(size) || le32(header + 16) != count) {
    return 0;
  }
  return size + 32;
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
      tag = ape_tag_size(fd, end, b);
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

std::optional<off_t> id3v2_tags_ending_at(int fd, off_t from, off_t to, off_t end) {
  if (from < 0 || to < from || end < from + 10) return std::nullopt;
  const auto n = static_cast<std::size_t>(std::min(to, end - 10) - from + 10);
  std::vector<unsigned char> b(n);
  if (!read_at(fd, from, b.data(), n)) return std::nullopt;
  for (std::size_t at = 0; at + 10 <= n; ++at) {
    if (!id3v2_header(&b[at])) continue;
    const off_t start = from + static_cast<off_t>(at);
    // Taggers that add a tag after one another's leave one tag behind the
    // other: each begins where the one before it ends.
    off_t next = start + id3v2_tag_size(&b[at]);
    unsigned char h[10] = {};
    for (int tags = 1; tags < 16 && next + 10 <= end && read_at(fd, next, h, sizeof h) && id3v2_header(h); ++tags) {
      next += id3v2_tag_size(h);
    }
    if (next == end) return start;
  }
  return std::nullopt;
}

}  // namespace melvo::audio
