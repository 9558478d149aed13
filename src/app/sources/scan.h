#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/sources/indexer_messages.h"
#include "app/sources/sources.h"
#include "app/sources/track_tags.h"

namespace melvo::sources {

// Files written per transaction during a folder scan.
inline constexpr std::size_t kFolderBatchSize = 64;

struct StoredTrack {
  std::int64_t id = 0;
  std::optional<std::int64_t> file_size;
  std::optional<std::int64_t> modified_seconds;
};

Result<std::optional<StoredTrack>> find_track_by_path(Database& db, const std::string& path);

// Vanished files (links whose file a clean scan no longer finds) already
// counted as a change by this indexer, so each counts once until it returns.
using VanishedSet = std::set<std::pair<std::int64_t, std::string>>;

struct ScanSettings {
  std::uint64_t minimum_file_bytes = 0;
  bool scan_subfolders = true;
};

// Readies the indexer's own connection, before it makes any temporary
// table: statement journals and the scan's temporary table are kept in
// memory. A track write fires the library's summary triggers, whose page
// changes outgrow the in-memory statement journal and would otherwise be
// written to a temporary file for every file indexed.
Status keep_scan_scratch_in_memory(Database& db);

// Walks a folder source (symbolic links are neither indexed nor followed),
// writes new and changed files 64 per transaction, and counts vanished
// files. A database failure is an error; file-system trouble only makes
// the event not ok and the source "failed".
Result<IndexerEvent> scan_folder_source(Database& db, const std::string& locator, const ScanSettings& settings,
                                        VanishedSet& vanished);

// Writes up to 64 files found under a folder source in one transaction;
// answers the number of changes (new or rewritten tracks, new links).
Result<std::uint64_t> index_folder_batch(Database& db, const std::string& locator,
                                         const std::vector<std::string>& paths);

// Re-reads the tags of individual file sources, each file on its own.
IndexerEvent scan_file_sources(Database& db, const std::vector<std::string>& paths);

}  // namespace melvo::sources
