#pragma once

#include <QAbstractListModel>
#include <QVariant>
#include <QVector>

namespace melvo::events {

// A list of plain values for QML (role `modelData`). Writing a row that
// already holds the value notifies nothing, so views redraw only what
// changed.
class ValueListModel : public QAbstractListModel {
  Q_OBJECT
  Q_PROPERTY(int count READ count CONSTANT)

 public:
  explicit ValueListModel(QVector<QVariant> values, QObject* parent = nullptr)
      : QAbstractListModel(parent), values_(std::move(values)) {}

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QHash<int, QByteArray> roleNames() const override;

  const QVector<QVariant>& values() const { return values_; }
  int count() const { return static_cast<int>(values_.size()); }
  Q_INVOKABLE QVariant get(int row) const { return row >= 0 && row < values_.size() ? values_[row] : QVariant(); }
  // False when the row does not exist or already held the value.
  bool set_row(int row, const QVariant& value);

 private:
  QVector<QVariant> values_;
};

}  // namespace melvo::events
