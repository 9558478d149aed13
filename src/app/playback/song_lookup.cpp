#include "app/playback/song_lookup.h"

#include "app/catalog/queries.h"

namespace melvo::playback {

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
  auto page = catalog::query_song_rows(db, offset, 1, "", everything, sort_key);
  if (!page) return page.status();
  if (page->empty()) return std::optional<std::string>{};
  return std::optional<std::string>{page->front().local_path};
}

}  // namespace melvo::playback
