#include "app/catalog/queries.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <map>
#include <span>
#include <unordered_map>

#include <QString>

#include "app/catalog/folder_links.h"
#include "app/catalog/memo.h"
#include "library/search.h"

namespace melvo::catalog {
namespace {

using library::Statement;

constexpr const char* kSearchGuard = "(?1 = '' OR melvo_in_matches(?1, id))";

// Song columns of the all-songs and filtered queries, in the order
// read_song_row expects; the folder key rides along last.
constexpr const char* kSongColumns =
    "SELECT id, local_path, title, artist, album, genre, duration_seconds, track_number, year, file_size,\n"
    "       EXISTS(SELECT 1 FROM favorites f WHERE f.track_id = tracks.id), COALESCE(folder_path, local_path)\n"
    "FROM tracks\n";

// The summary columns (id … favourite flag) of the joined song queries.
constexpr const char* kSummaryColumns =
    "SELECT t.id, t.local_path, t.title, t.artist, t.album, t.genre, t.duration_seconds,\n"
    "       t.file_size, EXISTS(SELECT 1 FROM favorites f WHERE f.track_id = t.id)";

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
  if (category == kAlbums) return {"\n  AND album = ?4 AND COALESCE(artist, '') = ?5", 2};
  if (category == kArtists) return {"\n  AND artist = ?4", 1};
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

// The group tables of albums, artists and genres.
struct CategoryClauses {
  const char* columns;
  const char* cover;
  const char* condition;
  const char* grouping;
  const char* ordering;
};

std::optional<CategoryClauses> category_clauses(std::string_view category) {
  if (category == kAlbums) {
    return CategoryClauses{"album, artist", "MIN(local_path)", "album IS NOT NULL AND trim(album) != ''",
                           "album, artist", "album COLLATE NOCASE, artist COLLATE NOCASE"};
  }
  if (category == kArtists) {
    return CategoryClauses{"artist, NULL", "MIN(local_path)", "artist IS NOT NULL AND trim(artist) != ''", "artist",
                           "artist COLLATE NOCASE"};
  }
  if (category == kGenres) {
    return CategoryClauses{
        "COALESCE(NULLIF(trim(genre), ''), 'Sin clasificar'), NULL",
        "COALESCE(MIN(CASE WHEN NULLIF(trim(album), '') IS NOT NULL THEN local_path END), MIN(local_path))", "1 = 1",
        "COALESCE(NULLIF(trim(genre), ''), 'Sin clasificar')",
        "COALESCE(NULLIF(trim(genre), ''), 'Sin clasificar') COLLATE NOCASE"};
  }
  return std::nullopt;
}

// The group sections without a search, read from the figures the library
// keeps for them (see the library schema): a page is a walk of a small
// ordered table instead of grouping every track.
const char* summary_page(std::string_view category) {
  if (category == kAlbums) {
    return "SELECT album, CASE WHEN artist_known THEN artist END, songs, cover FROM summary_albums\n"
           "ORDER BY album COLLATE NOCASE, artist_known, artist COLLATE NOCASE, album, artist LIMIT ?1 OFFSET ?2";
  }
  if (category == kArtists) {
    return "SELECT artist, NULL, songs, cover FROM summary_artists\n"
           "ORDER BY artist COLLATE NOCASE, artist LIMIT ?1 OFFSET ?2";
  }
  if (category == kGenres) {
    return "SELECT genre, NULL, songs, COALESCE(album_cover, cover) FROM summary_genres\n"
           "ORDER BY genre COLLATE NOCASE, genre LIMIT ?1 OFFSET ?2";
  }
  return nullptr;
}

const char* summary_group_count(std::string_view category) {
  if (category == kAlbums) return "SELECT COUNT(*) FROM summary_albums";
  if (category == kArtists) return "SELECT COUNT(*) FROM summary_artists";
  if (category == kGenres) return "SELECT COUNT(*) FROM summary_genres";
  return nullptr;
}

Status column_error(int column) { return Status::failure("columna " + std::to_string(column) + ": tipo inesperado"); }

bool is_text_or_null(const Statement& s, int c) {
  const int t = s.column_type(c);
  return t == SQLITE_TEXT || t == SQLITE_NULL;
}
bool is_int_or_null(const Statement& s, int c) {
  const int t = s.column_type(c);
  return t == SQLITE_INTEGER || t == SQLITE_NULL;
}

Result<std::int64_t> single_count(Statement& stmt) {
  auto row = stmt.step();
  if (!row) return row.status();
  if (!*row) return std::int64_t{0};
  return std::max<std::int64_t>(stmt.column_int(0), 0);
}

// One count whose only parameter is the search text.
Result<std::int64_t> count_with_search(Database& db, const std::string& sql, std::string_view search) {
  auto stmt = db.prepare(sql);
  if (!stmt) return stmt.status();
  stmt->bind(1, search);
  return single_count(*stmt);
}

// A count without parameters.
Result<std::int64_t> plain_count(Database& db, const char* sql) {
  auto stmt = db.prepare(sql);
  if (!stmt) return stmt.status();
  return single_count(*stmt);
}

// id, path and title of every song shape, then the optional texts.
Status read_head(const Statement& s, SongRow& row) {
  if (s.column_type(0) != SQLITE_INTEGER) return column_error(0);
  if (s.column_type(1) != SQLITE_TEXT) return column_error(1);
  if (!is_text_or_null(s, 2)) return column_error(2);
  for (int c : {3, 4, 5}) {
    if (!is_text_or_null(s, c)) return column_error(c);
  }
  row.id = s.column_int(0);
  row.local_path = s.column_text(1);
  row.title = s.column_text(2);
  row.artist = s.column_optional_text(3);
  row.album = s.column_optional_text(4);
  row.genre = s.column_optional_text(5);
  return Status::ok();
}

std::optional<std::uint64_t> file_size_of(const Statement& s, int c) {
  auto v = s.column_optional_int(c);
  if (!v || *v < 0) return std::nullopt;
  return static_cast<std::uint64_t>(*v);
}

// The 11-column shape (+ folder key) of the all-songs and filtered queries.
Result<SongRow> read_song_row(const Statement& s) {
  SongRow row;
  if (Status st = read_head(s, row); !st) return st;
  for (int c : {6, 8, 9}) {
    if (!is_int_or_null(s, c)) return column_error(c);
  }
  if (!is_text_or_null(s, 7) && s.column_type(7) != SQLITE_INTEGER) return column_error(7);
  row.duration_seconds = s.column_optional_int(6);
  row.track_number = s.column_optional_text(7);
  row.year = s.column_optional_int(8);
  row.file_size = file_size_of(s, 9);
  row.is_favorite = s.column_int(10) != 0;
  row.folder_key = s.column_text(11);
  return row;
}

// The 9-column summary; `next` is the first column after it.
Result<SongRow> read_summary_row(const Statement& s) {
  SongRow row;
  if (Status st = read_head(s, row); !st) return st;
  for (int c : {6, 7}) {
    if (!is_int_or_null(s, c)) return column_error(c);
  }
  row.duration_seconds = s.column_optional_int(6);
  row.file_size = file_size_of(s, 7);
  row.is_favorite = s.column_int(8) != 0;
  return row;
}

template <typename Reader>
Result<std::vector<SongRow>> read_all(Statement& stmt, Reader reader) {
  std::vector<SongRow> rows;
  for (;;) {
    auto more = stmt.step();
    if (!more) return more.status();
    if (!*more) return rows;
    auto row = reader(stmt);
    if (!row) return row.status();
    rows.push_back(std::move(*row));
  }
}

bool regular_file(std::string_view path) {
  struct stat st {};
  const std::string p(path);
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

Result<SongRow> read_song_summary(const library::Statement& row) {
  auto song = read_summary_row(row);
  if (song) song->folder_key = row.column_text(9);
  return song;
}

const char* search_condition(std::string_view search) { return search.empty() ? "(?1 = '')" : kSearchGuard; }

CatalogPage failure_page(std::uint64_t generation) {
  CatalogPage page;
  page.generation = generation;
  page.ok = false;
  return page;
}

std::string_view sort_clause(std::string_view id) { return sort_order(id).clause; }

SortOrder sort_order(std::string_view id) {
  static constexpr SortOrder kOrders[] = {
      {"title-desc", "title COLLATE NOCASE DESC", "title COLLATE NOCASE", true},
      {"artist-asc", "COALESCE(artist, '') COLLATE NOCASE", "COALESCE(artist, '') COLLATE NOCASE", false},
      {"artist-desc", "COALESCE(artist, '') COLLATE NOCASE DESC", "COALESCE(artist, '') COLLATE NOCASE", true},
      {"album-asc", "COALESCE(album, '') COLLATE NOCASE", "COALESCE(album, '') COLLATE NOCASE", false},
      {"album-desc", "COALESCE(album, '') COLLATE NOCASE DESC", "COALESCE(album, '') COLLATE NOCASE", true},
      {"duration-asc", "COALESCE(duration_seconds, 0)", "COALESCE(duration_seconds, 0)", false},
      {"duration-desc", "COALESCE(duration_seconds, 0) DESC", "COALESCE(duration_seconds, 0)", true},
  };
  for (const SortOrder& order : kOrders) {
    if (order.id == id) return order;
  }
  return {"title-asc", "title COLLATE NOCASE", "title COLLATE NOCASE", false};
}

std::string text_from_bytes_lossy(std::string_view bytes) {
  if (library::valid_utf8(bytes)) return std::string(bytes);
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdString();
}

std::optional<std::int64_t> parse_id(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return std::nullopt;
  // Accumulate as a negative number so that the minimum fits.
  std::int64_t value = 0;
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    const int d = c - '0';
    if (value < (kMin + d) / 10) return std::nullopt;
    value = value * 10 - d;
  }
  if (negative) return value;
  if (value == kMin) return std::nullopt;
  return -value;
}

Result<library::Statement> prepare_issue_lookup(Database& db) {
  return db.prepare("SELECT EXISTS(SELECT 1 FROM track_issues WHERE local_path = ?1)");
}

Result<bool> track_is_unavailable(library::Statement& issues, std::string_view path) {
  if (!regular_file(path)) return true;
  if (!library::valid_utf8(path)) return true;
  issues.reset();
  issues.bind(1, path);
  auto row = issues.step();
  if (!row) return row.status();
  return *row && issues.column_int(0) != 0;
}

Result<bool> track_is_unavailable(Database& db, std::string_view path) {
  if (!regular_file(path)) return true;
  if (!library::valid_utf8(path)) return true;
  auto stmt = prepare_issue_lookup(db);
  if (!stmt) return stmt.status();
  return track_is_unavailable(*stmt, path);
}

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

Result<std::int64_t> count_category_groups(Database& db, std::string_view category, std::string_view search) {
  if (search.empty()) {
    if (const char* kept = summary_group_count(category)) {
      if (auto count = plain_count(db, kept)) return count;
    }
  }
  const auto clauses = category_clauses(category);
  if (!clauses) return std::int64_t{0};
  auto stmt =
      db.prepare(std::string("SELECT COUNT(*) FROM (\n  SELECT 1 FROM tracks\n  WHERE ") + search_condition(search) +
                 "\n    AND " + clauses->condition + "\n  GROUP BY " + clauses->grouping + "\n)");
  if (!stmt) return stmt.status();
  stmt->bind(1, search);
  return single_count(*stmt);
}

Result<std::int64_t> count_favorites(Database& db, std::string_view search) {
  return count_with_search(db,
                           "SELECT COUNT(*) FROM favorites f JOIN tracks t ON t.id = f.track_id\n"
                           "WHERE ?1 = '' OR melvo_in_matches(?1, t.id)",
                           search);
}

Result<std::int64_t> count_recent(Database& db, std::string_view search) {
  return count_with_search(db,
                           "SELECT COUNT(*) FROM recent_tracks r JOIN tracks t ON t.id = r.track_id\n"
                           "WHERE ?1 = '' OR melvo_in_matches(?1, t.id)",
                           search);
}

Result<std::int64_t> count_playlist_tracks(Database& db, std::int64_t playlist_id, std::string_view search) {
  auto stmt = db.prepare(std::string("SELECT COUNT(*) ") + kPlaylistSongsFrom);
  if (!stmt) return stmt.status();
  stmt->bind(1, playlist_id).bind(2, search);
  return single_count(*stmt);
}

Result<std::int64_t> count_playlists(Database& db) { return plain_count(db, "SELECT COUNT(*) FROM playlists"); }

namespace {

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
                          "\n)\n" + kSongColumns + "WHERE " + key + (order.descending ? " <= " : " >= ") +
                          "(SELECT k FROM anchor) AND " + condition + "\nORDER BY " + key + direction +
                          ", local_path LIMIT ?2 OFFSET (SELECT n FROM ties)";
  auto stmt = db.prepare(sql);
  if (!stmt) return stmt.status();
  stmt->bind(2, limit).bind(3, offset);
  bind(*stmt);
  return read_all(*stmt, read_song_row);
}

}  // namespace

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
  auto stmt = db.prepare(std::string(kSongColumns) + "WHERE " + search_condition(search) + "\nORDER BY " +
                         folder_tree::folder_grouped_order(order) + ", local_path LIMIT ?2 OFFSET ?3");
  if (!stmt) return stmt.status();
  stmt->bind(1, search).bind(2, limit).bind(3, offset);
  return read_all(*stmt, read_song_row);
}

