#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace melvo::library {
struct TagReaders;
}

namespace melvo::sources {

// What one file says about itself; every field may be missing.
struct TrackTags {
  std::optional<std::int64_t> duration_seconds;  // whole seconds, never 0
  std::optional<std::int32_t> year;
  std::optional<std::string> title;
  std::optional<std::string> artist;  // artist, album artist or performer
  std::optional<std::string> album;
  std::optional<std::string> genre;
  std::optional<std::string> track_number;  // as written, e.g. "3/12"

  bool operator==(const TrackTags&) const = default;
};

// Tags and exact length of an MP3, FLAC, Ogg Vorbis or WAV file. A file that
// cannot be opened or is not in a format it reads gives every field absent;
// this never fails.
TrackTags read_track_tags(const std::string& path);
// The same with the given tag readers; without them (the module missing)
// every file reads as unreadable.
TrackTags read_track_tags(const std::string& path, const library::TagReaders* readers);

// Tag values become text this way: brought into Unicode Normalization Form
// C, trimmed of Unicode white space, cut to 512 characters; none when
// nothing is left.
std::optional<std::string> clean_tag_text(std::u16string_view utf16);

// The year of a date text: its first four characters when they are exactly
// four ASCII digits ("2019-05-01" gives 2019, "19" and "May 2019" nothing).
std::optional<std::int32_t> year_of_date(std::string_view text);

}  // namespace melvo::sources
