#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/catalog/queries.h"
#include "app/catalog/types.h"
#include "library/sqlite.h"
#include "util/status.h"

namespace melvo::catalog {

// One folder key of the folder-grouped list with its whole-folder figures
// and how many of its tracks match the search.
struct FolderStats {
  std::string folder;
  std::int64_t first_id = 0;
  std::int64_t count = 0;
  std::int64_t seconds = 0;
  std::int64_t matches = 0;
  // Where the list's songs of this folder end: after its matching songs
  // and those of every folder before it.
  std::int64_t end = 0;
};

// The folders of the folder-grouped list for one search, in its order
// (without the folders that hold no match).
struct FolderList {
  // Read from the figures the library keeps, which hold the headers'
  // labels too.
  bool kept = false;
  std::vector<FolderStats> folders;
};

// Answers that only change when the library does. The worker reads the
// library's state at the start of every request (inside its transaction,
// before any other read, so the state and the rows belong to one
// snapshot); a commit by any connection, or a write on this one, drops
// everything.
struct CatalogMemo {
  std::int64_t data_version = -1;
  std::int64_t changes = -1;
  std::unordered_map<std::string, std::int64_t> counts;
  // Per group section and search: its rows, each cover read once a page
  // shows it.
  std::unordered_map<std::string, GroupList> categories;
  // Per search text, the folders of the grouped list.
  std::unordered_map<std::string, FolderList> folders;
  // Per folder key: the label of its header, read once a page shows it.
  std::unordered_map<std::string, std::string> folder_labels;
  // Per source locator, relative folder and search: its subfolders and
  // direct songs.
  std::unordered_map<std::string, folder_tree::FolderSummary> folder_listings;

  void clear();
};

// The memo of the cache, current for the library's present state. Fails
// only when the state cannot be read.
Result<CatalogMemo*> current_memo(library::Database& db, FolderGroupCache& cache);

// A key made of several texts that cannot run into each other.
std::string memo_key(std::initializer_list<std::string_view> parts);

// The count kept under `key`, computed once per library state.
template <typename Compute>
Result<std::int64_t> memo_count(CatalogMemo& memo, const std::string& key, Compute compute) {
  if (auto it = memo.counts.find(key); it != memo.counts.end()) return it->second;
  auto counted = compute();
  if (!counted) return counted;
  // Typing builds one entry per search text: keep the memo small.
  if (memo.counts.size() >= 512) memo.counts.clear();
  memo.counts.emplace(key, *counted);
  return counted;
}

// SQLite's NOCASE order: bytes compared with A-Z folded to a-z, a prefix
// before the longer text.
int compare_nocase(std::string_view a, std::string_view b);

}  // namespace melvo::catalog
