#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace melvo::sources {

// Scan each listed folder source, one event per folder.
struct IndexFolders {
  std::vector<std::string> paths;
};
// Re-read the tags of the listed file sources as one batch, one event.
struct IndexFiles {
  std::vector<std::string> paths;
};
// Reset unfinished sources to "pending", then index every pending source.
struct RetryUnfinished {};
// Rescan every folder source; events only for scans that changed something
// or failed.
struct RescanFolders {};
struct SetScanOptions {
  bool watch_library = true;
  bool scan_subfolders = true;
  std::uint64_t minimum_file_bytes = 0;
};

// The variant index is the command's tag.
using IndexerCommand = std::variant<IndexFolders, IndexFiles, RetryUnfinished, RescanFolders, SetScanOptions>;

// One finished piece of work.
struct IndexerEvent {
  std::uint64_t changes = 0;
  bool ok = true;
  bool changed = false;

  static IndexerEvent failure() { return {0, false, false}; }
  static IndexerEvent of(std::uint64_t changes, bool ok) { return {changes, ok, changes > 0}; }
  bool operator==(const IndexerEvent&) const = default;
};

}  // namespace melvo::sources
