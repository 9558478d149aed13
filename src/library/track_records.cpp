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

Result<std::optional<RecentPlay>> record_recent_play(Database& db, std::string_view path) {
  auto transaction = Transaction::begin(db);
  if (!transaction) return transaction.status();
  auto listed = db.prepare(
      "SELECT t.id, r.played_order, r.played_at FROM tracks t LEFT JOIN recent_tracks r ON r.track_id = t.id WHERE "
      "t.local_path = ?1");
  if (!listed) return listed.status();
  listed->bind(1, path);
  auto row = listed->step();
  if (!row) return row.status();
  // The transaction rolls back unused.
  if (!*row) return std::optional<RecentPlay>();
  RecentPlay play;
  play.track_id = listed->column_int(0);
  if (!listed->is_null(1)) play.before = RecentPlay::Entry{listed->column_int(1), listed->column_optional_int(2)};
  listed->reset();
  auto stmt = db.prepare(
      "INSERT INTO recent_tracks(track_id, played_order, played_at) VALUES (?1, (SELECT COALESCE(MAX(played_order), 0) "
      "+ 1 FROM recent_tracks), unixepoch()) ON CONFLICT(track_id) DO UPDATE SET played_order = excluded.played_order, "
      "played_at = excluded.played_at RETURNING played_order");
  if (!stmt) return stmt.status();
  stmt->bind(1, play.track_id);
  auto written = stmt->step();
  if (!written) return written.status();
  if (!*written) return Status::failure("the recent play was not written");
  play.played_order = stmt->column_int(0);
  // Its rows are out; the commit waits for no statement.
  stmt->reset();
  if (Status s = transaction->commit(); !s) return s;
  return std::optional<RecentPlay>(play);
}

Result<bool> take_back_recent_play(Database& db, const RecentPlay& play) {
  auto stmt = play.before ? db.prepare(
                                "UPDATE recent_tracks SET played_order = ?3, played_at = ?4 WHERE track_id = ?1 AND "
                                "played_order = ?2")
                          : db.prepare("DELETE FROM recent_tracks WHERE track_id = ?1 AND played_order = ?2");
  if (!stmt) return stmt.status();
  stmt->bind(1, play.track_id).bind(2, play.played_order);
  if (play.before) stmt->bind(3, play.before->played_order).bind(4, play.before->played_at);
  if (Status s = stmt->run(); !s) return s;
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
