#include <functional>

#include "app/catalog/queries.h"
#include "app/catalog/query_rows.h"
#include "app/catalog/song_row.h"
#include "library/database.h"

namespace melvo::catalog {
namespace {

// The song row of the all-songs and filtered queries, read from tracks
// under its own name (their conditions name it so).
const std::string& songs_from_tracks() {
  static const std::string sql = song_select(kListColumns, "") + "\nFROM tracks\n";
  return sql;
}

// A filter category selects one fixed condition; its values are bound
// from ?4 on. `values` says how many of them the condition uses.
struct FilterClause {
  const char* sql;
  int values;
};

// A source's tracks are either collected first (few of them) or looked up
// row by row while an order's index is walked (`dense`: a large share of
// the library, so a page is found after a short walk).
FilterClause filter_clause(std::string_view category, bool dense = false) {
  if (category.empty()) return {"", 0};
  if (category == kAlbums) return {"\n  AND " MELVO_ALBUM_IS("?4") " AND COALESCE(artist, '') = ?5", 2};
  if (category == kArtists) return {"\n  AND " MELVO_ARTIST_IS("?4"), 1};
  if (category == kGenres) return {"\n  AND COALESCE(NULLIF(trim(genre), ''), 'Sin clasificar') = ?4", 1};
  if (category == kSource && dense) {
    return {
        "\n  AND EXISTS (SELECT 1 FROM source_tracks st JOIN sources s ON s.id = st.source_id\n"
        "              WHERE st.track_id = tracks.id AND s.kind = 'local-folder' AND s.locator = ?4)",
        1};
  }
  if (category == kSource) {
    return {
        "\n  AND id IN (SELECT st.track_id FROM source_tracks st JOIN sources s ON s.id = st.source_id\n"
        "             WHERE s.kind = 'local-folder' AND s.locator = ?4)",
        1};
  }
  if (category == kIndividual) {
    return {
        "\n  AND id IN (SELECT st.track_id FROM source_tracks st JOIN sources s ON s.id = st.source_id\n"
        "             WHERE s.kind = 'local-file')",
        0};
  }
  return {"\n  AND 0", 0};
}

void bind_filter(Statement& stmt, const FilterClause& clause, const CatalogFilter& filter) {
  if (clause.values >= 1) stmt.bind(4, filter.value);
  if (clause.values >= 2) stmt.bind(5, filter.detail);
}

// The order of a plain list (not grouped by folder), when it has one.
std::optional<SortOrder> plain_order(std::string_view order) {
  if (order.substr(0, 7) == "folder:") return std::nullopt;
  return sort_order(order);
}

// A page of a plain order without a search, placed by its key instead of
// by counting rows up to the offset in the full order. The library keeps
// one index per sort key without the path (a path in each would double
// the file), so the full order (key, then path) exists in no index and
// an OFFSET would read and sort every row it skips. Instead the row at
// the offset is found walking the key's index alone (key and id, no table
// row): its key is the page's first key, and the rows sharing that key
// that the walk passed before it (their ids are smaller: the index holds
// equal keys in id order) are the ones of that key the page skips. So
// only the page's rows and its first key's ties are read and sorted.
// `condition` may use the row id only, as the walk reads nothing else.
Result<std::vector<SongRow>> songs_page_by_key(Database& db, const SortOrder& order, const std::string& condition,
                                               std::int64_t offset, std::int64_t limit,
                                               const std::function<void(Statement&)>& bind) {
  const std::string key(order.key);
  const std::string direction = order.descending ? " DESC" : "";
  const std::string anchor = "SELECT " + key + ", id FROM tracks WHERE " + condition + "\n  ORDER BY " + key +
                             direction + ", id" + direction + " LIMIT 1 OFFSET ?3";
  const std::string ties = "SELECT COUNT(*) FROM tracks WHERE " + key + " = (SELECT k FROM anchor)\n    AND id " +
                           (order.descending ? ">" : "<") + " (SELECT id FROM anchor) AND " + condition;
  const std::string sql = "WITH anchor(k, id) AS MATERIALIZED (\n  " + anchor + "\n), ties(n) AS (\n  " + ties +
                          "\n)\n" + songs_from_tracks() + "WHERE " + key + (order.descending ? " <= " : " >= ") +
                          "(SELECT k FROM anchor) AND " + condition + "\nORDER BY " + key + direction +
                          ", local_path LIMIT ?2 OFFSET (SELECT n FROM ties)";
  auto stmt = db.prepare(sql);
  if (!stmt) return stmt.status();
  stmt->bind(2, limit).bind(3, offset);
  bind(*stmt);
  return read_all(*stmt, read_song_row<kListColumns>);
}

}  // namespace

Result<std::int64_t> count_all_tracks(Database& db, std::string_view search) {
  if (search.empty()) {
    // A library without the kept figures (a file of a newer version made
    // without them) is counted; SQLite counts the table's pages then.
    if (auto kept = plain_count(db, "SELECT tracks FROM summary_library")) return kept;
    return plain_count(db, "SELECT COUNT(*) FROM tracks");
  }
  return count_with_search(db, std::string("SELECT COUNT(*) FROM tracks\nWHERE ") + search_condition(search), search);
}

Result<std::int64_t> count_filtered_tracks(Database& db, std::string_view search, const CatalogFilter& filter) {
  if (search.empty() && filter.category == kSource) return count_source_tracks(db, filter.value);
  if (filter.category == kSource) {
    // A walk of the source's links (one per track, and none without its
    // track: the links go with it), each id tested in the search's set,
    // instead of looking every linked track up.
    auto stmt = db.prepare(
        "SELECT COUNT(*) FROM source_tracks\n"
        "WHERE source_id IN (SELECT id FROM sources WHERE kind = 'local-folder' AND locator = ?2)\n"
        "  AND melvo_in_matches(?1, track_id)");
    if (!stmt) return stmt.status();
    stmt->bind(1, search).bind(2, filter.value);
    return single_count(*stmt);
  }
  const FilterClause clause = filter_clause(filter.category);
  auto stmt = db.prepare(std::string("SELECT COUNT(*) FROM tracks\nWHERE ") + search_condition(search) + clause.sql);
  if (!stmt) return stmt.status();
  stmt->bind(1, search);
  bind_filter(*stmt, clause, filter);
  return single_count(*stmt);
}

Result<std::int64_t> count_source_tracks(Database& db, std::string_view locator) {
  // Each link of a source is a track of its own (one link per source and
  // track), so the source's kept size is its count of songs.
  auto kept = db.prepare(
      "SELECT COALESCE(SUM(ss.tracks), 0) FROM summary_sources ss JOIN sources s ON s.id = ss.source_id\n"
      "WHERE s.kind = 'local-folder' AND s.locator = ?1");
  auto stmt = kept ? std::move(kept)
                   : db.prepare(
                         "SELECT COUNT(*) FROM source_tracks\n"
                         "WHERE source_id IN (SELECT id FROM sources WHERE kind = 'local-folder' AND locator = ?1)");
  if (!stmt) return stmt.status();
  stmt->bind(1, locator);
  return single_count(*stmt);
}

Result<std::vector<SongRow>> query_all_songs_page(Database& db, std::int64_t offset, std::int64_t limit,
                                                  std::string_view search, std::string_view order,
                                                  const std::optional<std::string>& folder) {
  if (const auto plain = plain_order(order); plain && search.empty() && !folder) {
    return songs_page_by_key(db, *plain, search_condition(search), offset, limit,
                             [](Statement& stmt) { stmt.bind(1, ""); });
  }
  if (folder) {
    auto slices = query_folder_slices(db, search, order, {{*folder, offset, limit}});
    if (!slices) return slices.status();
    return std::move(slices->front());
  }
  auto stmt = db.prepare(songs_from_tracks() + "WHERE " + search_condition(search) + "\nORDER BY " +
                         folder_tree::folder_grouped_order(order) + ", local_path LIMIT ?2 OFFSET ?3");
  if (!stmt) return stmt.status();
  stmt->bind(1, search).bind(2, limit).bind(3, offset);
  return read_all(*stmt, read_song_row<kListColumns>);
}

Result<std::vector<std::vector<SongRow>>> query_folder_slices(Database& db, std::string_view search,
                                                              std::string_view order,
                                                              const std::vector<FolderSlice>& slices) {
  std::vector<std::vector<SongRow>> out;
  if (slices.empty()) return out;
  auto stmt = db.prepare(songs_from_tracks() + "WHERE " + search_condition(search) +
                         "\n  AND COALESCE(folder_path, local_path) = ?4\nORDER BY " +
                         folder_tree::folder_grouped_order(order) + ", local_path LIMIT ?2 OFFSET ?3");
  if (!stmt) return stmt.status();
  out.reserve(slices.size());
  for (const FolderSlice& slice : slices) {
    stmt->reset();
    stmt->bind(1, search).bind(2, slice.limit).bind(3, slice.offset).bind(4, slice.folder);
    auto songs = read_all(*stmt, read_song_row<kListColumns>);
    if (!songs) return songs.status();
    out.push_back(std::move(*songs));
  }
  return out;
}

Result<std::vector<SongRow>> query_song_rows(Database& db, std::int64_t offset, std::int64_t limit,
                                             std::string_view search, const CatalogFilter& filter,
                                             std::string_view order, bool dense_source) {
  const FilterClause clause = filter_clause(filter.category, dense_source);
  // The source filters read the row id alone; the group filters have
  // indexes of their own that hold a group's few rows.
  const bool by_id = filter.category.empty() || filter.category == kSource || filter.category == kIndividual;
  if (const auto plain = plain_order(order); plain && search.empty() && by_id) {
    return songs_page_by_key(db, *plain, std::string(search_condition(search)) + clause.sql, offset, limit,
                             [&](Statement& stmt) {
                               stmt.bind(1, search);
                               bind_filter(stmt, clause, filter);
                             });
  }
  auto stmt = db.prepare(songs_from_tracks() + "WHERE " + search_condition(search) + clause.sql + "\nORDER BY " +
                         folder_tree::folder_grouped_order(order) + ", local_path LIMIT ?2 OFFSET ?3");
  if (!stmt) return stmt.status();
  stmt->bind(1, search).bind(2, limit).bind(3, offset);
  bind_filter(*stmt, clause, filter);
  return read_all(*stmt, read_song_row<kListColumns>);
}

Result<std::optional<std::int64_t>> song_position_in_view(Database& db, std::string_view path, std::string_view search,
                                                          std::string_view order, const CatalogFilter& filter) {
  // The songs before it are counted, each term a range or a tie group of
  // one index, instead of numbering the whole list in its order (which no
  // index holds with the path: see songs_page_by_key).
  const FilterClause clause = filter_clause(filter.category);
  const std::string condition = std::string(search_condition(search)) + clause.sql;
  const bool grouped = !plain_order(order);
  const SortOrder sort = sort_order(grouped ? order.substr(7) : order);
  const std::string key(sort.key);
  const std::string folder = "COALESCE(folder_path, local_path)";
  const auto count = [&](const std::string& before) {
    return "(SELECT COUNT(*) FROM tracks WHERE " + before + "\n     AND " + condition + ")";
  };
  std::string sql = "WITH me AS MATERIALIZED (\n  SELECT " + key + " AS k, local_path AS p, " + folder +
                    " AS f FROM tracks\n  WHERE local_path = ?2 AND " + condition + "\n)\nSELECT ";
  std::string same_folder;
  if (grouped) {
    sql +=
        count(folder + " COLLATE NOCASE < (SELECT f FROM me)") + "\n  + " +
        count(folder + " COLLATE NOCASE = (SELECT f FROM me) AND " + folder + " COLLATE BINARY < (SELECT f FROM me)") +
        "\n  + ";
    same_folder = folder + " = (SELECT f FROM me) AND ";
  }
  sql += count(same_folder + key + (sort.descending ? " > " : " < ") + "(SELECT k FROM me)") + "\n  + " +
         count(same_folder + key + " = (SELECT k FROM me) AND local_path < (SELECT p FROM me)") + "\nFROM me";
  auto stmt = db.prepare(sql);
  if (!stmt) return stmt.status();
  stmt->bind(1, search).bind(2, path);
  bind_filter(*stmt, clause, filter);
  auto row = stmt->step();
  if (!row) return row.status();
  if (!*row) return std::optional<std::int64_t>{};
  return std::optional<std::int64_t>{stmt->column_int(0)};
}

}  // namespace melvo::catalog
