#include "library/track_records.h"

namespace melvo::library {

Result<std::optional<TrackLabels>> track_labels(Database& db, std::string_view path) {
  auto stmt = db.prepare("SELECT title, COALESCE(artist, '') FROM tracks WHERE local_path = ?1");
  if (!stmt) return stmt.status();
  stmt->bind(1, path);
  auto row = stmt->step();
  if (!row) return row.status();
  if (!*row) return std::optional<TrackLabels>();
  return std::optional<TrackLabels>(TrackLabels{stmt->column_text(0), stmt->column_text(1)});
}

Result<bool> record_recent_play(Database& db, std::string_view path) {
  auto stmt = db.prepare(
      "INSERT INTO recent_tracks(track_id, played_order, played_at) SELECT id, (SELECT COALESCE(MAX(played_order), 0) "
      "+ 1 FROM recent_tracks), unixepoch() FROM tracks WHERE local_path = ?1 ON CONFLICT(track_id) DO UPDATE SET "
      "played_order = excluded.played_order, played_at = excluded.played_at");
  if (!stmt) return stmt.status();
  if (Status s = stmt->bind(1, path).run(); !s) return s;
  return db.changes() > 0;
}

Status clear_recent_plays(Database& db) { return db.exec("DELETE FROM recent_tracks"); }

Status record_track_issue(Database& db, std::string_view path, std::string_view reason) {
  auto stmt = db.prepare(
      "INSERT INTO track_issues(local_path, reason) VALUES (?1, ?2) ON CONFLICT(local_path) DO UPDATE SET reason = "
      "excluded.reason");
  if (!stmt) return stmt.status();
  return stmt->bind(1, path).bind(2, reason).run();
}

Status forget_track_issue(Database& db, std::string_view path) {
  auto stmt = db.prepare("DELETE FROM track_issues WHERE local_path = ?1");
  if (!stmt) return stmt.status();
  return stmt->bind(1, path).run();
}

Result<std::optional<bool>> toggle_favorite(Database& db, std::int64_t track_id) {
  auto transaction = Transaction::begin(db);
  if (!transaction) return transaction.status();
  auto exists = db.prepare("SELECT EXISTS(SELECT 1 FROM tracks WHERE id = ?1)");
  if (!exists) return exists.status();
  exists->bind(1, track_id);
  auto row = exists->step();
  if (!row) return row.status();
  // The transaction rolls back unused.
  if (!*row || exists->column_int(0) == 0) return std::optional<bool>();
  auto favorite = db.prepare("SELECT EXISTS(SELECT 1 FROM favorites WHERE track_id = ?1)");
  if (!favorite) return favorite.status();
  favorite->bind(1, track_id);
  auto is_favorite = favorite->step();
  if (!is_favorite) return is_favorite.status();
  const bool was = *is_favorite && favorite->column_int(0) != 0;
  auto change = was ? db.prepare("DELETE FROM favorites WHERE track_id = ?1")
                    : db.prepare(
                          "INSERT INTO favorites(track_id, added_order)\n"
                          "VALUES (?1, (SELECT COALESCE(MAX(added_order), 0) + 1 FROM favorites))");
  if (!change) return change.status();
  change->bind(1, track_id);
  if (Status s = change->run(); !s) return s;
  if (Status s = transaction->commit(); !s) return s;
  return std::optional<bool>(!was);
}

}  // namespace melvo::library
