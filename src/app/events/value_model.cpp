#include "app/events/value_model.h"

#include <cmath>

namespace melvo::events {
namespace {

constexpr int kValueRole = Qt::UserRole + 1;

// A NaN differs from everything, itself included, so it is always written.
bool same_value(const QVariant& a, const QVariant& b) {
  if (a.metaType() != b.metaType()) return false;
  if (a.metaType().id() == QMetaType::Float || a.metaType().id() == QMetaType::Double) {
    const double x = a.toDouble();
    const double y = b.toDouble();
    return !std::isnan(x) && !std::isnan(y) && x == y;
  }
  return a == b;
}

}  // namespace

int ValueListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(values_.size());
}

QVariant ValueListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= values_.size()) return {};
  if (role != kValueRole && role != Qt::DisplayRole) return {};
  return values_[index.row()];
}

QHash<int, QByteArray> ValueListModel::roleNames() const { return {{kValueRole, "modelData"}}; }

bool ValueListModel::set_row(int row, const QVariant& value) {
  if (row < 0 || row >= values_.size() || same_value(values_[row], value)) return false;
  values_[row] = value;
  const QModelIndex at = index(row);
  emit dataChanged(at, at, {kValueRole, Qt::DisplayRole});
  return true;
}

}  // namespace melvo::events