Result<std::vector<std::vector<SongRow>>> query_folder_slices(Database& db, std::string_view search,
                                                              std::string_view order,
                                                              const std::vector<FolderSlice>& slices) {
  std::vector<std::vector<SongRow>> out;
  if (slices.empty()) return out;
  // The folder form is split so that each branch can use its own index.
  auto stmt = db.prepare(std::string(kSongColumns) + "WHERE " + search_condition(search) +
                         "\n  AND (folder_path = ?4 OR (folder_path IS NULL AND local_path = ?4))\nORDER BY " +
                         folder_tree::folder_grouped_order(order) + ", local_path LIMIT ?2 OFFSET ?3");
  if (!stmt) return stmt.status();
  out.reserve(slices.size());
  for (const FolderSlice& slice : slices) {
    stmt->reset();
    stmt->bind(1, search).bind(2, slice.limit).bind(3, slice.offset).bind(4, slice.folder);
    auto songs = read_all(*stmt, read_song_row);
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
  auto stmt = db.prepare(std::string(kSongColumns) + "WHERE " + search_condition(search) + clause.sql + "\nORDER BY " +
                         folder_tree::folder_grouped_order(order) + ", local_path LIMIT ?2 OFFSET ?3");
  if (!stmt) return stmt.status();
  stmt->bind(1, search).bind(2, limit).bind(3, offset);
  bind_filter(*stmt, clause, filter);
  return read_all(*stmt, read_song_row);
}

namespace {

Result<std::vector<CategoryRow>> read_category_rows(Statement& stmt) {
  std::vector<CategoryRow> rows;
  for (;;) {
    auto more = stmt.step();
    if (!more) return more.status();
    if (!*more) return rows;
    if (!is_text_or_null(stmt, 0) || !is_text_or_null(stmt, 1) || !is_text_or_null(stmt, 3)) {
      return Status::failure("fila de grupo con un tipo inesperado");
    }
    CategoryRow row;
    row.name = stmt.column_text(0);
    row.artist = stmt.column_optional_text(1);
    row.song_count = stmt.column_int(2);
    row.cover_path = stmt.column_text(3);
    rows.push_back(std::move(row));
  }
}

Result<std::vector<CategoryRow>> category_rows(Database& db, std::string_view category, std::int64_t offset,
                                               std::int64_t limit, std::string_view search) {
  const auto clauses = category_clauses(category);
  if (!clauses) return std::vector<CategoryRow>{};
  if (search.empty()) {
    if (auto summary = db.prepare(summary_page(category))) {
      summary->bind(1, limit).bind(2, offset);
      return read_category_rows(*summary);
    }
  }
  const std::string grouped = std::string("\n  AND ") + clauses->condition + "\nGROUP BY " + clauses->grouping +
                              "\nORDER BY " + clauses->ordering + " LIMIT ?2 OFFSET ?3";
  const std::string select = std::string("SELECT ") + clauses->columns + ", COUNT(*), " + clauses->cover;
  if (!search.empty()) {
    // The matching tracks alone, handed over by the search's set in id
    // order; when the set cannot answer for every track, every row of
    // the group index is tested instead.
    if (auto matching = db.prepare(select + kMatchingTracks + "\nWHERE 1" + grouped)) {
      matching->bind(1, search).bind(2, limit).bind(3, offset);
      if (auto rows = read_category_rows(*matching)) return rows;
    }
  }
  auto stmt = db.prepare(select + " FROM tracks\nWHERE " + search_condition(search) + grouped);
  if (!stmt) return stmt.status();
  stmt->bind(1, search).bind(2, limit).bind(3, offset);
  return read_category_rows(*stmt);
}

// The genres holding a match, each counted on the genre index alone (key
// and row id): a genre's tracks are one range of it, and the ids are
// tested in the search's set, so no track row is read. Fails when the
// file keeps no genre figures to list them from.
Result<std::vector<CategoryRow>> matching_genres(Database& db, std::string_view search) {
  auto genres = db.prepare("SELECT genre FROM summary_genres ORDER BY genre COLLATE NOCASE, genre");
  if (!genres) return genres.status();
  auto count = db.prepare(
      "SELECT COUNT(*) FROM tracks\n"
      "WHERE COALESCE(NULLIF(trim(genre), ''), 'Sin clasificar') = ?2 AND melvo_in_matches(?1, id)");
  if (!count) return count.status();
  std::vector<CategoryRow> rows;
  for (;;) {
    auto more = genres->step();
    if (!more) return more.status();
    if (!*more) return rows;
    if (!is_text_or_null(*genres, 0)) return Status::failure("fila de grupo con un tipo inesperado");
    CategoryRow row;
    row.name = genres->column_text(0);
    count->reset();
    count->bind(1, search).bind(2, row.name);
    auto n = single_count(*count);
    if (!n) return n.status();
    if (*n == 0) continue;
    row.song_count = *n;
    rows.push_back(std::move(row));
  }
}

// Each group's cover read from its own rows of its index: an album's or
// an artist's few rows, or a genre's when the path index is missing.
Status cover_each_group(Database& db, std::string_view category, std::string_view search, std::span<CategoryRow> rows) {
  const char* sql =
      category == kAlbums
          ? "SELECT MIN(local_path) FROM tracks WHERE album = ?2 AND artist IS ?3 AND melvo_in_matches(?1, id)"
      : category == kArtists
          ? "SELECT MIN(local_path) FROM tracks WHERE artist = ?2 AND melvo_in_matches(?1, id)"
          : "SELECT COALESCE(MIN(CASE WHEN NULLIF(trim(album), '') IS NOT NULL THEN local_path END), "
            "MIN(local_path)) FROM tracks\n"
            "WHERE COALESCE(NULLIF(trim(genre), ''), 'Sin clasificar') = ?2 AND melvo_in_matches(?1, id)";
  auto cover = db.prepare(sql);
  if (!cover) return cover.status();
  for (CategoryRow& row : rows) {
    cover->reset();
    cover->bind(1, search).bind(2, row.name);
    if (category == kAlbums) cover->bind(3, row.artist);
    auto found = cover->step();
    if (!found) return found.status();
    row.cover_path = *found && !cover->is_null(0) ? cover->column_text(0) : std::string();
  }
  return Status::ok();
}

// A genre's cover is its first matching path among its songs with an
// album, else among all of them. The genres are few and large, so one
// walk of the path index serves a whole page: a row is read only for a
// track the set finds, and the walk ends once every genre of the page
// has its cover, known when an album's song turns up or when as many
// songs as the genre matches have passed.
Status cover_genres(Database& db, std::string_view search, std::span<CategoryRow> rows) {
  struct Pending {
    CategoryRow* row;
    std::int64_t seen = 0;
    std::optional<std::string> first;
  };
  std::unordered_map<std::string, Pending> pending;
  for (CategoryRow& row : rows) pending.emplace(row.name, Pending{&row, 0, std::nullopt});
  auto walk = db.prepare(
      "SELECT local_path, COALESCE(NULLIF(trim(genre), ''), 'Sin clasificar'), NULLIF(trim(album), '') IS NOT NULL\n"
      "FROM tracks INDEXED BY sqlite_autoindex_tracks_1 WHERE melvo_in_matches(?1, id) ORDER BY local_path");
  if (!walk) return cover_each_group(db, kGenres, search, rows);
  walk->bind(1, search);
  while (!pending.empty()) {
    auto more = walk->step();
    if (!more) return more.status();
    if (!*more) break;
    auto found = pending.find(walk->column_text(1));
    if (found == pending.end()) continue;
    Pending& p = found->second;
    if (!p.first) p.first = walk->column_text(0);
    if (walk->column_int(2) != 0 || ++p.seen >= p.row->song_count) {
      p.row->cover_path = walk->column_int(2) != 0 ? walk->column_text(0) : *p.first;
      pending.erase(found);
    }
  }
  for (auto& [name, p] : pending) p.row->cover_path = p.first.value_or("");
  return Status::ok();
}

}  // namespace

Result<std::vector<CategoryRow>> query_category_page(Database& db, std::string_view category, std::int64_t offset,
                                                     std::string_view search) {
  return category_rows(db, category, offset, kPageRows, search);
}

Result<GroupList> query_search_groups(Database& db, std::string_view category, std::string_view search) {
  GroupList list;
  const auto clauses = category_clauses(category);
  if (!clauses) return list;
  // Counting needs no track row: the album and artist indexes hold the
  // group's key and the row id, which the search's set tests; only the
  // covers of the groups a page shows are read (cover_groups).
  Result<std::vector<CategoryRow>> counted = Status::failure("");
  if (category == kGenres) {
    counted = matching_genres(db, search);
  } else if (auto stmt = db.prepare(std::string("SELECT ") + clauses->columns + ", COUNT(*), '' FROM tracks\n" +
                                    "WHERE melvo_in_matches(?1, id) AND " + clauses->condition + "\nGROUP BY " +
                                    clauses->grouping + "\nORDER BY " + clauses->ordering)) {
    stmt->bind(1, search);
    counted = read_category_rows(*stmt);
  } else {
    counted = stmt.status();
  }
  if (counted) {
    list.rows = std::move(*counted);
    list.covered.assign(list.rows.size(), false);
    return list;
  }
  // A negative LIMIT is no limit.
  auto rows = category_rows(db, category, 0, -1, search);
  if (!rows) return rows.status();
  list.rows = std::move(*rows);
  list.covered.assign(list.rows.size(), true);
  return list;
}

Status cover_groups(Database& db, std::string_view category, std::string_view search, GroupList& list,
                    std::size_t first, std::size_t last) {
  last = std::min(last, list.rows.size());
  while (first < last && list.covered[first]) ++first;
  while (last > first && list.covered[last - 1]) --last;
  if (first >= last) return Status::ok();
  const std::span<CategoryRow> rows(list.rows.begin() + static_cast<std::ptrdiff_t>(first),
                                    list.rows.begin() + static_cast<std::ptrdiff_t>(last));
  const Status covered =
      category == kGenres ? cover_genres(db, search, rows) : cover_each_group(db, category, search, rows);
  if (!covered) return covered;
  std::fill(list.covered.begin() + static_cast<std::ptrdiff_t>(first),
            list.covered.begin() + static_cast<std::ptrdiff_t>(last), true);
  return Status::ok();
}

Result<std::vector<SongRow>> query_recent_page(Database& db, std::int64_t offset, std::int64_t limit,
                                               std::string_view search) {
  auto stmt = db.prepare(std::string(kSummaryColumns) +
                         ",\n"
                         "       CASE\n"
                         "          WHEN r.played_at IS NULL THEN 'Sin fecha'\n"
                         "          WHEN date(r.played_at, 'unixepoch', 'localtime') >= date('now', 'localtime') "
                         "THEN 'Hoy'\n"
                         "          WHEN date(r.played_at, 'unixepoch', 'localtime') = date('now', 'localtime', "
                         "'-1 day') THEN 'Ayer'\n"
                         "          WHEN date(r.played_at, 'unixepoch', 'localtime') >= date('now', 'localtime', "
                         "'-6 days', 'weekday 1') THEN 'Esta semana'\n"
                         "          WHEN date(r.played_at, 'unixepoch', 'localtime') >= date('now', 'localtime', "
                         "'-13 days', 'weekday 1') THEN 'Semana pasada'\n"
                         "          WHEN date(r.played_at, 'unixepoch', 'localtime') >= date('now', 'localtime', "
                         "'start of month') THEN 'Este mes'\n"
                         "          WHEN date(r.played_at, 'unixepoch', 'localtime') >= date('now', 'localtime', "
                         "'start of month', '-1 month') THEN 'Mes pasado'\n"
                         "          ELSE 'Anteriores'\n"
                         "       END, COALESCE(t.folder_path, t.local_path)\n"
                         "FROM recent_tracks r JOIN tracks t ON t.id = r.track_id\n"
                         "WHERE ?1 = '' OR melvo_in_matches(?1, t.id)\n"
                         "ORDER BY r.played_order DESC LIMIT ?2 OFFSET ?3");
  if (!stmt) return stmt.status();
  stmt->bind(1, search).bind(2, limit).bind(3, offset);
  return read_all(*stmt, [](const Statement& s) -> Result<SongRow> {
    auto row = read_summary_row(s);
    if (!row) return row;
    row->day_bucket = s.column_text(9);
    row->folder_key = s.column_text(10);
    return row;
  });
}

Result<std::vector<SongRow>> query_favorite_page(Database& db, std::int64_t offset, std::string_view search) {
  auto stmt = db.prepare(
      "SELECT t.id, t.local_path, t.title, t.artist, t.album, t.genre,\n"
      "       t.duration_seconds, t.file_size, 1, COALESCE(t.folder_path, t.local_path)\n"
      "FROM favorites f JOIN tracks t ON t.id = f.track_id\n"
      "WHERE ?1 = '' OR melvo_in_matches(?1, t.id)\n"
      "ORDER BY f.added_order DESC LIMIT ?2 OFFSET ?3");
  if (!stmt) return stmt.status();
  stmt->bind(1, search).bind(2, kPageRows).bind(3, offset);
  return read_all(*stmt, read_song_summary);
}

Result<std::vector<SongRow>> query_playlist_tracks_page(Database& db, std::int64_t playlist_id, std::int64_t offset,
                                                        std::string_view search) {
  auto stmt = db.prepare(std::string(kSummaryColumns) +
                         ",\n       t.track_number, t.year, COALESCE(t.folder_path, t.local_path)" +
                         kPlaylistSongsFrom + " ORDER BY pt.position LIMIT ?3 OFFSET ?4");
  if (!stmt) return stmt.status();
  stmt->bind(1, playlist_id).bind(2, search).bind(3, kPageRows).bind(4, offset);
  return read_all(*stmt, [](const Statement& s) -> Result<SongRow> {
    auto row = read_summary_row(s);
    if (!row) return row;
    if (!is_int_or_null(s, 10)) return column_error(10);
    row->track_number = s.column_optional_text(9);
    row->year = s.column_optional_int(10);
    row->folder_key = s.column_text(11);
    return row;
  });
}

Result<std::vector<PlaylistPageRow>> query_playlist_page(Database& db, std::int64_t offset) {
  auto stmt = db.prepare(
      "SELECT p.id, p.name, (SELECT COUNT(*) FROM playlist_tracks pt WHERE pt.playlist_id = p.id)\n"
      "FROM playlists p ORDER BY p.name COLLATE NOCASE, p.id LIMIT ?1 OFFSET ?2");
  if (!stmt) return stmt.status();
  stmt->bind(1, kPageRows).bind(2, offset);
  return stmt->rows<PlaylistPageRow, std::int64_t, std::string, std::int64_t>();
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

std::optional<std::int64_t> playlist_position(Database& db, std::string_view search, std::string_view path,
                                              std::int64_t playlist_id) {
  auto stmt = db.prepare(std::string("SELECT row_index FROM (\n  SELECT local_path, ROW_NUMBER() OVER (ORDER BY "
                                     "pt.position) - 1 row_index\n  ") +
                         kPlaylistSongsFrom + "\n) WHERE local_path = ?3");
  if (!stmt) return std::nullopt;
  stmt->bind(1, playlist_id).bind(2, search).bind(3, text_from_bytes_lossy(path));
  auto row = stmt->step();
  if (!row || !*row) return std::nullopt;
  return stmt->column_int(0);
}

Result<std::optional<std::string>> random_library_track(Database& db, const std::optional<std::string>& current_in) {
  // A current path that is not text would not bind as one: pick among all.
  std::optional<std::string> current = current_in;
  if (current && !library::valid_utf8(*current)) current.reset();
  for (;;) {
    auto count_stmt = current ? db.prepare("SELECT COUNT(*) FROM tracks WHERE local_path != ?1")
                              : db.prepare("SELECT COUNT(*) FROM tracks");
    if (!count_stmt) return count_stmt.status();
    if (current) count_stmt->bind(1, *current);
    auto count = single_count(*count_stmt);
    if (!count) return count.status();
    if (*count == 0) return std::optional<std::string>{};
    std::int64_t index = 0;
    if (*count > 1) {
      const auto now = std::chrono::system_clock::now().time_since_epoch();
      const auto nanos =
          now.count() < 0 ? 0 : std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() % 1'000'000'000;
      index = static_cast<std::int64_t>(static_cast<std::uint32_t>(nanos) %
                                        static_cast<std::uint32_t>(std::min<std::int64_t>(*count, UINT32_MAX)));
    }
    auto fetch = current ? db.prepare(
                               "SELECT local_path FROM tracks WHERE local_path != ?1 ORDER BY id LIMIT 1 "
                               "OFFSET ?2")
                         : db.prepare("SELECT local_path FROM tracks ORDER BY id LIMIT 1 OFFSET ?1");
    if (!fetch) return fetch.status();
    if (current) {
      fetch->bind(1, *current).bind(2, index);
    } else {
      fetch->bind(1, index);
    }
    auto row = fetch->step();
    if (!row) return row.status();
    if (*row) return std::optional<std::string>{fetch->column_text(0)};
    if (!current) return std::optional<std::string>{};
    current.reset();
  }
}

void configure_worker_connection(Database& db) {
  // The larger cache keeps the indexes of the orders resident. The file is
  // not mapped: every page a whole-library scan or a search touched would
  // stay in the program's resident memory (the whole file, 120 MiB at
  // 100,000 tracks), and a search over a mapped file measured slower than
  // one reading through the cache (bench_library's two search cases).
  (void)db.exec("PRAGMA cache_size = -16384; PRAGMA mmap_size = 0;");
}

}  // namespace melvo::catalog

namespace melvo::folder_tree {
namespace {

using library::Statement;

// The files of one folder of a source (?1 locator, ?2 relative folder), as
// track id and path below the source with "/" separators. Below a folder,
// the paths without a backslash are a range of the (source, locator) index
// and the few with one come from their own partial index, so the listing
// reads only the folder's own files.
constexpr const char* kWholeSource =
    "WITH under AS (\n"
    "  SELECT st.track_id, st.locator, replace(st.locator, char(92), '/') AS rel\n"
    "  FROM source_tracks st JOIN sources s ON s.id = st.source_id\n"
    "  WHERE s.kind = 'local-folder' AND s.locator = ?1\n"
    ")";
constexpr const char* kBelowFolder =
    "WITH src AS (SELECT id FROM sources WHERE kind = 'local-folder' AND locator = ?1),\n"
    "under AS (\n"
    "  SELECT st.track_id, st.locator, st.locator AS rel FROM source_tracks st\n"
    "  WHERE st.source_id IN (SELECT id FROM src)\n"
    "    AND st.locator >= ?2 || '/' AND st.locator < ?2 || '0' AND instr(st.locator, char(92)) = 0\n"
    "  UNION ALL\n"
    "  SELECT st.track_id, st.locator, replace(st.locator, char(92), '/') FROM source_tracks st\n"
    "  WHERE st.source_id IN (SELECT id FROM src) AND instr(st.locator, char(92)) > 0\n"
    "    AND substr(replace(st.locator, char(92), '/'), 1, length(?2) + 1) = ?2 || '/'\n"
    ")";

// Whether a file of a listing (f) can match the search (?3), from the
// search's set of tracks matching over their whole path: a link's locator
// is the end of its track's path, and a token found in a text of the
// locator is found in the folded path too, whose locator part folds alike
// (a slash starts it). Locators holding a backslash fold differently from
// their slash form outside ASCII, so they are always read. The links are
// walked first (CROSS JOIN keeps that order), so the tracks the set rules
// out are never looked up or folded.
constexpr const char* kLinkMayMatch = "(instr(f.locator, char(92)) > 0 OR melvo_in_matches(?3, f.track_id))";

// The files of the folder with their path rest below it, and the path
// rests of those that match the search (?3). Without a search no track
// needs to be read.
std::string folder_files(std::string_view relative_folder, std::string_view search) {
  return std::string(relative_folder.empty() ? kWholeSource : kBelowFolder) +
         ",\n"
         "files AS (\n"
         "  SELECT u.track_id, u.locator, u.rel,\n"
         "         CASE WHEN ?2 = '' THEN u.rel ELSE substr(u.rel, length(?2) + 2) END AS rest\n"
         "  FROM under u\n"
         "), matches AS (\n" +
         (search.empty() ? "  SELECT f.rest FROM files f WHERE ?3 = ''\n"
                         : std::string("  SELECT f.rest FROM files f CROSS JOIN tracks t ON t.id = f.track_id\n"
                                       "  WHERE ") +
                               kLinkMayMatch + " AND melvo_matches(?3, t.title, t.artist, t.album, f.rel)\n") +
         ")\n";
}

Result<std::int64_t> one_count(Statement& stmt) {
  auto row = stmt.step();
  if (!row) return row.status();
  if (!*row) return std::int64_t{0};
  return std::max<std::int64_t>(stmt.column_int(0), 0);
}

std::int64_t clamp64(std::uint64_t v) {
  return static_cast<std::int64_t>(std::min<std::uint64_t>(v, std::numeric_limits<std::int64_t>::max()));
}

}  // namespace

std::string folder_grouped_order(std::string_view sort) {
  constexpr std::string_view kPrefix = "folder:";
  if (sort.substr(0, kPrefix.size()) == kPrefix) {
    return "COALESCE(folder_path, local_path) COLLATE NOCASE, COALESCE(folder_path, local_path) COLLATE BINARY, " +
           std::string(catalog::sort_clause(sort.substr(kPrefix.size()))) + ", local_path";
  }
  return std::string(catalog::sort_clause(sort));
}

namespace {

// The id of a music folder; none when it is not one.
Result<std::optional<std::int64_t>> music_folder_id(Database& db, std::string_view locator) {
  auto source = db.prepare("SELECT id FROM sources WHERE kind = 'local-folder' AND locator = ?1");
  if (!source) return source.status();
  source->bind(1, locator);
  auto found = source->step();
  if (!found) return found.status();
  if (!*found) return std::optional<std::int64_t>();
  return std::optional<std::int64_t>(source->column_int(0));
}

// A file's path below the listed folder counts for the subfolder it lies
// in, or as a song directly in the folder.
template <typename Counts>
void tally(std::string_view rest, std::int64_t& songs, Counts& counts) {
  const auto slash = rest.find('/');
  if (slash == std::string_view::npos) {
    ++songs;
  } else {
    ++counts[std::string(rest.substr(0, slash))];
  }
}

// Hands each row's first column to `take`.
template <typename Take>
Status each_text(Statement& stmt, Take take) {
  for (;;) {
    auto row = stmt.step();
    if (!row) return row.status();
    if (!*row) return Status::ok();
    take(stmt.column_text(0));
  }
}

// The search function reads this many characters of a search text.
constexpr std::size_t kSearchedCharacters = 128;

// Whether the search set's answer for a link's track is the listing's
// answer for that link. The set looks for each token in the track's whole
// path, the listing in its path below the music folder; a scanned path is
// the music folder's path, a slash (unless it ends in one) and the link's
// locator, and the two texts fold alike there. So they differ only where a
// token is found at a place that starts inside the music folder's own
// path: inside it whole ("mus" in "/music/") or running on into the
// locator ("c/d1" over "/music/d1/…"). When no token can start there, the
// set decides. Locators with a backslash fold differently and are not
// covered; a search longer than the function reads is never judged here.
bool set_answers_links(std::string_view music_folder, std::string_view search) {
  if (music_folder.find('\\') != std::string_view::npos) return false;
  if (!library::valid_utf8(search)) return false;
  std::size_t read = 0;
  for (std::size_t n = 0; n < kSearchedCharacters && read < search.size(); ++n) library::next_scalar(search, read);
  if (read < search.size()) return false;
  std::string folded;
  app::fold_text(search, folded);
  std::string own;
  app::fold_text(music_folder, own);
  if (own.empty() || own.back() != '/') own += '/';
  // The tokens: what white space (Unicode's, as the search function
  // counts it) separates.
  const auto starts_inside = [&](std::string_view token) {
    for (std::size_t i = 0; i < own.size(); ++i) {
      const std::size_t n = std::min(token.size(), own.size() - i);
      if (own.compare(i, n, token.substr(0, n)) == 0) return true;
    }
    return false;
  };
  const std::string_view text(folded);
  bool any = false;
  std::size_t start = 0;
  std::size_t i = 0;
  const auto token = [&](std::size_t end) {
    if (end == start) return true;
    any = true;
    return !starts_inside(text.substr(start, end - start));
  };
  while (i < text.size()) {
    const std::size_t at = i;
    if (!QChar::isSpace(library::next_scalar(text, i))) continue;
    if (!token(at)) return false;
    start = i;
  }
  if (!token(text.size())) return false;
  return any;
}

// The subfolders and direct songs of a folder for a search, from the
// statements of the search form.
Result<FolderSummary> summary_by_search(Database& db, std::string_view locator, std::string_view relative_folder,
                                        std::string_view search) {
  FolderSummary summary;
  // One pass: the songs directly in the folder are the group without a
  // subfolder name, which sorts first.
  auto stmt = db.prepare(folder_files(relative_folder, search) +
                         "SELECT CASE WHEN instr(rest, '/') > 0 THEN substr(rest, 1, instr(rest, '/') - 1) END AS "
                         "name, COUNT(*)\n"
                         "FROM matches GROUP BY name\n"
                         "ORDER BY name COLLATE NOCASE");
  if (!stmt) return stmt.status();
  stmt->bind(1, locator).bind(2, relative_folder).bind(3, search);
  for (;;) {
    auto more = stmt->step();
    if (!more) return more.status();
    if (!*more) break;
    const std::int64_t count = std::max<std::int64_t>(stmt->column_int(1), 0);
    if (stmt->is_null(0)) {
      summary.songs = count;
    } else {
      summary.subfolders.push_back({stmt->column_text(0), "", count});
    }
  }
  return summary;
}

// The top of a music folder for a search its set answers for (see
// set_answers_links): its links are found from the set's matching tracks
// alone, one look-up each, instead of reading and searching the track of
// every link the set does not rule out. Links with a backslash are
// searched as the search form does. None when the set cannot hand over
// its matching tracks; the search form then answers. With `links` kept,
// each matching track's place comes from them, with no look-up.
Result<std::optional<FolderSummary>> summary_by_matches(Database& db, std::string_view locator, std::string_view search,
                                                        const catalog::FolderLinks* links) {
  auto source_id = music_folder_id(db, locator);
  if (!source_id) return source_id.status();
  if (!*source_id) return std::optional<FolderSummary>(FolderSummary{});

  FolderSummary summary;
  std::unordered_map<std::string, std::int64_t> counts;
  const auto add = [&](std::string_view rest) { tally(rest, summary.songs, counts); };
  if (const catalog::FolderLinks::Folder* kept = links != nullptr ? links->folder(**source_id) : nullptr) {
    auto found = links->matches(db, *kept, search);
    if (!found) return std::optional<FolderSummary>();
    summary.songs = found->direct;
    for (std::uint32_t number = 0; number < found->by_number.size(); ++number) {
      if (found->by_number[number] != 0) counts[links->name(number)] += found->by_number[number];
    }
  } else {
    auto matching = db.prepare(
        "SELECT st.locator FROM melvo_matching_ids(?2) m\n"
        "CROSS JOIN source_tracks st ON st.source_id = ?1 AND st.track_id = m.id\n"
        "WHERE instr(st.locator, char(92)) = 0");
    if (!matching) return matching.status();
    matching->bind(1, **source_id).bind(2, search);
    if (!each_text(*matching, add)) return std::optional<FolderSummary>();
  }
  auto backslashed = db.prepare(
      "SELECT replace(st.locator, char(92), '/') FROM source_tracks st CROSS JOIN tracks t ON t.id = st.track_id\n"
      "WHERE st.source_id = ?1 AND instr(st.locator, char(92)) > 0\n"
      "  AND melvo_matches(?2, t.title, t.artist, t.album, replace(st.locator, char(92), '/'))");
  if (!backslashed) return backslashed.status();
  backslashed->bind(1, **source_id).bind(2, search);
  if (Status s = each_text(*backslashed, add); !s) return s;
  summary.subfolders.reserve(counts.size());
  for (auto& [name, count] : counts) summary.subfolders.push_back({name, "", count});
  std::sort(summary.subfolders.begin(), summary.subfolders.end(), [](const FolderChild& a, const FolderChild& b) {
    const int nocase = catalog::compare_nocase(a.name, b.name);
    return nocase != 0 ? nocase < 0 : a.name < b.name;
  });
  return std::optional<FolderSummary>(std::move(summary));
}

// The files of a subfolder (its relative path below the source) without
// a backslash: one range of the (source, locator) index.
Result<std::int64_t> count_range(Statement& files_in, std::int64_t source_id, const std::string& folder) {
  files_in.reset();
  files_in.bind(1, source_id).bind(2, folder + "/").bind(3, folder + "0");
  return one_count(files_in);
}

constexpr const char* kFilesInRange =
    "SELECT COUNT(*) FROM source_tracks\n"
    "WHERE source_id = ?1 AND locator >= ?2 AND locator < ?3 AND instr(locator, char(92)) = 0";

// Without a search no track needs reading: the folder's files are the
// source's links whose locators lie below it, and the (source, locator)
// index holds each subfolder's files as one range. So the walk seeks from
// range to range: one seek and one count per subfolder, one seek per file
// directly in the folder, instead of grouping every file of the source.
// The few locators holding a backslash come from their own partial index.
// With `defer_counts` each subfolder is only found (one seek): its count
// holds the few backslashed files alone until count_subfolders reads its
// range, so a listing counts only the subfolders a page shows.
Result<FolderSummary> summary_by_index(Database& db, std::string_view locator, std::string_view relative_folder,
                                       bool defer_counts) {
  FolderSummary summary;
  auto found = music_folder_id(db, locator);
  if (!found) return found.status();
  if (!*found) return summary;
  const std::int64_t source_id = **found;

  const bool whole = relative_folder.empty();
  const std::string prefix = whole ? std::string() : std::string(relative_folder) + "/";
  const std::string bound_end = whole ? std::string() : std::string(relative_folder) + "0";
  const std::string range = whole ? "" : " AND locator < ?3";
  auto from = db.prepare("SELECT locator FROM source_tracks WHERE source_id = ?1 AND locator >= ?2" + range +
                         " ORDER BY locator LIMIT 1");
  auto after = db.prepare("SELECT locator FROM source_tracks WHERE source_id = ?1 AND locator > ?2" + range +
                          " ORDER BY locator LIMIT 1");
  auto files_in = db.prepare(kFilesInRange);
  if (!from) return from.status();
  if (!after) return after.status();
  if (!files_in) return files_in.status();

  std::map<std::string, std::int64_t> counts;
  std::string bound = prefix;
  bool inclusive = true;
  for (;;) {
    Statement& next = inclusive ? *from : *after;
    next.reset();
    next.bind(1, source_id).bind(2, bound);
    if (!whole) next.bind(3, bound_end);
    auto row = next.step();
    if (!row) return row.status();
    if (!*row) break;
    std::string entry = next.column_text(0);
    const std::string_view rest = std::string_view(entry).substr(prefix.size());
    const auto slash = rest.find('/');
    if (entry.find('\\') != std::string::npos || slash == std::string_view::npos) {
      if (entry.find('\\') == std::string::npos) ++summary.songs;
      bound = std::move(entry);
      inclusive = false;
      continue;
    }
    const std::string name(rest.substr(0, slash));
    if (defer_counts) {
      counts.try_emplace(name, 0);
    } else {
      auto count = count_range(*files_in, source_id, prefix + name);
      if (!count) return count.status();
      counts[name] += *count;
    }
    bound = prefix + name + "0";
    inclusive = true;
  }

  auto backslashed = db.prepare(
      "SELECT replace(locator, char(92), '/') FROM source_tracks\n"
      "WHERE source_id = ?1 AND instr(locator, char(92)) > 0");
  if (!backslashed) return backslashed.status();
  backslashed->bind(1, source_id);
  if (Status s = each_text(*backslashed,
                           [&](const std::string& rel) {
                             if (rel.compare(0, prefix.size(), prefix) == 0) {
                               tally(std::string_view(rel).substr(prefix.size()), summary.songs, counts);
                             }
                           });
      !s) {
    return s;
  }

  for (auto& [name, count] : counts) summary.subfolders.push_back({name, "", count});
  if (defer_counts) {
    summary.source_id = source_id;
    summary.counted.assign(summary.subfolders.size(), false);
  }
  std::stable_sort(
      summary.subfolders.begin(), summary.subfolders.end(),
      [](const FolderChild& a, const FolderChild& b) { return catalog::compare_nocase(a.name, b.name) < 0; });
  return summary;
}

}  // namespace

Result<FolderSummary> query_folder_outline(Database& db, std::string_view locator, std::string_view relative_folder,
                                           std::string_view search, const catalog::FolderLinks* links) {
  Result<FolderSummary> summary = Status::failure("");
  if (search.empty()) {
    summary = summary_by_index(db, locator, relative_folder, true);
  } else {
    // Below the top the search form reads only the folder's own range.
    std::optional<FolderSummary> by_matches;
    if (relative_folder.empty() && set_answers_links(locator, search)) {
      auto found = summary_by_matches(db, locator, search, links);
      if (!found) return found.status();
      by_matches = std::move(*found);
    }
    summary = by_matches ? Result<FolderSummary>(std::move(*by_matches))
                         : summary_by_search(db, locator, relative_folder, search);
  }
  if (!summary) return summary;
  for (FolderChild& child : summary->subfolders) {
    child.relative_path = relative_folder.empty() ? child.name : std::string(relative_folder) + "/" + child.name;
  }
  return summary;
}

Status count_subfolders(Database& db, FolderSummary& summary, std::size_t first, std::size_t last) {
  last = std::min(last, summary.counted.size());
  if (first >= last) return Status::ok();
  auto files_in = db.prepare(kFilesInRange);
  if (!files_in) return files_in.status();
  for (std::size_t i = first; i < last; ++i) {
    if (summary.counted[i]) continue;
    FolderChild& child = summary.subfolders[i];
    auto count = count_range(*files_in, summary.source_id, child.relative_path);
    if (!count) return count.status();
    child.track_count += *count;
    summary.counted[i] = true;
  }
  return Status::ok();
}

Result<FolderSummary> query_folder_summary(Database& db, std::string_view locator, std::string_view relative_folder,
                                           std::string_view search) {
  auto summary = query_folder_outline(db, locator, relative_folder, search);
  if (!summary) return summary;
  if (Status s = count_subfolders(db, *summary, 0, summary->subfolders.size()); !s) return s;
  return summary;
}

Result<std::vector<FolderChild>> query_subfolders(Database& db, std::string_view locator,
                                                  std::string_view relative_folder, std::string_view search) {
  auto summary = query_folder_summary(db, locator, relative_folder, search);
  if (!summary) return summary.status();
  return std::move(summary->subfolders);
}

Result<std::int64_t> count_folder_songs(Database& db, std::string_view locator, std::string_view relative_folder,
                                        std::string_view search) {
  auto summary = query_folder_summary(db, locator, relative_folder, search);
  if (!summary) return summary.status();
  return summary->songs;
}

Result<std::int64_t> count_folder_entries(Database& db, std::string_view locator, std::string_view relative_folder,
                                          std::string_view search) {
  auto summary = query_folder_summary(db, locator, relative_folder, search);
  if (!summary) return summary.status();
  return static_cast<std::int64_t>(summary->subfolders.size()) + summary->songs;
}

namespace {

Result<std::vector<catalog::SongRow>> query_folder_songs(Database& db, std::string_view locator,
                                                         std::string_view relative_folder, std::string_view search,
                                                         std::string_view sort, std::uint64_t offset,
                                                         std::uint64_t limit) {
  std::vector<catalog::SongRow> songs;
  auto files = db.prepare(folder_files(relative_folder, search) +
                          "SELECT t.id, t.local_path, t.title, t.artist, t.album, t.genre, t.duration_seconds,\n"
                          "       t.file_size, EXISTS(SELECT 1 FROM favorites f WHERE f.track_id = t.id),\n"
                          "       COALESCE(t.folder_path, t.local_path)\n"
                          "FROM files f JOIN tracks t ON t.id = f.track_id\n"
                          "WHERE instr(f.rest, '/') = 0\n"
                          "  AND (?3 = '' OR melvo_matches(?3, t.title, t.artist, t.album, f.locator))\n"
                          "ORDER BY " +
                          folder_grouped_order(sort) + ", t.local_path LIMIT ?4 OFFSET ?5");
  if (!files) return files.status();
  files->bind(1, locator).bind(2, relative_folder).bind(3, search);
  files->bind(4, clamp64(limit)).bind(5, clamp64(offset));
  for (;;) {
    auto more = files->step();
    if (!more) return more.status();
    if (!*more) return songs;
    auto song = catalog::read_song_summary(*files);
    if (!song) return song.status();
    songs.push_back(std::move(*song));
  }
}

}  // namespace

Result<std::vector<FolderPageRow>> folder_page_from(Database& db, const std::vector<FolderChild>& subfolders,
                                                    std::string_view locator, std::string_view relative_folder,
                                                    std::string_view search, std::string_view sort,
                                                    std::uint64_t offset, std::uint64_t limit) {
  std::vector<FolderPageRow> rows;
  if (limit == 0) return rows;
  const std::uint64_t g = subfolders.size();
  std::uint64_t file_offset = 0;
  if (offset < g) {
    for (std::uint64_t i = offset; i < g && rows.size() < limit; ++i) rows.push_back({subfolders[i], std::nullopt});
    if (rows.size() >= limit) return rows;
  } else {
    file_offset = offset - g;
  }
  auto songs = query_folder_songs(db, locator, relative_folder, search, sort, file_offset, limit - rows.size());
  if (!songs) return songs.status();
  for (auto& song : *songs) rows.push_back({std::nullopt, std::move(song)});
  return rows;
}

Result<std::vector<FolderPageRow>> query_folder_page(Database& db, std::string_view locator,
                                                     std::string_view relative_folder, std::string_view search,
                                                     std::string_view sort, std::uint64_t offset, std::uint64_t limit) {
  if (limit == 0) return std::vector<FolderPageRow>{};
  auto subfolders = query_subfolders(db, locator, relative_folder, search);
  if (!subfolders) return subfolders.status();
  return folder_page_from(db, *subfolders, locator, relative_folder, search, sort, offset, limit);
}

Result<library::Statement> prepare_folder_label(Database& db) {
  return db.prepare(
      "SELECT s.display_name, st.locator\n"
      "FROM source_tracks st JOIN sources s ON s.id = st.source_id\n"
      "WHERE st.track_id = ?1 AND s.kind = ?2\n"
      "ORDER BY length(s.locator) DESC LIMIT 1");
}

Result<std::string> folder_label(Database& db, std::int64_t track_id, std::string_view fallback) {
  auto stmt = prepare_folder_label(db);
  if (!stmt) return stmt.status();
  return folder_label(*stmt, track_id, fallback);
}

Result<std::string> folder_label(library::Statement& stmt, std::int64_t track_id, std::string_view fallback) {
  stmt.reset();
  stmt.bind(1, track_id).bind(2, "local-folder");
  auto row = stmt.step();
  if (!row) return row.status();
  if (!*row) return std::string(fallback);
  return label_of_link(stmt.column_text(0), stmt.column_text(1));
}

std::string label_of_link(const std::string& name, std::string locator) {
  for (char& c : locator) {
    if (c == '\\') c = '/';
  }
  const auto slash = locator.rfind('/');
  if (slash != std::string::npos && slash > 0) return name + "/" + locator.substr(0, slash);
  return name;
}

}  // namespace melvo::folder_tree
