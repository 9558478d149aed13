#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/sqlite.h"
#include "util/status.h"

namespace melvo::sources {

enum class SourceKind { LocalFolder, LocalFile };

// "pending" → "scanning" → "complete" or "failed"; "interrupted" is only
// ever read, and retried like "failed".
enum class IndexState { Pending, Scanning, Complete, Failed, Interrupted };

std::string_view kind_text(SourceKind kind);  // "local-folder", "local-file"
std::string_view state_text(IndexState state);
std::optional<SourceKind> parse_kind(std::string_view text);
std::optional<IndexState> parse_state(std::string_view text);

// One row of `sources`.
struct SourceRecord {
  std::int64_t id = 0;
  SourceKind kind = SourceKind::LocalFolder;
  std::string locator;  // canonical folder path, or a file path as given
  std::string display_name;
  IndexState index_state = IndexState::Pending;
};

using library::Database;

// The absolute path with every symbolic link resolved; none when the path
// does not exist or the result is not text.
std::optional<std::string> canonical_text(const std::string& path);

// Registers a directory (links followed) under its canonical path. True
// when a new source row was made; an existing source keeps its state.
Result<bool> add_folder_source(Database& db, const std::string& path);

// Registers supported regular files as "local-file" sources, each with a
// track titled by its file stem, all in one transaction. Answers how many
// of the accepted paths were not file sources before.
Result<std::int64_t> add_individual_files(Database& db, const std::vector<std::string>& paths);

// Folder source locators, ascending.
Result<std::vector<std::string>> list_source_locators(Database& db);

// Whether the library has any source, a folder or a file: one that has none
// gives the indexer nothing to rescan, retry or watch.
Result<bool> has_sources(Database& db);
Result<std::optional<std::int64_t>> folder_source_id(Database& db, std::string_view locator);
Status set_folder_state(Database& db, std::string_view locator, IndexState state);
Status set_file_state(Database& db, std::string_view locator, IndexState state);

// Each of these is one transaction. Tracks left without any source leave
// the library with their source.
Status remove_folder_source(Database& db, const std::string& locator);
// False when the track is not a file source.
Result<bool> remove_file_source(Database& db, std::int64_t track_id);
// How many file sources there were.
Result<std::int64_t> remove_all_file_sources(Database& db);
// Takes a path out of the play queue; the queue's own module provides it.
using DropQueuedPath = std::function<Status(Database& db, const std::string& path)>;
// Takes the track out of the library, the queue (through `drop_queued_path`,
// inside the same transaction) and the issue list and keeps its path out of
// later scans; false when no track has that id.
Result<bool> exclude_track(Database& db, std::int64_t track_id, const DropQueuedPath& drop_queued_path);
Result<std::int64_t> count_excluded_tracks(Database& db);
// Forgets every exclusion and marks every folder for scanning; answers the
// excluded paths that were file sources, to be added back as such.
Result<std::vector<std::string>> restore_excluded_tracks(Database& db);

// Every change of this module that reads before it writes starts its
// transaction with this: a deferred one would fail at its first write
// whenever the other connection (UI or indexer) committed after the read,
// instead of waiting for it like any other busy write.
inline constexpr std::string_view kBeginWrite = "BEGIN IMMEDIATE";

}  // namespace melvo::sources
