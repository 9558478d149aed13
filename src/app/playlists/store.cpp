#include "app/playlists/store.h"

#include <limits>

#include <QString>

#include "app/playlists/db_util.h"
#include "app/sources/music_files.h"
#include "library/image_ops.h"
#include "locale/format.h"

namespace melvo::playlists {

using library::Database;
using library::Transaction;

std::string trim_and_cut(std::string_view text, int limit) {
  const QString trimmed = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed();
  const QList<uint> scalars = trimmed.toUcs4();
  if (scalars.size() <= limit) return trimmed.toStdString();
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(scalars.constData()), limit).toStdString();
}

Result<std::string> validate_playlist_name(std::string_view name) {
  const QString trimmed = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).trimmed();
  const auto count = trimmed.toUcs4().size();
  if (count < 1 || count > kNameLimit)
    return Result<std::string>::failure("playlist name must contain 1 to 80 characters");
  return trimmed.toStdString();
}

Result<std::int64_t> create_unique_playlist(Database& db, const std::string& base) {
  for (int n = 1; n <= 100; ++n) {
    const std::string name = n == 1 ? base : locale::fill_placeholders("{} ({})", {base, n});
    auto added = execute(db, "INSERT OR IGNORE INTO playlists(name) VALUES (?1)", {std::string_view(name)});
    if (!added) return added.status();
    if (*added > 0) return db.last_insert_rowid();
  }
  return Result<std::int64_t>::failure("every playlist name variant is taken");
}

std::optional<std::string> import_playlist_name(const std::string& path) {
  std::string_view name = sources::file_name(path);
  // ".." names a folder, not a file, but the rule keeps it whole.
  if (name.empty() && path.size() >= 2 && path.ends_with("..") && (path.size() == 2 || path[path.size() - 3] == '/'))
    name = "..";
  std::string stem;
  if (name == "..") {
    stem = "..";
  } else {
    const auto s = sources::file_stem(path);
    stem = s && sources::is_valid_text(*s) ? std::string(*s) : std::string("Lista importada");
  }
  std::string result = trim_and_cut(stem, kImportNameLimit);
  if (result.empty()) return std::nullopt;
  return result;
}

Result<std::string> playlist_name(Database& db, std::int64_t id) {
  auto stmt = db.prepare("SELECT name FROM playlists WHERE id = ?1");
  if (!stmt) return stmt.status();
  stmt->bind(1, id);
  auto row = stmt->step();
  if (!row) return row.status();
  if (!*row) return Result<std::string>::failure("no playlist with that id");
  return stmt->column_text(0);
}

Result<std::optional<std::int64_t>> track_id_for_path(Database& db, const std::string& path) {
  return query_optional_int(db, "SELECT id FROM tracks WHERE local_path = ?1", {std::string_view(path)});
}

Result<std::optional<std::int64_t>> track_position(Database& db, std::int64_t playlist, std::int64_t track) {
  return query_optional_int(db, "SELECT position FROM playlist_tracks WHERE playlist_id = ?1 AND track_id = ?2",
                            {playlist, track});
}

Result<bool> move_playlist_track_rows(Database& db, std::int64_t playlist, std::int64_t moved, std::int64_t target,
                                      bool after) {
  auto tx = Transaction::begin(db);
  if (!tx) return tx.status();
  auto from = track_position(db, playlist, moved);
  if (!from) return from.status();
  auto to = track_position(db, playlist, target);
  if (!to) return to.status();
  if (!*from || !*to) return false;
  if (auto s = execute(db, "UPDATE playlist_tracks SET position = -position - 1 WHERE playlist_id = ?1", {playlist});
      !s)
    return s.status();
  auto s = execute(db,
                   "WITH new_order AS MATERIALIZED ( SELECT track_id, ROW_NUMBER() OVER ( ORDER BY CASE WHEN "
                   "track_id = ?2 THEN ?3 * 2 + ?4 ELSE (-position - 1) * 2 END ) - 1 ordinal FROM playlist_tracks "
                   "WHERE playlist_id = ?1 ) UPDATE playlist_tracks SET position = ( SELECT ordinal FROM new_order "
                   "WHERE new_order.track_id = playlist_tracks.track_id ) WHERE playlist_id = ?1",
                   {playlist, moved, **to, std::int64_t{after ? 1 : -1}});
  if (!s) return s.status();
  if (Status c = tx->commit(); !c) return c;
  return true;
}

