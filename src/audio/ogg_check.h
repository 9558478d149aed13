#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace melvo::audio {

// Whether a file is an Ogg Vorbis stream whose three Vorbis headers
// (identification, comments, set-up) are missing, cut short or invalid.
// Such a stream is refused before it reaches libsndfile: its failed open
// leaves libvorbis's decoder set-up behind (about 6 KB per file, every
// scan and every play). False for anything else, including Ogg streams of
// other codecs and streams whose headers run past what is worth reading;
// those go to the library as before.
bool ogg_vorbis_broken(int fd);
bool ogg_vorbis_broken(const std::string& path);

// How an Ogg file ends. Whole: its last page ends its logical stream, or,
// without that flag (a stream recorder that was stopped leaves it so), is
// a whole page that nothing but tags follows; its audio is all there. A
// file cut short, or whose tail was overwritten, ends on part of a page,
// on other bytes, or on no page at all. Tags appended after the last page
// are passed over first, however large. `frames`: the last page's
// granule, the stream's length in sample frames (0 when not whole).
struct OggStreamEnd {
  bool whole = false;
  std::uint64_t frames = 0;
};
OggStreamEnd ogg_stream_end(int fd);

// The sample frames and rate of an Ogg Vorbis file that holds one stream
// and ends with that stream's last page, read from the page granules with
// no decoder set-up (libsndfile's open builds the whole decoder for it,
// most of a scan's time for such files). Tags in front of the stream (an
// ID3v2 tag) and behind its last page (those `end_before_appended_tags`
// knows, and ID3v2 tags) are passed over. None for anything else: a
// chained or multiplexed file, a file cut short or followed by other
// bytes, a broken one; the library decides those as before.
struct OggVorbisLength {
  std::uint64_t frames = 0;
  long rate = 0;
};
std::optional<OggVorbisLength> ogg_vorbis_length(const std::string& path);

}  // namespace melvo::audio
