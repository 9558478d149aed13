#pragma once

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
};

}  // namespace melvo::catalog
