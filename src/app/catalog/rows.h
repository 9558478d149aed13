#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/catalog/types.h"

namespace melvo::catalog {

// Song display formats of the library lists.
inline constexpr const char* kFormatTitleArtist = "title-artist";
inline constexpr const char* kFormatFilename = "filename";
inline constexpr const char* kFormatDetails = "details";

// Row ids (songs; negative placeholders for groups) to the file behind
// them, for covers and song actions.
using TrackPathIndex = std::unordered_map<std::int64_t, std::string>;

// The page as parallel lists, one per row attribute; slot i of every list
// describes row i of the page. Names are the main window's page members.
struct PageLists {
  std::vector<std::string> page_group_texts;    // subtitle / heading of non-song rows
  std::vector<std::string> page_group_texts_2;  // subheading
  std::vector<std::string> page_collection_titles;
  std::vector<std::string> page_collection_keys;
  std::vector<std::string> page_group_keys;  // folder key of songs and folder headers
  std::vector<int> page_group_numbers;       // end position of folder headers, else -1
  std::vector<std::string> page_song_keys;   // id in decimal
  std::vector<bool> page_favorites;
  std::vector<bool> page_marks;  // unavailable
  std::vector<int> page_row_numbers;
  std::vector<std::string> page_titles;
  std::vector<std::string> page_artists;
  std::vector<std::string> page_albums;
  std::vector<std::string> page_durations;
  std::vector<std::string> page_bitrates;
  std::vector<std::string> page_formats;
  std::vector<std::string> page_sizes;
  std::vector<std::string> page_track_numbers;
  std::vector<std::string> page_years;
  std::vector<std::string> page_genres;
  std::vector<std::string> page_row_kinds;
  std::vector<std::string> page_row_labels;      // display text
  std::vector<std::string> page_section_labels;  // run labels (day buckets)

  std::size_t size() const { return page_row_kinds.size(); }
  void clear() { *this = PageLists(); }
};

// What the rows of one page share while they are converted.
struct RowBatch {
  PageLists& lists;
  TrackPathIndex& index;
  std::uint64_t ordinal_base = 0;
  const std::vector<std::uint64_t>* ordinals = nullptr;
  std::uint64_t running = 0;  // row number of the next song
  std::string display_format = kFormatTitleArtist;
  int built = 0;  // rows already built in this batch
};

// Track length: mm:ss below an hour, h:mm:ss from an hour, "--:--" unknown.
std::string duration_text(std::optional<std::int64_t> seconds);
// Total length of a folder group: "m:ss" or "h h mm min".
std::string group_duration_text(std::int64_t seconds);
std::string bitrate_text(std::optional<std::uint64_t> file_size, std::optional<std::int64_t> seconds);
std::string size_text(std::optional<std::uint64_t> file_size);
// Upper-case extension of the path's file name, empty when it has none.
std::string format_text(std::string_view path);
std::string file_name_text(std::string_view path);

// Appends one value to every list for the row and returns its label.
std::string build_library_row(RowBatch& batch, CatalogRow row);

}  // namespace melvo::catalog
