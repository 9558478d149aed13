#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/catalog/types.h"
#include "vocab/page_columns.h"

namespace melvo::catalog {

// Song display formats of the library lists.
inline constexpr const char* kFormatTitleArtist = "title-artist";
inline constexpr const char* kFormatFilename = "filename";
inline constexpr const char* kFormatDetails = "details";

// Row ids (songs; negative placeholders for groups) to the file behind
// them, for covers and song actions.
using TrackPathIndex = std::unordered_map<std::int64_t, std::string>;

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
  bool operator==(const PageLists&) const = default;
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
