#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/sqlite.h"
#include "util/status.h"

// The play queue table. Each row's stored `position` is its key in the
// queue's order, and every reader here gives the songs' places 0..n-1 by
// counting: the head is 0 whatever its key, and a song's place is how many
// keys come before its own. So no change rewrites the queue: a song taken
// from the head, a removal anywhere and its undo write one row, an add one
// row per song, and a move two rows and, only where it lands between
// consecutive keys, the shorter run of them beside it (a drag's few rows).
// A queue an older build stored (0..n-1, or a head past 0) reads the same.
// Every change of several rows is one transaction.
namespace melvo::queue_view {

struct QueuePageRow {
  std::int64_t position = 0;
  std::string path;
  std::string title;
  std::optional<std::string> artist;
  std::optional<std::int64_t> duration_seconds;
  bool available = false;
};

inline constexpr std::int64_t kQueuePageRows = 30;

Result<std::int64_t> queue_length(library::Database& db);
Result<std::optional<std::string>> path_at_position(library::Database& db, std::int64_t position);
// None when the path is not valid UTF-8 (no query is made) or not queued.
Result<std::optional<std::int64_t>> position_of_path(library::Database& db, const std::string& path);
// At most kQueuePageRows + 1 rows in position order; the extra row only
// says that a further page exists.
Result<std::vector<QueuePageRow>> query_queue_page(library::Database& db, const std::string& search,
                                                   std::int64_t offset);
struct QueuePanelRow {
  std::string path;
  std::optional<std::string> title;
  std::optional<std::string> artist;
  std::optional<std::int64_t> duration_seconds;
};

// At most `limit` rows from `start`, in position order, with the library's
// labels where the path is a library track.
Result<std::vector<QueuePanelRow>> query_queue_panel(library::Database& db, std::int64_t start, std::int64_t limit);
// The writes below are the queue owner's helpers (queue.h): only it and
// the queue writer's thread call them, so that every change is announced.

// Appends the library track with this id unless its path is queued already;
// answers whether a row was written.
Result<bool> append_track(library::Database& db, std::int64_t track_id);
Status clear_queue(library::Database& db);
// A new playlist named `name` (checked already) with the queued library
// tracks in queue order, in one transaction; false when the queue is empty.
Result<bool> copy_queue_to_playlist(library::Database& db, std::string_view name);
// True when the entry moved, or from equals to and an entry is there.
// Positions below 0 or at or past the end move nothing.
Result<bool> move_queue_position(library::Database& db, std::int64_t from, std::int64_t to);
// Moves the queued `moved` next to the queued `target`: right after it, or
// right before it. True when it moved, or the two are one queued song;
// false when either is not queued. Costs the same anywhere in the queue.
Result<bool> move_beside(library::Database& db, const std::string& moved, const std::string& target, bool after);
// The queued song next to `path` towards the tail (direction > 0) or the
// head; none at that end or when `path` is not queued.
Result<std::optional<std::string>> path_beside(library::Database& db, const std::string& path, int direction);
// True when an entry was removed; the songs after it move up a place.
Result<bool> remove_position(library::Database& db, std::int64_t position);
// Removes the path from the queue; false when it is not queued or not
// valid UTF-8.
Result<bool> remove_queued_path(library::Database& db, const std::string& path);
// Removes the path from the queue inside the caller's transaction;
// nothing when it is not queued.
Status drop_queued_path(library::Database& db, const std::string& path);
// Puts a path back at `position` (clamped to 0..n); nothing when it is
// queued already. Answers whether a row was written.
Result<bool> insert_at_position(library::Database& db, const std::string& path, std::int64_t position);

// The path exists as a regular file (links followed); false on any error.
bool is_regular_file(const std::string& path);
// The title of a queued path without a library title: its file stem,
// invalid UTF-8 replaced; empty when the path has no file name.
std::string stem_or_empty(const std::string& path);
// Bytes as UTF-8 text, invalid sequences replaced by U+FFFD.
std::string lossy_text(const std::string& bytes);

}  // namespace melvo::queue_view
