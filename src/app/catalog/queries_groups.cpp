#include <algorithm>
#include <span>
#include <unordered_map>

#include "app/catalog/queries.h"
#include "app/catalog/query_rows.h"
#include "library/database.h"

namespace melvo::catalog {
namespace {

// The group tables of albums, artists and genres.
struct CategoryClauses {
  const char* columns;
  const char* cover;
  const char* condition;
  const char* grouping;
  const char* ordering;
  // The sort key's index a search's groups are counted on (see
  // matching_groups).
  const char* walked = "";
};

std::optional<CategoryClauses> category_clauses(std::string_view category) {
  if (category == kAlbums) {
    return CategoryClauses{"album, artist",
                           "MIN(local_path)",
                           "album IS NOT NULL AND trim(album) != ''",
                           "album, artist",
                           "album COLLATE NOCASE, artist COLLATE NOCASE",
                           " INDEXED BY catalog_album_key_idx"};
  }
  if (category == kArtists) {
    return CategoryClauses{"artist, NULL", "MIN(local_path)",       "artist IS NOT NULL AND trim(artist) != ''",
                           "artist",       "artist COLLATE NOCASE", " INDEXED BY catalog_artist_key_idx"};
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

// The albums or artists holding a match, with their songs, counted on a
// walk of the tag's sort key index, which holds every track's row id: the
// search's set tests it, so only a match's row is read for its exact tags.
// Covers are read only for the groups a page shows (cover_groups).
Result<std::vector<CategoryRow>> matching_groups(Database& db, const CategoryClauses& clauses,
                                                 std::string_view search) {
  auto stmt = db.prepare(std::string("SELECT ") + clauses.columns + ", COUNT(*), '' FROM tracks" + clauses.walked +
                         "\nWHERE melvo_in_matches(?1, id) AND " + clauses.condition + "\nGROUP BY " +
                         clauses.grouping + "\nORDER BY " + clauses.ordering);
  if (!stmt) return stmt.status();
  stmt->bind(1, search);
  return read_category_rows(*stmt);
}

// Each group's cover read from its own rows of its index: an album's or
// an artist's few rows of its sort key, or a genre's when the path index
// is missing. The search's set is asked first, on the row id the key's
// index holds, so that only a match's row is read for its exact name.
Status cover_each_group(Database& db, std::string_view category, std::string_view search, std::span<CategoryRow> rows) {
  constexpr const char* kAlbumCover =
      "SELECT MIN(local_path) FROM tracks WHERE melvo_in_matches(?1, id) AND " MELVO_ALBUM_IS("?2") " AND artist IS ?3";
  constexpr const char* kArtistCover =
      "SELECT MIN(local_path) FROM tracks WHERE melvo_in_matches(?1, id) AND " MELVO_ARTIST_IS("?2");
  const char* sql = category == kAlbums    ? kAlbumCover
                    : category == kArtists ? kArtistCover
                                           : "SELECT COALESCE(MIN(CASE WHEN NULLIF(trim(album), '') IS NOT NULL THEN "
                                             "local_path END), MIN(local_path)) FROM tracks\n"
                                             "WHERE COALESCE(NULLIF(trim(genre), ''), 'Sin clasificar') = ?2 AND "
                                             "melvo_in_matches(?1, id)";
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

Result<std::vector<CategoryRow>> query_category_page(Database& db, std::string_view category, std::int64_t offset,
                                                     std::string_view search) {
  return category_rows(db, category, offset, kPageRows, search);
}

Result<GroupList> query_search_groups(Database& db, std::string_view category, std::string_view search) {
  GroupList list;
  const auto clauses = category_clauses(category);
  if (!clauses) return list;
  Result<std::vector<CategoryRow>> counted =
      category == kGenres ? matching_genres(db, search) : matching_groups(db, *clauses, search);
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

}  // namespace melvo::catalog
