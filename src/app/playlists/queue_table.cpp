#include "app/playlists/queue_table.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <QString>

#include "app/playlists/db_util.h"
#include "app/sources/music_files.h"

namespace melvo::queue_view {

using library::Database;
using library::Transaction;

namespace {

// The stored position of the head; positions go on from it without a gap.
constexpr std::string_view kHead = "(SELECT MIN(position) FROM queue)";

std::string with_head(std::string_view before, std::string_view after) {
  return std::string(before) + std::string(kHead) + std::string(after);
}

}  // namespace

// From the two ends, as the positions run without a gap: a count walks
// every page of a long queue (about 9 ms at 100,000 songs), on each song
// change.
Result<std::int64_t> queue_length(Database& db) {
  // Each end in its own subquery: SQLite seeks a lone MIN or MAX, but
  // scans the table for the two in one select.
  return db.query_int("SELECT COALESCE((SELECT MAX(position) FROM queue) - (SELECT MIN(position) FROM queue) + 1, 0)");
}

Result<std::optional<std::string>> path_at_position(Database& db, std::int64_t position) {
  auto stmt = db.prepare(with_head("SELECT path FROM queue WHERE position = ", " + ?1"));
  if (!stmt) return stmt.status();
  stmt->bind(1, position);
  auto row = stmt->step();
  if (!row) return row.status();
  if (!*row) return std::optional<std::string>();
  return std::optional<std::string>(stmt->column_text(0));
}

Result<std::optional<std::int64_t>> position_of_path(Database& db, const std::string& path) {
  if (!sources::is_valid_text(path)) return std::optional<std::int64_t>();
  auto stmt = db.prepare(with_head("SELECT position - ", " FROM queue WHERE path = ?1"));
  if (!stmt) return stmt.status();
  stmt->bind(1, path);
  auto row = stmt->step();
  if (!row) return row.status();
  if (!*row) return std::optional<std::int64_t>();
  return std::optional<std::int64_t>(stmt->column_int(0));
}

std::string lossy_text(const std::string& bytes) {
  if (sources::is_valid_text(bytes)) return bytes;
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdString();
}

std::string stem_or_empty(const std::string& path) {
  const auto stem = sources::file_stem(path);
  if (!stem) return {};
  return lossy_text(std::string(*stem));
}

bool is_regular_file(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(std::filesystem::path(path), ec) && !ec;
}

Result<std::vector<QueuePageRow>> query_queue_page(Database& db, const std::string& search, std::int64_t offset) {
  // Unfiltered, the page starts at a known position: a seek there, where an
  // OFFSET joins every skipped song with its track first (about 2 ms deep
  // in a 10,000-song queue, on each opening and move). Both forms name ?1.
  // A search tests each queued song's fields rather than the library's
  // match set: the page stops at its 31st match, and a search that visits
  // every song pays mostly for the join to its track, so the set's pass
  // over the kept text only added to it (bench_library's
  // BM_SearchEveryTrackQueue, 100,000 songs queued: a new search text 1.0
  // ms here, 18.3 through the set; one matching nothing 376 and 342 ms).
  const std::string where = search.empty()
                                ? with_head("WHERE ?1 = '' AND q.position >= ", " + ?3 ORDER BY q.position LIMIT ?2")
                                : "WHERE melvo_matches(?1, t.title, t.artist, t.album, q.path) "
                                  "ORDER BY q.position LIMIT ?2 OFFSET ?3";
  auto stmt = db.prepare(with_head("SELECT q.position - ",
                                   ", q.path, t.title, t.artist, t.duration_seconds "
                                   "FROM queue q LEFT JOIN tracks t ON t.local_path = q.path " +
                                       where));
  if (!stmt) return stmt.status();
  stmt->bind(1, search).bind(2, kQueuePageRows + 1).bind(3, offset < 0 ? 0 : offset);
  auto read = stmt->tuples<std::int64_t, std::string, std::optional<std::string>, std::optional<std::string>,
                           std::optional<std::int64_t>>();
  if (!read) return read.status();
  std::vector<QueuePageRow> rows;
  rows.reserve(read->size());
  for (auto& [position, path, title, artist, duration_seconds] : *read) {
    const bool available = is_regular_file(path);
    std::string shown = title ? std::move(*title) : stem_or_empty(path);
    rows.push_back(
        QueuePageRow{position, std::move(path), std::move(shown), std::move(artist), duration_seconds, available});
  }
  return rows;
}

Result<std::vector<QueuePanelRow>> query_queue_panel(Database& db, std::int64_t start, std::int64_t limit) {
  auto stmt = db.prepare(
      "SELECT q.path, t.title, t.artist, t.duration_seconds FROM queue q LEFT JOIN tracks t ON t.local_path = q.path "
      "ORDER BY q.position LIMIT ?1 OFFSET ?2");
  if (!stmt) return stmt.status();
  stmt->bind(1, limit).bind(2, start);
  return stmt->rows<QueuePanelRow, std::string, std::optional<std::string>, std::optional<std::string>,
                    std::optional<std::int64_t>>();
}

Result<bool> append_track(Database& db, std::int64_t track_id) {
  auto insert = db.prepare(
      "INSERT OR IGNORE INTO queue(position, path)\n"
      "SELECT (SELECT COALESCE(MAX(position) + 1, 0) FROM queue), local_path\n"
      "FROM tracks WHERE id = ?1");
  if (!insert) return insert.status();
  if (Status s = insert->bind(1, track_id).run(); !s) return s;
  return db.changes() > 0;
}

Status clear_queue(Database& db) { return db.exec("DELETE FROM queue"); }

Result<bool> copy_queue_to_playlist(Database& db, std::string_view name) {
  auto tx = Transaction::begin(db);
  if (!tx) return tx.status();
  auto any = db.query_int("SELECT EXISTS(SELECT 1 FROM queue)");
  if (!any) return any.status();
  if (*any == 0) return false;
  if (auto added = playlists::execute(db, "INSERT INTO playlists(name) VALUES (?1)", {name}); !added)
    return added.status();
  const std::int64_t id = db.last_insert_rowid();
  if (auto added = playlists::execute(db,
                                      with_head("INSERT INTO playlist_tracks(playlist_id, track_id, position) SELECT "
                                                "?1, t.id, q.position - ",
                                                " FROM queue q JOIN tracks t ON t.local_path = q.path ORDER BY "
                                                "q.position"),
                                      {id});
      !added)
    return added.status();
  if (Status s = tx->commit(); !s) return s;
  return true;
}

namespace {

// Runs one statement with integer parameters.
Status run(Database& db, const char* sql, std::initializer_list<std::int64_t> values) {
  auto stmt = db.prepare(sql);
  if (!stmt) return stmt.status();
  int i = 1;
  for (std::int64_t v : values) stmt->bind(i++, v);
  return stmt->run();
}

Status place(Database& db, const std::string& path, std::int64_t position) {
  auto stmt = db.prepare("UPDATE queue SET position = ?1 WHERE path = ?2");
  if (!stmt) return stmt.status();
  stmt->bind(1, position).bind(2, path);
  return stmt->run();
}

// The stored position of the head, 0 for an empty queue.
Result<std::int64_t> head_position(Database& db) {
  return db.query_int("SELECT COALESCE(MIN(position), 0) FROM queue");
}

// A queue stored by an older build may start past 0 (its head's position
// moved on as songs started); it is read from its head like any other and
// numbered from 0 again by the first change that renumbers, inside that
// change's transaction.
Status number_from_zero(Database& db) {
  auto head = head_position(db);
  if (!head) return head.status();
  if (*head == 0) return Status::ok();
  if (Status s = db.exec("UPDATE queue SET position = -position - 1"); !s) return s;
  return run(db, "UPDATE queue SET position = -position - 1 - ?1", {*head});
}

// The rows after the one removed from `removed` move one place earlier.
Status close_gap(Database& db, std::int64_t removed) {
  if (Status s = run(db, "UPDATE queue SET position = -position - 1 WHERE position > ?1", {removed}); !s) return s;
  return db.exec("UPDATE queue SET position = -position - 2 WHERE position < 0");
}

}  // namespace

Result<bool> move_queue_position(Database& db, std::int64_t from, std::int64_t to) {
  if (from < 0 || to < 0) return false;
  if (from == to) {
    auto path = path_at_position(db, from);
    if (!path) return path.status();
    return path->has_value();
  }
  auto tx = Transaction::begin(db);
  if (!tx) return tx.status();
  auto path = path_at_position(db, from);
  if (!path) return path.status();
  if (!*path) return false;
  auto n = queue_length(db);
  if (!n) return n.status();
  if (to >= *n) return false;
  if (Status s = number_from_zero(db); !s) return s;
  const std::int64_t parked = -*n - 1;
  if (Status s = place(db, **path, parked); !s) return s;
  if (from > to) {
    if (Status s =
            run(db, "UPDATE queue SET position = -position - 1 WHERE position >= ?1 AND position < ?2", {to, from});
        !s)
      return s;
    if (Status s = run(db, "UPDATE queue SET position = -position WHERE position < 0 AND position != ?1", {parked}); !s)
      return s;
  } else {
    if (Status s =
            run(db, "UPDATE queue SET position = -position - 1 WHERE position > ?1 AND position <= ?2", {from, to});
        !s)
      return s;
    if (Status s = run(db, "UPDATE queue SET position = -position - 2 WHERE position < 0 AND position != ?1", {parked});
        !s)
      return s;
  }
  if (Status s = place(db, **path, to); !s) return s;
  if (Status s = tx->commit(); !s) return s;
  return true;
}

Result<bool> remove_position(Database& db, std::int64_t position) {
  auto tx = Transaction::begin(db);
  if (!tx) return tx.status();
  if (Status s = number_from_zero(db); !s) return s;
  auto del = db.prepare("DELETE FROM queue WHERE position = ?1");
  if (!del) return del.status();
  del->bind(1, position);
  if (Status s = del->run(); !s) return s;
  if (db.changes() == 0) {
    if (Status s = tx->commit(); !s) return s;
    return false;
  }
  if (Status s = close_gap(db, position); !s) return s;
  if (Status s = tx->commit(); !s) return s;
  return true;
}

Status drop_queued_path(Database& db, const std::string& path) {
  if (!sources::is_valid_text(path)) return Status::ok();
  if (Status s = number_from_zero(db); !s) return s;
  auto del = db.prepare("DELETE FROM queue WHERE path = ?1 RETURNING position");
  if (!del) return del.status();
  del->bind(1, path);
  auto row = del->step();
  if (!row) return row.status();
  if (!*row) return Status::ok();
  const std::int64_t stored = del->column_int(0);
  if (Status s = del->run(); !s) return s;
  return close_gap(db, stored);
}

Result<bool> insert_at_position(Database& db, const std::string& path, std::int64_t position) {
  auto tx = Transaction::begin(db);
  if (!tx) return tx.status();
  auto exists = db.prepare("SELECT EXISTS(SELECT 1 FROM queue WHERE path = ?1)");
  if (!exists) return exists.status();
  exists->bind(1, path);
  auto row = exists->step();
  if (!row) return row.status();
  if (exists->column_int(0) != 0) {
    if (Status s = tx->commit(); !s) return s;
    return false;
  }
  auto n = queue_length(db);
  if (!n) return n.status();
  if (Status s = number_from_zero(db); !s) return s;
  const std::int64_t pos = std::min(std::max<std::int64_t>(position, 0), *n);
  if (Status s = run(db, "UPDATE queue SET position = -position - 1 WHERE position >= ?1", {pos}); !s) return s;
  if (Status s = db.exec("UPDATE queue SET position = -position WHERE position < 0"); !s) return s;
  auto ins = db.prepare("INSERT INTO queue(position, path) VALUES (?1, ?2)");
  if (!ins) return ins.status();
  ins->bind(1, pos).bind(2, path);
  if (Status s = ins->run(); !s) return s;
  if (Status s = tx->commit(); !s) return s;
  return true;
}

}  // namespace melvo::queue_view
