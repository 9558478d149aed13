#pragma once

#include <sys/types.h>

#include <optional>

namespace melvo::audio {

// Where a file's audio ends, before the tags other programs append after
// its last frame or page: ID3v1, Lyrics3, APE and footed ID3v2 tags, in
// any order, each found by what ends it. `size` is the file's size.
off_t end_before_appended_tags(int fd, off_t size);

// The whole size of an ID3v2 tag, header, body and any footer, from its
// 10-byte header.
off_t id3v2_tag_size(const unsigned char* header);

// Where a run of ID3v2 tags begins, one right after the other, that starts
// between `from` and `to` (both included) and ends exactly at `end`. A tag
// without a footer (every version before 2.4 has none) is known only by its
// header, so a run is walked from its first tag.
std::optional<off_t> id3v2_tags_ending_at(int fd, off_t from, off_t to, off_t end);

}  // namespace melvo::audio