Status store_artwork(Database& db, std::int64_t playlist, const QByteArray& png) {
  if (png.size() > kArtworkLimit) return Status::failure("cover too large");
  auto stmt = db.prepare(
      "INSERT INTO playlist_artwork(playlist_id, png) VALUES (?1, ?2) ON CONFLICT(playlist_id) DO UPDATE SET png = "
      "excluded.png");
  if (!stmt) return stmt.status();
  stmt->bind(1, playlist)
      .bind(2, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(png.constData()),
                                             static_cast<std::size_t>(png.size())));
  return stmt->run();
}

QImage decode_cover_png(const QByteArray& png) {
  const auto read = library::read_image_checked(
      std::span(reinterpret_cast<const std::uint8_t*>(png.constData()), static_cast<std::size_t>(png.size())),
      {.max_side = kCoverSide, .max_decode_bytes = kCoverDecodeBytes, .format = "png"});
  if (!read) return {};
  return read.image.convertToFormat(QImage::Format_RGBA8888);
}

Result<bool> add_track_to_playlist(Database& db, std::int64_t playlist, std::int64_t track) {
  auto tx = library::Transaction::begin(db);
  if (!tx) return tx.status();
  auto exists = query_optional_int(db, "SELECT EXISTS(SELECT 1 FROM playlists WHERE id = ?1)", {playlist});
  if (!exists) return exists.status();
  if (exists->value_or(0) == 0) return false;
  auto next = query_optional_int(
      db, "SELECT COALESCE(MAX(position) + 1, 0) FROM playlist_tracks WHERE playlist_id = ?1", {playlist});
  if (!next) return next.status();
  auto inserted = execute(db,
                          "INSERT OR IGNORE INTO playlist_tracks(playlist_id, track_id, position) SELECT ?1, id, ?3 "
                          "FROM tracks WHERE id = ?2",
                          {playlist, track, next->value_or(0)});
  if (!inserted) return inserted.status();
  if (Status s = tx->commit(); !s) return s;
  return *inserted > 0;
}

Result<std::int64_t> remove_track_from_playlist(Database& db, std::int64_t playlist, std::int64_t track) {
  return execute(db, "DELETE FROM playlist_tracks WHERE playlist_id = ?1 AND track_id = ?2", {playlist, track});
}

Result<std::vector<std::int64_t>> tracks_not_in_playlist(Database& db, std::int64_t playlist,
                                                         const std::string& search) {
  constexpr std::string_view kNotInPlaylist =
      " NOT EXISTS (SELECT 1 FROM playlist_tracks pt WHERE pt.playlist_id = ?1 AND pt.track_id = t.id) ORDER BY "
      "t.folder_path COLLATE NOCASE, t.title COLLATE NOCASE, t.local_path";
  const auto run = [&](std::string_view from) {
    auto stmt = db.prepare(std::string(from) + std::string(kNotInPlaylist));
    if (!stmt) return Result<std::vector<std::int64_t>>(stmt.status());
    stmt->bind(1, playlist).bind(2, search);
    return stmt->rows<std::int64_t, std::int64_t>();
  };
  // The search's set hands over its matching ids, so only the matching
  // tracks' rows are read and sorted; when it cannot vouch for every
  // track, each track's id is tested in it.
  if (!search.empty()) {
    if (auto found = run("SELECT t.id FROM melvo_matching_ids(?2) m CROSS JOIN tracks t ON t.id = m.id WHERE")) {
      return found;
    }
  }
  return run("SELECT t.id FROM tracks t WHERE (?2 = '' OR melvo_in_matches(?2, t.id)) AND");
}

