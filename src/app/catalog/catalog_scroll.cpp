#include "app/catalog/catalog_scroll.h"

#include <algorithm>

#include <QDebug>

namespace melvo::catalog_scroll {

int CatalogRows::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return static_cast<int>(std::min<std::uint64_t>(state_.row_count, INT32_MAX));
}

QVariant CatalogRows::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0) return {};
  const bool slot_role = role == Qt::DisplayRole || role == Qt::UserRole;
  auto slot = slot_of_row(static_cast<std::uint64_t>(index.row()));
  if (!slot) return {};
  if (slot_role) return *slot;
  // A row whose page is not loaded yet shows empty cells; so does a row
  // laid out for the next page while the page shown is still the last one
  // (the rows are rebuilt before the page is handed over), whose slot may
  // lie past it: a row bound to the roles never reads an undefined value.
  if (!page_ || *slot < 0 || *slot >= page_->rowCount()) return catalog::PageRows::empty_cell(role);
  return page_->data(page_->index(*slot), role);
}

void CatalogRows::set_page(catalog::PageRows* page) {
  if (page_ == page) return;
  if (page_) disconnect(page_, nullptr, this, nullptr);
  page_ = page;
  if (page_) {
    connect(page_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& first, const QModelIndex& last, const QList<int>& roles) {
              page_slots_changed(first.row(), last.row(), roles);
            });
    // A page of a new length adds or drops slots that rows laid out before
    // it arrived may show.
    const auto slots_came_or_went = [this](const QModelIndex&, int first, int last) {
      page_slots_changed(first, last, {});
    };
    connect(page_, &QAbstractItemModel::rowsInserted, this, slots_came_or_went);
    connect(page_, &QAbstractItemModel::rowsRemoved, this, slots_came_or_went);
    connect(page_, &QAbstractItemModel::modelReset, this, [this] {
      page_reset_ = true;
      page_slots_changed(0, INT32_MAX, {});
    });
  }
  page_slots_changed(0, INT32_MAX, {});
}

