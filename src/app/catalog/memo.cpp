#include "app/catalog/memo.h"

#include <algorithm>

namespace melvo::catalog {

void CatalogMemo::clear() {
  counts.clear();
  categories.clear();
  folders.clear();
  folder_labels.clear();
  folder_listings.clear();
}

Result<CatalogMemo*> current_memo(library::Database& db, FolderGroupCache& cache) {
  // data_version moves with every commit of another connection; the
  // change counter with every row this connection wrote itself.
  auto version = db.query_int("PRAGMA data_version");
  if (!version) return version.status();
  const std::int64_t changes = db.total_changes();
  if (!cache.memo) cache.memo = std::make_shared<CatalogMemo>();
  CatalogMemo& memo = *cache.memo;
  if (memo.data_version != *version || memo.changes != changes) {
    memo.clear();
    memo.data_version = *version;
    memo.changes = changes;
  }
  return &memo;
}

std::string memo_key(std::initializer_list<std::string_view> parts) {
  std::string key;
  for (std::string_view part : parts) {
    key += std::to_string(part.size());
    key += ':';
    key += part;
  }
  return key;
}

int compare_nocase(std::string_view a, std::string_view b) {
  const auto fold = [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? u + 32 : u;
  };
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int x = fold(a[i]);
    const int y = fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace melvo::catalog