Result<std::int64_t> add_to_playlist(Database& db, std::int64_t playlist, const std::vector<std::int64_t>& tracks,
                                     const std::vector<std::string>& folders) {
  auto tx = library::Transaction::begin(db);
  if (!tx) return tx.status();
  std::int64_t n = 0;
  for (std::int64_t id : tracks) {
    auto r = execute(db,
                     "INSERT OR IGNORE INTO playlist_tracks(playlist_id, track_id, position) SELECT ?1, id, (SELECT "
                     "COALESCE(MAX(position) + 1, 0) FROM playlist_tracks WHERE playlist_id = ?1) FROM tracks "
                     "WHERE id = ?2",
                     {playlist, id});
    if (!r) return r.status();
    n += *r;
  }
  for (const std::string& folder : folders) {
    // The next free position is read once before the folder's rows go
    // in, so the folder's songs take consecutive places after it.
    auto r = execute(db,
                     "INSERT OR IGNORE INTO playlist_tracks(playlist_id, track_id, position) SELECT ?1, id, (SELECT "
                     "COALESCE(MAX(position) + 1, 0) FROM playlist_tracks WHERE playlist_id = ?1) + ROW_NUMBER() "
                     "OVER (ORDER BY title COLLATE NOCASE, local_path) - 1 FROM tracks\n"
                     "WHERE COALESCE(folder_path, local_path) = ?2 AND folder_path = ?2",
                     {playlist, std::string_view(folder)});
    if (!r) return r.status();
    n += *r;
  }
  if (Status s = tx->commit(); !s) return s;
  return n;
}

Result<std::int64_t> count_library_tracks(Database& db) {
  // The kept figure, where the file has it: a count walks a whole index.
  if (auto kept = db.query_int("SELECT tracks FROM summary_library")) return kept;
  return db.query_int("SELECT COUNT(*) FROM tracks");
}

Result<std::vector<PlaylistSummary>> list_playlists(Database& db, const std::string& search, std::int64_t limit,
                                                    std::int64_t offset) {
  auto stmt = db.prepare(
      "SELECT p.id, p.name, COUNT(pt.track_id) FROM playlists p LEFT JOIN playlist_tracks pt ON pt.playlist_id = "
      "p.id WHERE ?1 = '' OR melvo_matches(?1, p.name) GROUP BY p.id ORDER BY p.name COLLATE NOCASE LIMIT ?2 "
      "OFFSET ?3");
  if (!stmt) return stmt.status();
  stmt->bind(1, search).bind(2, limit).bind(3, offset);
  return stmt->rows<PlaylistSummary, std::int64_t, std::string, std::int64_t>();
}

Result<std::int64_t> delete_playlist(Database& db, std::int64_t id) {
  return execute(db, "DELETE FROM playlists WHERE id = ?1", {id});
}

PlaylistDetails read_playlist_details(Database& db, std::int64_t id) {
  PlaylistDetails details;
  auto stmt = db.prepare("SELECT png FROM playlist_artwork WHERE playlist_id = ?1 AND length(png) <= 1048576");
  if (stmt) {
    stmt->bind(1, id);
    auto row = stmt->step();
    if (row && *row && stmt->column_type(0) == 4 /* SQLITE_BLOB */) {
      const auto bytes = stmt->column_blob(0);
      details.png = QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    }
  }
  auto desc = db.prepare("SELECT description FROM playlists WHERE id = ?1");
  if (desc) {
    desc->bind(1, id);
    auto row = desc->step();
    if (row && *row) details.description = desc->column_text(0);
  }
  return details;
}

Result<std::int64_t> save_playlist_details(Database& db, std::int64_t id, std::string_view name,
                                           std::string_view description, const CoverChange& cover) {
  auto tx = library::Transaction::begin(db);
  if (!tx) return tx.status();
  std::int64_t saved_id = id;
  if (id < 0) {
    auto added = execute(db, "INSERT INTO playlists(name, description) VALUES (?1, ?2)", {name, description});
    if (!added) return added.status();
    saved_id = db.last_insert_rowid();
  } else {
    auto changed =
        execute(db, "UPDATE playlists SET name = ?2, description = ?3 WHERE id = ?1", {id, name, description});
    if (!changed) return changed.status();
    if (*changed == 0) return Result<std::int64_t>::failure("la PlayList ya no existe");
  }
  if (cover.kind == CoverChange::Kind::Replace) {
    if (Status s = store_artwork(db, saved_id, cover.png); !s) return s;
  } else if (cover.kind == CoverChange::Kind::Remove) {
    if (auto removed = execute(db, "DELETE FROM playlist_artwork WHERE playlist_id = ?1", {saved_id}); !removed)
      return removed.status();
  }
  if (Status s = tx->commit(); !s) return s;
  return saved_id;
}

}  // namespace melvo::playlists