void CatalogRows::page_slots_changed(int first_slot, int last_slot, const QList<int>& roles) {
  const int count = rowCount();
  if (count == 0) return;
  if (first_slot == 0 && last_slot == INT32_MAX) {
    emit dataChanged(index(0), index(count - 1), roles);
    return;
  }
  const auto shown = [&](int slot) { return slot >= first_slot && slot <= last_slot; };
  std::vector<int> rows;
  const auto add = [&](std::uint64_t row) {
    if (row < static_cast<std::uint64_t>(count)) rows.push_back(static_cast<int>(row));
  };
  for (const auto& [position, slot] : state_.slot_map) {
    if (!shown(slot)) continue;
    if (auto row = row_for_position(position)) add(*row);
  }
  for (const auto& group : state_.groups) {
    if (shown(group.header_slot)) add(group.header_row);
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  rows_changed(rows, roles);
}

bool CatalogRows::setData(const QModelIndex&, const QVariant&, int) {
  qWarning(
      "Model::set_row_data called on a model of type %s which does not re-implement this method. This "
      "happens when trying to modify a read-only model",
      "melvo::app::catalog_scroll::CatalogRows");
  return false;
}

QHash<int, QByteArray> CatalogRows::roleNames() const {
  QHash<int, QByteArray> names = catalog::PageRows::column_roles();
  names.insert(Qt::DisplayRole, "display");
  names.insert(Qt::UserRole, "slot");
  return names;
}

std::optional<std::size_t> CatalogRows::group_at_row(std::uint64_t row) const {
  const auto& g = state_.groups;
  auto it = std::upper_bound(g.begin(), g.end(), row,
                             [](std::uint64_t r, const FolderGroupEntry& e) { return r < e.header_row; });
  if (it == g.begin()) return std::nullopt;
  return static_cast<std::size_t>(std::prev(it) - g.begin());
}

std::optional<std::size_t> CatalogRows::group_of_position(std::uint64_t position) const {
  const auto& g = state_.groups;
  auto it = std::upper_bound(g.begin(), g.end(), position,
                             [](std::uint64_t p, const FolderGroupEntry& e) { return p < e.end; });
  if (it == g.end()) return std::nullopt;
  return static_cast<std::size_t>(it - g.begin());
}

std::optional<int> CatalogRows::slot_of_row(std::uint64_t row) const {
  if (row >= state_.row_count) return std::nullopt;
  std::uint64_t position = row;
  if (!state_.groups.empty()) {
    const auto at = group_at_row(row);
    if (!at) return -1;
    const auto& e = state_.groups[*at];
    if (row == e.header_row) return e.header_slot;
    position = e.start + (row - e.header_row - 1);
  }
  auto it = state_.slot_map.find(position);
  return it == state_.slot_map.end() ? -1 : it->second;
}

std::optional<std::uint64_t> CatalogRows::position_of_row(std::uint64_t row) const {
  if (row >= state_.row_count) return std::nullopt;
  if (state_.groups.empty()) return row;
  const auto at = group_at_row(row);
  if (!at) return std::nullopt;
  const auto& e = state_.groups[*at];
  if (row == e.header_row || e.collapsed) return std::nullopt;
  return e.start + (row - e.header_row - 1);
}

std::optional<std::uint64_t> CatalogRows::row_for_position(std::uint64_t position) const {
  if (state_.groups.empty()) {
    if (position < state_.row_count) return position;
    return std::nullopt;
  }
  const auto at = group_of_position(position);
  if (!at) return std::nullopt;
  const auto& e = state_.groups[*at];
  if (e.collapsed || position < e.start) return std::nullopt;
  return position - e.start + e.header_row + 1;
}

std::uint64_t CatalogRows::visible_index_of_row(std::uint64_t row) const {
  const auto at = group_at_row(row);
  if (!at) return row;
  const auto& e = state_.groups[*at];
  return e.visible_before + (row > e.header_row ? row - e.header_row - 1 : 0);
}

std::optional<std::uint64_t> CatalogRows::skip_collapsed(std::uint64_t position, bool forward) const {
  const auto& g = state_.groups;
  if (g.empty()) {
    if (position < state_.row_count) return position;
    return std::nullopt;
  }
  const auto at = group_of_position(position);
  if (!at) return std::nullopt;
  if (!g[*at].collapsed) return position;
  if (forward) {
    for (std::size_t i = *at + 1; i < g.size(); ++i) {
      if (!g[i].collapsed && g[i].end > g[i].start) return g[i].start;
    }
  } else {
    for (std::size_t i = *at; i-- > 0;) {
      if (!g[i].collapsed && g[i].end > g[i].start) return g[i].end - 1;
    }
  }
  return std::nullopt;
}

namespace {

// Every row is a loaded slot of the page, in order: the page's own rows.
bool is_paged(const RowsState& s) {
  return s.row_count > 0 && s.groups.empty() && s.window_start == 0 && s.slot_map.size() == s.row_count;
}

}  // namespace

void CatalogRows::replace_state(RowsState next) {
  const bool same_layout = next.row_count == state_.row_count && next.groups.size() == state_.groups.size() &&
                           std::equal(next.groups.begin(), next.groups.end(), state_.groups.begin(),
                                      [](const FolderGroupEntry& a, const FolderGroupEntry& b) {
                                        return a.end == b.end && a.collapsed == b.collapsed;
                                      });
  // A page of another kind of rows reset the page; its rows are made anew
  // here as well. The rows of a page already handed over, one loaded slot
  // per row, keep the rows they share with its new length.
  const bool resized = !same_layout && !page_reset_ && is_paged(state_) && is_paged(next) && page_ &&
                       static_cast<std::uint64_t>(page_->rowCount()) == next.row_count;
  page_reset_ = false;
  if (!same_layout && !resized) {
    beginResetModel();
    state_ = std::move(next);
    endResetModel();
    return;
  }
  const int length = static_cast<int>(std::min<std::uint64_t>(next.row_count, INT32_MAX));
  std::vector<std::uint64_t> changed_positions;
  for (const auto& [position, slot] : next.slot_map) {
    auto it = state_.slot_map.find(position);
    if (it == state_.slot_map.end() || it->second != slot) changed_positions.push_back(position);
  }
  for (const auto& [position, slot] : state_.slot_map) {
    if (!next.slot_map.contains(position)) changed_positions.push_back(position);
  }
  std::vector<std::uint64_t> rows;
  for (std::size_t i = 0; i < next.groups.size(); ++i) {
    if (next.groups[i].header_slot != state_.groups[i].header_slot) rows.push_back(next.groups[i].header_row);
  }
  change_length(length, [&] { state_ = std::move(next); });
  for (auto position : changed_positions) {
    if (auto row = row_for_position(position)) rows.push_back(*row);
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  std::vector<int> shown;
  for (auto row : rows) {
    if (row > INT32_MAX) break;
    shown.push_back(static_cast<int>(row));
  }
  rows_changed(shown);
}

}  // namespace melvo::catalog_scroll
