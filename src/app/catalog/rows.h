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

// Every column of a page row, once, in the order the window receives them:
// X(C++ type, list name, role name, value of an empty cell). The page's
// lists are `page_<list>` (the main window's members of the same name), a
// row's value is `<role>`, and the row model offers it under that role.
#define MELVO_PAGE_COLUMNS(X)                                                                            \
  X(std::string, group_texts, subtitle, {})           /* subtitle / heading of non-song rows */          \
  X(std::string, group_texts_2, subtitle_2, {})       /* subheading */                                   \
  X(std::string, collection_titles, value, {})        /* collection name; a directory's source */        \
  X(std::string, collection_keys, collection_key, {}) /* file name, artist, playlist id, folder label */ \
  X(std::string, group_keys, group_key, {})           /* folder key of songs and folder headers */       \
  X(int, group_numbers, group_end, -1)                /* end position of folder headers */               \
  X(std::string, song_keys, song_key, {})             /* id in decimal */                                \
  X(bool, favorites, favorite, false)                                                                    \
  X(bool, marks, unavailable, false)                                                                     \
  X(int, row_numbers, position, -1) /* list position of songs */                                         \
  X(std::string, titles, title, {})                                                                      \
  X(std::string, artists, artist, {})                                                                    \
  X(std::string, albums, album, {})                                                                      \
  X(std::string, durations, duration, {})                                                                \
  X(std::string, bitrates, bitrate, {})                                                                  \
  X(std::string, formats, format, {})                                                                    \
  X(std::string, sizes, size, {})                                                                        \
  X(std::string, track_numbers, track_number, {})                                                        \
  X(std::string, years, year, {})                                                                        \
  X(std::string, genres, genre, {})                                                                      \
  X(std::string, row_kinds, kind, {})                                                                    \
  X(std::string, row_labels, label, {})             /* display text */                                   \
  X(std::string, section_labels, section_label, {}) /* first row of a day bucket's run */

// One row of a page.
struct PageRow {
#define MELVO_PAGE_ROW_FIELD(type, list, role, empty) type role = empty;
  MELVO_PAGE_COLUMNS(MELVO_PAGE_ROW_FIELD)
#undef MELVO_PAGE_ROW_FIELD
};

// The page as parallel lists, one per column; slot i of every list
// describes row i of the page.
struct PageLists {
#define MELVO_PAGE_LIST(type, list, role, empty) std::vector<type> page_##list;
  MELVO_PAGE_COLUMNS(MELVO_PAGE_LIST)
#undef MELVO_PAGE_LIST

  std::size_t size() const { return page_row_kinds.size(); }
  void clear() { *this = PageLists(); }
  void append(PageRow&& row);
  PageRow row(std::size_t slot) const;
};

// What the rows of one page share while they are converted.
struct RowBatch {
  PageLists& lists;
  TrackPathIndex& index;
  std::uint64_t ordinal_base = 0;
  const std::vector<std::uint64_t>* ordinals = nullptr;
  std::uint64_t running = 0;  // row number of the next song
  std::string display_format = kFormatTitleArtist;
  int built = 0;             // rows already built in this batch
  std::string section = {};  // day bucket of the previous row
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

// Appends one value to every list for the row and returns its label. A
// song opens a day section when its day bucket differs from the previous
// row's.
std::string build_library_row(RowBatch& batch, CatalogRow row);

}  // namespace melvo::catalog
