#include "app/playlists/queue_table.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>
#include <type_traits>

#include <QString>

#include "app/playlists/db_util.h"
#include "app/sources/music_files.h"

namespace melvo::queue_view {

using library::Database;
using library::Transaction;

namespace {

// Runs one statement with integer parameters.
Status run(Database& db, const char* sql, std::initializer_list<std::int64_t> values) {
  auto stmt = db.prepare(sql);
  if (!stmt) return stmt.status();
  int i = 1;
  for (std::int64_t v : values) stmt->bind(i++, v);
  return stmt->run();
}

// One integer of the first row; none when there is no row or it is NULL.
Result<std::optional<std::int64_t>> optional_int(Database& db, const char* sql,
                                                 std::initializer_list<std::int64_t> values) {
  auto stmt = db.prepare(sql);
  if (!stmt) return stmt.status();
  int i = 1;
  for (std::int64_t v : values) stmt->bind(i++, v);
  auto row = stmt->step();
  if (!row) return row.status();
  if (!*row || stmt->is_null(0)) return std::optional<std::int64_t>();
  return std::optional<std::int64_t>(stmt->column_int(0));
}

// The first column of the first row of a statement of one parameter;
// none when there is no row or it is NULL.
template <typename T, typename Param>
Result<std::optional<T>> first_value(Database& db, const char* sql, const Param& value) {
  auto stmt = db.prepare(sql);
  if (!stmt) return stmt.status();
  stmt->bind(1, value);
  auto row = stmt->step();
  if (!row) return row.status();
  if (!*row || stmt->is_null(0)) return std::optional<T>();
  if constexpr (std::is_same_v<T, std::string>) {
    return std::optional<T>(stmt->column_text(0));
  } else {
    return std::optional<T>(stmt->column_int(0));
  }
}

// The stored key of the song at this place in the queue (0 the head): a
// walk of the keys before it, without their tracks.
Result<std::optional<std::int64_t>> key_at(Database& db, std::int64_t position) {
  if (position < 0) return std::optional<std::int64_t>();
  return optional_int(db, "SELECT position FROM queue ORDER BY position LIMIT 1 OFFSET ?1", {position});
}

}  // namespace

Result<std::int64_t> queue_length(Database& db) { return db.query_int("SELECT COUNT(*) FROM queue"); }

Result<std::optional<std::string>> path_at_position(Database& db, std::int64_t position) {
  if (position < 0) return std::optional<std::string>();
  return first_value<std::string>(db, "SELECT path FROM queue ORDER BY position LIMIT 1 OFFSET ?1", position);
}

Result<std::optional<std::int64_t>> position_of_path(Database& db, const std::string& path) {
  if (!sources::is_valid_text(path)) return std::optional<std::int64_t>();
  return first_value<std::int64_t>(
      db, "SELECT (SELECT COUNT(*) FROM queue r WHERE r.position < q.position) FROM queue q WHERE q.path = ?1", path);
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
  offset = std::max<std::int64_t>(offset, 0);
  // Unfiltered, the page starts at the key of its first song, found by a
  // walk of the keys alone: an OFFSET in the joined select joins every
  // skipped song with its track first (about 2 ms deep in a 10,000-song
  // queue, on each opening and move). Both forms name ?1 and ?3.
  // A search tests each queued song's fields rather than the library's
  // match set: the page stops at its 31st match, and a search that visits
  // every song pays mostly for the join to its track, so the set's pass
  // over the kept text only added to it (bench_library's
  // BM_SearchEveryTrackQueue, 100,000 songs queued: a new search text 1.0
  // ms here, 18.3 through the set; one matching nothing 376 and 342 ms).
  std::int64_t first_key = 0;
  if (search.empty()) {
    auto key = key_at(db, offset);
    if (!key) return key.status();
    if (!*key) return std::vector<QueuePageRow>();
    first_key = **key;
  }
  const char* where = search.empty() ? "WHERE ?1 = '' AND q.position >= ?3 ORDER BY q.position LIMIT ?2"
                                     : "WHERE melvo_matches(?1, t.title, t.artist, t.album, q.path) "
                                       "ORDER BY q.position LIMIT ?2 OFFSET ?3";
  auto stmt = db.prepare(std::string("SELECT q.position, q.path, t.title, t.artist, t.duration_seconds "
                                     "FROM queue q LEFT JOIN tracks t ON t.local_path = q.path ") +
                         where);
  if (!stmt) return stmt.status();
  stmt->bind(1, search).bind(2, kQueuePageRows + 1).bind(3, search.empty() ? first_key : offset);
  auto read = stmt->tuples<std::int64_t, std::string, std::optional<std::string>, std::optional<std::string>,
                           std::optional<std::int64_t>>();
  if (!read) return read.status();
  // A match's place is the count of songs before it. Where no key is
  // missing between the page's first and last match (a queue written in
  // one go, or never cut in the middle), two counts give every place;
  // elsewhere each match counts on from the one before it, so the page is
  // still walked once.
  std::optional<library::Statement> between;
  const auto count_between = [&between](std::int64_t after, std::int64_t before) -> Result<std::int64_t> {
    between->reset();
    between->bind(1, after).bind(2, before);
    auto counted = between->step();
    if (!counted) return counted.status();
    return between->column_int(0);
  };
  std::int64_t first_match = 0;
  std::int64_t first_place = 0;
  bool without_gaps = false;
  if (!search.empty() && !read->empty()) {
    auto prepared = db.prepare("SELECT COUNT(*) FROM queue WHERE position > ?1 AND position < ?2");
    if (!prepared) return prepared.status();
    between.emplace(std::move(*prepared));
    first_match = std::get<0>(read->front());
    const std::int64_t last_key = std::get<0>(read->back());
    auto before = count_between(std::numeric_limits<std::int64_t>::min(), first_match);
    if (!before) return before.status();
    first_place = *before;
    auto inside = count_between(first_match, last_key);
    if (!inside) return inside.status();
    without_gaps = last_key == first_match || *inside == last_key - first_match - 1;
  }
  std::vector<QueuePageRow> rows;
  rows.reserve(read->size());
  std::int64_t previous_key = first_match;
  std::int64_t position = offset;
  for (auto& [key, path, title, artist, duration_seconds] : *read) {
    if (between) {
      if (without_gaps || key == first_match) {
        position = first_place + (key - first_match);
      } else {
        auto skipped = count_between(previous_key, key);
        if (!skipped) return skipped.status();
        position += 1 + *skipped;
      }
    }
    previous_key = key;
    const bool available = is_regular_file(path);
    std::string shown = title ? std::move(*title) : stem_or_empty(path);
    rows.push_back(
        QueuePageRow{position, std::move(path), std::move(shown), std::move(artist), duration_seconds, available});
    if (!between) ++position;
  }
  return rows;
}

Result<std::vector<QueuePanelRow>> query_queue_panel(Database& db, std::int64_t start, std::int64_t limit) {
  auto key = key_at(db, std::max<std::int64_t>(start, 0));
  if (!key) return key.status();
  if (!*key) return std::vector<QueuePanelRow>();
  auto stmt = db.prepare(
      "SELECT q.path, t.title, t.artist, t.duration_seconds FROM queue q LEFT JOIN tracks t ON t.local_path = q.path "
      "WHERE q.position >= ?2 ORDER BY q.position LIMIT ?1");
  if (!stmt) return stmt.status();
  stmt->bind(1, limit).bind(2, **key);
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
                                      "INSERT INTO playlist_tracks(playlist_id, track_id, position) SELECT ?1, t.id, "
                                      "q.place FROM (SELECT path, ROW_NUMBER() OVER (ORDER BY position) - 1 AS place "
                                      "FROM queue) q JOIN tracks t ON t.local_path = q.path ORDER BY q.place",
                                      {id});
      !added)
    return added.status();
  if (Status s = tx->commit(); !s) return s;
  return true;
}

