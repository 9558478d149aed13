#include "app/catalog/folder_tree.h"

#include <QMetaObject>
#include <QThreadPool>

#include "library/database.h"

namespace melvo::folder_tree {
namespace {

void push_node_rows(FolderTreeCache& cache, std::vector<FolderTreeRow>& rows, const std::string& locator,
                    const std::string& relative, const std::string& label, std::int64_t count, int depth,
                    int root_index) {
  auto it = cache.nodes.find({locator, relative});
  const FolderNode* node = it == cache.nodes.end() ? nullptr : &it->second;
  rows.push_back({relative, locator, label, count, depth, root_index, node != nullptr && node->expanded, false});
  if (node == nullptr || !node->expanded) return;
  for (const auto& child : node->children) {
    push_node_rows(cache, rows, locator, child.relative_path, child.name, child.track_count, depth + 1, root_index);
  }
  if (node->has_more && !node->loading) rows.push_back({relative, locator, "", 0, depth + 1, 0, false, true});
}

}  // namespace

std::vector<FolderTreeRow> build_tree_rows(FolderTreeCache& cache, const std::vector<std::string>& roots) {
  std::lock_guard lock(cache.mutex);
  std::vector<FolderTreeRow> rows;
  for (std::size_t i = 0; i < roots.size(); ++i) {
    push_node_rows(cache, rows, roots[i], "", roots[i], 0, 0, static_cast<int>(i));
  }
  return rows;
}

FolderTree::FolderTree(catalog::CatalogHost& host, std::optional<std::filesystem::path> library_path, QThreadPool& pool)
    : host_(host), library_path_(std::move(library_path)), pool_(pool) {
  guard_->tree = this;
}

FolderTree::~FolderTree() {
  // A loader finishing later finds no tree to post to.
  std::lock_guard lock(guard_->mutex);
  guard_->tree = nullptr;
}

void FolderTree::rebuild_tree_rows() {
  rows_ = build_tree_rows(*cache_, roots_);
  host_.catalog_changed();
}

void FolderTree::toggle_folder(const std::string& locator, const std::string& relative_folder, bool load_more) {
  if (!library_path_) return;
  std::optional<std::uint64_t> load_from;
  {
    std::lock_guard lock(cache_->mutex);
    FolderNode& node = cache_->nodes[{locator, relative_folder}];
    if (!load_more) {
      node.expanded = !node.expanded;
      if (node.expanded && !node.loading) {
        node.loading = true;
        node.children.clear();
        node.has_more = false;
        load_from = 0;
      }
    } else if (node.expanded && !node.loading && node.has_more) {
      node.loading = true;
      load_from = node.children.size();
    }
  }
  rebuild_tree_rows();
  if (load_from) start_load(locator, relative_folder, *load_from);
}

void FolderTree::start_load(const std::string& locator, const std::string& relative_folder, std::uint64_t offset) {
  auto cache = cache_;
  auto guard = guard_;
  const auto path = *library_path_;
  pool_.start([cache, guard, path, locator, relative_folder, offset] {
    bool failed = true;
    std::optional<std::vector<FolderPageRow>> rows;
    if (auto connection = app::connect_library_db(path)) {
      auto page =
          query_folder_page(connection->db, locator, relative_folder, "", "title-asc", offset, kChildrenPerLoad + 1);
      if (page) {
        rows = std::move(*page);
        failed = false;
      }
    }
    {
      std::lock_guard lock(cache->mutex);
      auto it = cache->nodes.find({locator, relative_folder});
      if (it == cache->nodes.end()) return;
      FolderNode& node = it->second;
      node.loading = false;
      if (rows) {
        std::uint64_t added = 0;
        bool more = false;
        for (auto& row : *rows) {
          if (!row.folder) continue;
          if (added == kChildrenPerLoad) {
            more = true;
            break;
          }
          node.children.push_back(std::move(*row.folder));
          ++added;
        }
        node.has_more = more;
      }
    }
    std::lock_guard lock(guard->mutex);
    if (guard->tree == nullptr) return;
    FolderTree* tree = guard->tree;
    QMetaObject::invokeMethod(
        tree, [tree, failed] { tree->deliver_subfolders(failed); }, Qt::QueuedConnection);
  });
}

void FolderTree::deliver_subfolders(bool failed) {
  if (failed) host_.show_notice("No se pudieron cargar las subcarpetas");
  rebuild_tree_rows();
}

}  // namespace melvo::folder_tree
