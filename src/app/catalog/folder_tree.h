#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QObject>

#include "app/catalog/queries.h"
#include "app/catalog/view.h"

class QThreadPool;

namespace melvo::folder_tree {

// Subfolders read per load; one more row only tells whether more exist.
inline constexpr std::uint64_t kChildrenPerLoad = 40;

struct FolderNode {
  std::vector<FolderChild> children;
  bool expanded = false;
  bool loading = false;
  bool has_more = false;
};

// Tree state per (source locator, relative folder), shared with the
// loader threads behind one lock.
struct FolderTreeCache {
  std::mutex mutex;
  std::map<std::pair<std::string, std::string>, FolderNode> nodes;
};

struct FolderTreeRow {
  std::string relative_path;
  std::string locator;
  std::string label;
  std::int64_t song_count = 0;
  int depth = 0;
  int root_index = 0;
  bool expanded = false;
  bool load_more = false;

  bool operator==(const FolderTreeRow&) const = default;
};

// Flattens the tree under the given roots into the rows the tree shows.
std::vector<FolderTreeRow> build_tree_rows(FolderTreeCache& cache, const std::vector<std::string>& roots);

// The lazy folder tree: a folder's subfolders are read when it is
// expanded, 40 at a time, on the shared thread pool; results come back to
// the UI thread, which rebuilds the rows.
class FolderTree : public QObject {
 public:
  // Without a library path the tree never loads.
  FolderTree(catalog::CatalogHost& host, std::optional<std::filesystem::path> library_path, QThreadPool& pool);
  ~FolderTree() override;

  // The music folders, one root each.
  std::vector<std::string>& music_folders() { return roots_; }
  const std::vector<FolderTreeRow>& rows() const { return rows_; }
  FolderTreeCache& cache() { return *cache_; }

  void toggle_folder(const std::string& locator, const std::string& relative_folder, bool load_more);
  void refresh_tree() { rebuild_tree_rows(); }
  void rebuild_tree_rows();

 private:
  struct Guard {
    std::mutex mutex;
    FolderTree* tree = nullptr;
  };
  void start_load(const std::string& locator, const std::string& relative_folder, std::uint64_t offset);
  void deliver_subfolders(bool failed);

  catalog::CatalogHost& host_;
  std::optional<std::filesystem::path> library_path_;
  QThreadPool& pool_;
  std::shared_ptr<FolderTreeCache> cache_ = std::make_shared<FolderTreeCache>();
  std::shared_ptr<Guard> guard_ = std::make_shared<Guard>();
  std::vector<std::string> roots_;
  std::vector<FolderTreeRow> rows_;
};

}  // namespace melvo::folder_tree