namespace {

// Keys a shift parks its rows at, far past every key the queue can reach
// (each change moves the ends by one), so a shifted row never meets a row
// still in place.
constexpr std::int64_t kParked = std::int64_t{1} << 62;
constexpr std::int64_t kLiveLimit = std::int64_t{1} << 61;

// Moves the run of consecutive keys first..last by `by` (1 or -1) into the
// free key at its end.
Status shift_run(Database& db, std::int64_t first, std::int64_t last, std::int64_t by) {
  if (Status s =
          run(db, "UPDATE queue SET position = position + ?1 WHERE position BETWEEN ?2 AND ?3", {kParked, first, last});
      !s)
    return s;
  return run(db, "UPDATE queue SET position = position - ?1 + ?2 WHERE position > ?3", {kParked, by, kLiveLimit});
}

// A free key between two neighbouring keys of the queue (none: that end of
// the queue). Between two songs whose keys are next to each other it makes
// room by shifting the shorter run of consecutive keys on either side,
// which a removal or a move has left short: the rows a change writes stay
// a handful however long the queue is.
Result<std::int64_t> free_key_between(Database& db, std::optional<std::int64_t> left,
                                      std::optional<std::int64_t> right) {
  if (!right) return left ? *left + 1 : 0;
  if (!left) return *right - 1;
  if (*right - *left > 1) return *left + 1;
  // The last key of the run that starts at `right`, and the first of the
  // run that ends at `left`: each is where a neighbour's key is free. Both
  // are looked for within a reach that grows, so the walk is as long as
  // the shorter run (a move by one place walks one key, not the queue).
  // The queue's two ends bound both runs.
  std::optional<std::int64_t> run_end;
  std::optional<std::int64_t> run_start;
  for (std::int64_t reach = 16; !run_end && !run_start; reach *= 4) {
    auto up = optional_int(db,
                           "SELECT position FROM queue q WHERE position BETWEEN ?1 AND ?2 AND NOT EXISTS "
                           "(SELECT 1 FROM queue n WHERE n.position = q.position + 1) ORDER BY position LIMIT 1",
                           {*right, *right + reach});
    if (!up) return up.status();
    auto down = optional_int(db,
                             "SELECT position FROM queue q WHERE position BETWEEN ?2 AND ?1 AND NOT EXISTS "
                             "(SELECT 1 FROM queue n WHERE n.position = q.position - 1) ORDER BY position DESC "
                             "LIMIT 1",
                             {*left, *left - reach});
    if (!down) return down.status();
    run_end = *up;
    run_start = *down;
    if (reach > kLiveLimit) return Result<std::int64_t>::failure("queue changed");
  }
  // A run not ended within the reach is longer than one that did.
  if (run_end && (!run_start || *run_end - *right <= *left - *run_start)) {
    if (Status s = shift_run(db, *right, *run_end, 1); !s) return s;
    return *right;
  }
  if (Status s = shift_run(db, *run_start, *left, -1); !s) return s;
  return *left;
}

// A free key for a song that is to stand at `position` (clamped to the
// queue's ends): one walk reads the keys on both sides of that place.
Result<std::int64_t> free_key_at(Database& db, std::int64_t position) {
  position = std::max<std::int64_t>(position, 0);
  auto stmt = db.prepare("SELECT position FROM queue ORDER BY position LIMIT ?1 OFFSET ?2");
  if (!stmt) return stmt.status();
  stmt->bind(1, position == 0 ? 1 : 2).bind(2, std::max<std::int64_t>(position - 1, 0));
  std::vector<std::int64_t> keys;
  for (;;) {
    auto row = stmt->step();
    if (!row) return row.status();
    if (!*row) break;
    keys.push_back(stmt->column_int(0));
  }
  std::optional<std::int64_t> left;
  std::optional<std::int64_t> right;
  if (position == 0) {
    if (!keys.empty()) right = keys[0];
  } else {
    // Past the end: the last key is the left one.
    if (keys.empty()) {
      auto last = optional_int(db, "SELECT MAX(position) FROM queue", {});
      if (!last) return last.status();
      left = *last;
    } else {
      left = keys[0];
      if (keys.size() > 1) right = keys[1];
    }
  }
  return free_key_between(db, left, right);
}

// The key of a queued path; none when it is not queued.
Result<std::optional<std::int64_t>> key_of_path(Database& db, const std::string& path) {
  return first_value<std::int64_t>(db, "SELECT position FROM queue WHERE path = ?1", path);
}

// The key next to `key` towards the tail (direction > 0) or the head; none
// at that end. A seek, not a walk.
Result<std::optional<std::int64_t>> key_beside(Database& db, std::int64_t key, int direction) {
  return direction > 0 ? optional_int(db, "SELECT MIN(position) FROM queue WHERE position > ?1", {key})
                       : optional_int(db, "SELECT MAX(position) FROM queue WHERE position < ?1", {key});
}

Status insert_path(Database& db, const std::string& path, std::int64_t position) {
  auto key = free_key_at(db, position);
  if (!key) return key.status();
  auto ins = db.prepare("INSERT INTO queue(position, path) VALUES (?1, ?2)");
  if (!ins) return ins.status();
  ins->bind(1, *key).bind(2, path);
  return ins->run();
}

// move_beside inside the caller's transaction.
Result<bool> place_beside(Database& db, const std::string& moved, const std::string& target, bool after) {
  auto from = key_of_path(db, moved);
  if (!from) return from.status();
  auto beside = key_of_path(db, target);
  if (!beside) return beside.status();
  if (!*from || !*beside) return false;
  if (moved == target) return true;
  // Out of its place and back in next to the target: two rows, and a short
  // shift only where the keys there are consecutive. Every key is found by
  // a seek, so a move costs the same anywhere in the queue.
  if (Status s = run(db, "DELETE FROM queue WHERE position = ?1", {**from}); !s) return s;
  auto other = key_beside(db, **beside, after ? 1 : -1);
  if (!other) return other.status();
  auto key = after ? free_key_between(db, **beside, *other) : free_key_between(db, *other, **beside);
  if (!key) return key.status();
  auto ins = db.prepare("INSERT INTO queue(position, path) VALUES (?1, ?2)");
  if (!ins) return ins.status();
  if (Status s = ins->bind(1, *key).bind(2, moved).run(); !s) return s;
  return true;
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
  auto moved = path_at_position(db, from);
  if (!moved) return moved.status();
  auto target = path_at_position(db, to);
  if (!target) return target.status();
  if (!*moved || !*target) return false;
  // The song now at `to` moves aside by one: towards the head when the
  // moved one comes from before it.
  auto done = place_beside(db, **moved, **target, from < to);
  if (!done) return done;
  if (Status s = tx->commit(); !s) return s;
  return *done;
}

Result<bool> move_beside(Database& db, const std::string& moved, const std::string& target, bool after) {
  if (!sources::is_valid_text(moved) || !sources::is_valid_text(target)) return false;
  auto tx = Transaction::begin(db);
  if (!tx) return tx.status();
  auto done = place_beside(db, moved, target, after);
  if (!done) return done;
  if (Status s = tx->commit(); !s) return s;
  return *done;
}

Result<std::optional<std::string>> path_beside(Database& db, const std::string& path, int direction) {
  if (!sources::is_valid_text(path)) return std::optional<std::string>();
  auto key = key_of_path(db, path);
  if (!key) return key.status();
  if (!*key) return std::optional<std::string>();
  auto other = key_beside(db, **key, direction);
  if (!other) return other.status();
  if (!*other) return std::optional<std::string>();
  return first_value<std::string>(db, "SELECT path FROM queue WHERE position = ?1", **other);
}

Result<bool> remove_position(Database& db, std::int64_t position) {
  auto tx = Transaction::begin(db);
  if (!tx) return tx.status();
  auto key = key_at(db, position);
  if (!key) return key.status();
  if (!*key) {
    if (Status s = tx->commit(); !s) return s;
    return false;
  }
  // The songs after it move up by counting: their keys stay.
  if (Status s = run(db, "DELETE FROM queue WHERE position = ?1", {**key}); !s) return s;
  if (Status s = tx->commit(); !s) return s;
  return true;
}

Result<bool> remove_queued_path(Database& db, const std::string& path) {
  if (!sources::is_valid_text(path)) return false;
  auto del = db.prepare("DELETE FROM queue WHERE path = ?1");
  if (!del) return del.status();
  if (Status s = del->bind(1, path).run(); !s) return s;
  return db.changes() > 0;
}

Status drop_queued_path(Database& db, const std::string& path) { return remove_queued_path(db, path).status(); }

Result<bool> insert_at_position(Database& db, const std::string& path, std::int64_t position) {
  auto tx = Transaction::begin(db);
  if (!tx) return tx.status();
  auto exists = db.prepare("SELECT EXISTS(SELECT 1 FROM queue WHERE path = ?1)");
  if (!exists) return exists.status();
  exists->bind(1, path);
  auto row = exists->step();
  if (!row) return row.status();
  const bool queued = exists->column_int(0) != 0;
  exists->reset();
  if (queued) {
    if (Status s = tx->commit(); !s) return s;
    return false;
  }
  if (Status s = insert_path(db, path, position); !s) return s;
  if (Status s = tx->commit(); !s) return s;
  return true;
}

}  // namespace melvo::queue_view
