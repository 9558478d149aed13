#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace melvo::library {

// SipHash-1-3 with both keys zero, fed in pieces: the digest depends only
// on the concatenated bytes, not on how they were split.
class SipHasher13 {
 public:
  void write(std::span<const std::uint8_t> bytes);
  void write_u32(std::uint32_t value);  // little-endian
  void write_u64(std::uint64_t value);  // little-endian
  std::uint64_t finish() const;

 private:
  void compress(std::uint64_t m);
  std::uint64_t v0_ = 0x736f6d6570736575ULL;
  std::uint64_t v1_ = 0x646f72616e646f6dULL;
  std::uint64_t v2_ = 0x6c7967656e657261ULL;
  std::uint64_t v3_ = 0x7465646279746573ULL;
  std::uint64_t tail_ = 0;    // bytes not yet compressed, little-endian
  std::size_t tail_len_ = 0;  // 0..7
  std::uint64_t length_ = 0;  // total bytes written
};

}  // namespace melvo::library
