#pragma once

#include <vector>

#include <QAbstractListModel>

namespace melvo::catalog {

// A list model that takes a new length in place: the rows past the shorter
// length are removed or inserted around the change of its data, so a view
// keeps the items of the rows both lengths hold (a reset makes every one
// anew). The rows both hold are the model's own to notify.
class ResizableListModel : public QAbstractListModel {
 protected:
  using QAbstractListModel::QAbstractListModel;

  // Runs `change`, which gives the model its data of `after` rows, between
  // the removal or insertion of the rows past the shorter length.
  template <typename Change>
  void change_length(int after, Change&& change) {
    const int before = rowCount();
    if (after < before) beginRemoveRows(QModelIndex(), after, before - 1);
    if (after > before) beginInsertRows(QModelIndex(), before, after - 1);
    change();
    if (after < before) endRemoveRows();
    if (after > before) endInsertRows();
  }

  // Notifies `rows` (ascending, no repeats) under `roles`, one notice per
  // run of adjacent rows: a view walks all of its items for each notice,
  // and a page moved along a grid changes every one of its rows.
  void rows_changed(const std::vector<int>& rows, const QList<int>& roles = {}) {
    for (std::size_t first = 0; first < rows.size();) {
      std::size_t last = first;
      while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1) ++last;
      emit dataChanged(index(rows[first]), index(rows[last]), roles);
      first = last + 1;
    }
  }
};

}  // namespace melvo::catalog
