#pragma once

#include <QAbstractListModel>

#include "app/catalog/rows.h"

namespace melvo::catalog {

// The loaded page as a list model: one row per page slot, one role per page
// column, named as the column's row value (`title`, `bitrate`, `favorite`…).
class PageRows : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit PageRows(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // Role of a column by its row name, -1 for no column.
  static int role_of(const QByteArray& name);
  // Every column's role and row name, for the models that show the page.
  static QHash<int, QByteArray> column_roles();

  const PageLists& page() const { return page_; }
  // Takes the page now shown. A page of another length resets the model;
  // one of the same length (a favourite toggled, a row marked unavailable,
  // the next page of equal size) notifies only the rows that changed, with
  // the roles that changed, so the rows on screen stay where they are.
  void replace(const PageLists& next);

 private:
  PageLists page_;
};

}  // namespace melvo::catalog
