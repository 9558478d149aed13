#include "app/playback/song_lookup.h"

#include <algorithm>

#include "app/catalog/queries.h"

namespace melvo::playback {
namespace {

// The most songs one read of the walk takes: past a run of marked songs
// longer than this it reads again.
constexpr std::int64_t kWalkPage = 64;

}  // namespace

std::string library_walk_key(std::string_view catalog_sort) { return "folder:" + std::string(catalog_sort); }

Result<std::optional<std::string>> next_song_in_order(library::Database& db, const std::optional<std::string>& path,
                                                      std::string_view sort_key, bool wrap) {
  const catalog::CatalogFilter everything;
  auto count = catalog::count_filtered_tracks(db, "", everything);
  if (!count) return count.status();
  if (*count <= 0) return std::optional<std::string>{};
  std::int64_t offset = 0;
  if (path) {
    auto position = catalog::song_position_in_view(db, catalog::text_from_bytes_lossy(*path), "", sort_key, everything);
    if (!position) return position.status();
    if (*position) {
      if (!wrap && **position + 1 >= *count) return std::optional<std::string>{};
      offset = (**position + 1) % *count;
    }
  }
  auto marked = catalog::marked_library_tracks(db);
  if (!marked) return marked.status();
  // Among one more songs in a row than there are marks, one is unmarked:
  // without marks the walk reads the one song it reads always.
  const std::int64_t page_size = std::min(static_cast<std::int64_t>(marked->size()) + 1, kWalkPage);
  const std::int64_t to_look_at = wrap ? *count : *count - offset;
  for (std::int64_t seen = 0; seen < to_look_at;) {
    const std::int64_t take = std::min({page_size, to_look_at - seen, *count - offset});
    auto page = catalog::query_song_rows(db, offset, take, "", everything, sort_key);
    if (!page) return page.status();
    if (page->empty()) break;
    for (const auto& song : *page) {
      if (!marked->contains(song.local_path)) return std::optional<std::string>{song.local_path};
    }
    seen += static_cast<std::int64_t>(page->size());
    offset = (offset + static_cast<std::int64_t>(page->size())) % *count;
  }
  return std::optional<std::string>{};
}

}  // namespace melvo::playback
