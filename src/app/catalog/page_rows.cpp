#include "app/catalog/page_rows.h"

#include <iterator>

namespace melvo::catalog {
namespace {

QVariant cell(const std::string& v) { return QString::fromStdString(v); }
QVariant cell(int v) { return v; }
QVariant cell(bool v) { return v; }

// A list shorter than the page reads as empty cells.
template <typename T>
QVariant cell_at(const std::vector<T>& list, std::size_t slot, const T& empty) {
  return cell(slot < list.size() ? static_cast<T>(list[slot]) : empty);
}

template <typename T>
bool same_at(const std::vector<T>& a, const std::vector<T>& b, std::size_t slot, const T& empty) {
  return (slot < a.size() ? static_cast<T>(a[slot]) : empty) == (slot < b.size() ? static_cast<T>(b[slot]) : empty);
}

struct Column {
  const char* role;
  QVariant (*read)(const PageLists&, std::size_t);
  bool (*same)(const PageLists&, const PageLists&, std::size_t);
};

#define MELVO_MODEL_COLUMN(type, list, role, empty)                                                                \
  {#role, [](const PageLists& l, std::size_t slot) { return cell_at<type>(l.page_##list, slot, PageRow{}.role); }, \
   [](const PageLists& a, const PageLists& b, std::size_t slot) {                                                  \
     return same_at<type>(a.page_##list, b.page_##list, slot, PageRow{}.role);                                     \
   }},
constexpr Column kColumns[] = {MELVO_PAGE_COLUMNS(MELVO_MODEL_COLUMN)};
#undef MELVO_MODEL_COLUMN

constexpr int kColumnCount = static_cast<int>(std::size(kColumns));
constexpr int kFirstRole = Qt::UserRole + 1;

}  // namespace

int PageRows::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(page_.size());
}

QVariant PageRows::data(const QModelIndex& index, int role) const {
  const int column = role - kFirstRole;
  if (!index.isValid() || index.row() < 0 || static_cast<std::size_t>(index.row()) >= page_.size() || column < 0 ||
      column >= kColumnCount) {
    return {};
  }
  return kColumns[column].read(page_, static_cast<std::size_t>(index.row()));
}

QHash<int, QByteArray> PageRows::roleNames() const { return column_roles(); }

QHash<int, QByteArray> PageRows::column_roles() {
  QHash<int, QByteArray> names;
  for (int i = 0; i < kColumnCount; ++i) names.insert(kFirstRole + i, kColumns[i].role);
  return names;
}

int PageRows::role_of(const QByteArray& name) {
  for (int i = 0; i < kColumnCount; ++i) {
    if (name == kColumns[i].role) return kFirstRole + i;
  }
  return -1;
}

void PageRows::replace(const PageLists& next) {
  if (next.size() != page_.size()) {
    beginResetModel();
    page_ = next;
    endResetModel();
    return;
  }
  if (next == page_) return;
  std::vector<std::pair<int, QList<int>>> changed;
  for (std::size_t slot = 0; slot < next.size(); ++slot) {
    QList<int> roles;
    for (int i = 0; i < kColumnCount; ++i) {
      if (!kColumns[i].same(page_, next, slot)) roles.append(kFirstRole + i);
    }
    if (!roles.isEmpty()) changed.emplace_back(static_cast<int>(slot), std::move(roles));
  }
  page_ = next;
  for (const auto& [row, roles] : changed) emit dataChanged(index(row), index(row), roles);
}

}  // namespace melvo::catalog
