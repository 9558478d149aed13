#include "app/catalog/queries.h"
#include "app/catalog/query_rows.h"
#include "app/catalog/song_row.h"

namespace melvo::catalog {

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

Result<std::vector<SongRow>> query_recent_page(Database& db, std::int64_t offset, std::int64_t limit,
                                               std::string_view search) {
  static const std::string columns = song_select(kRecentColumns, "t");
  auto stmt = db.prepare(columns +
                         "\n"
                         "FROM recent_tracks r JOIN tracks t ON t.id = r.track_id\n"
                         "WHERE ?1 = '' OR melvo_in_matches(?1, t.id)\n"
                         "ORDER BY r.played_order DESC LIMIT ?2 OFFSET ?3");
  if (!stmt) return stmt.status();
  stmt->bind(1, search).bind(2, limit).bind(3, offset);
  return read_all(*stmt, read_song_row<kRecentColumns>);
}

Result<std::vector<SongRow>> query_favorite_page(Database& db, std::int64_t offset, std::string_view search) {
  // Every song of the list is a favourite.
  static const std::string columns = song_select(kSummaryColumns, "t", {{SongField::is_favorite, "1"}});
  auto stmt = db.prepare(columns +
                         "\nFROM favorites f JOIN tracks t ON t.id = f.track_id\n"
                         "WHERE ?1 = '' OR melvo_in_matches(?1, t.id)\n"
                         "ORDER BY f.added_order DESC LIMIT ?2 OFFSET ?3");
  if (!stmt) return stmt.status();
  stmt->bind(1, search).bind(2, kPageRows).bind(3, offset);
  return read_all(*stmt, read_song_row<kSummaryColumns>);
}

Result<std::vector<SongRow>> query_playlist_tracks_page(Database& db, std::int64_t playlist_id, std::int64_t offset,
                                                        std::string_view search) {
  static const std::string columns = song_select(kListColumns, "t");
  auto stmt = db.prepare(columns + kPlaylistSongsFrom + " ORDER BY pt.position LIMIT ?3 OFFSET ?4");
  if (!stmt) return stmt.status();
  stmt->bind(1, playlist_id).bind(2, search).bind(3, kPageRows).bind(4, offset);
  return read_all(*stmt, read_song_row<kListColumns>);
}

Result<std::vector<PlaylistPageRow>> query_playlist_page(Database& db, std::int64_t offset) {
  auto stmt = db.prepare(
      "SELECT p.id, p.name, (SELECT COUNT(*) FROM playlist_tracks pt WHERE pt.playlist_id = p.id)\n"
      "FROM playlists p ORDER BY p.name COLLATE NOCASE, p.id LIMIT ?1 OFFSET ?2");
  if (!stmt) return stmt.status();
  stmt->bind(1, kPageRows).bind(2, offset);
  return stmt->rows<PlaylistPageRow, std::int64_t, std::string, std::int64_t>();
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

}  // namespace melvo::catalog
