#include "globals/state_globals.h"

#include <QAbstractItemModel>
#include <QJSValue>

#include "globals/label_translator.h"
#include "locale/format.h"
#include "vocab/song_columns.h"

namespace melvo::ui {

QVariantMap catalog_column(const QString& title, int column_id, bool visible) {
  return {
      {QStringLiteral("title"), title}, {QStringLiteral("column_id"), column_id}, {QStringLiteral("visible"), visible}};
}

QVariantList default_catalog_columns() {
  QVariantList columns;
  for (const catalog::DefaultColumn& c : catalog::kDefaultColumns) {
    columns.append(
        catalog_column(QString::fromUtf8(c.title.data(), static_cast<qsizetype>(c.title.size())), c.kind, c.visible));
  }
  return columns;
}

QVariantList default_compact_columns() {
  const QVariantList all = default_catalog_columns();
  QVariantList columns;
  for (const catalog::ColumnKind::Kind kind : catalog::kDefaultCompactColumns) columns.append(all[kind]);
  return columns;
}

CatalogColumns::CatalogColumns(QObject* parent)
    : QObject(parent), all_columns_(default_catalog_columns()), compact_columns_(default_compact_columns()) {
  // Until set, each live set shows its table's defaults and their changes.
  connect(this, &CatalogColumns::all_columns_changed, this, [this] {
    if (!columns_set_) emit columns_changed();
  });
  connect(this, &CatalogColumns::compact_columns_changed, this, [this] {
    if (!compact_view_set_) emit compact_view_columns_changed();
  });
}

void CatalogColumns::set_columns(const QVariantList& columns) {
  const bool same = columns_set_ && columns_ == columns;
  columns_ = columns;
  columns_set_ = true;
  if (!same) emit columns_changed();
}

void CatalogColumns::set_compact_view_columns(const QVariantList& columns) {
  const bool same = compact_view_set_ && compact_view_columns_ == columns;
  compact_view_columns_ = columns;
  compact_view_set_ = true;
  if (!same) emit compact_view_columns_changed();
}

bool PlaylistPickerState::is_song_picked(qint64 id, int) const {
  return song_picked_handler_ ? song_picked_handler_(id) : false;
}

bool PlaylistPickerState::is_folder_picked(const QString& path, int) const {
  return folder_picked_handler_ ? folder_picked_handler_(path) : false;
}

namespace {

// The key text of one row of a list, or nothing when the row has none.
std::optional<QString> list_row_key(const QVariant& row) {
  if (row.canConvert<QVariantMap>()) {
    const QVariantMap map = row.toMap();
    if (auto it = map.find(QStringLiteral("path")); it != map.end() && it->canConvert<QString>()) return it->toString();
  }
  return std::nullopt;
}

int model_row_of_key(const QString& key, const QAbstractItemModel& model) {
  const QHash<int, QByteArray> roles = model.roleNames();
  const int path_role = roles.key(QByteArrayLiteral("path"), -1);
  const int data_role = roles.key(QByteArrayLiteral("modelData"), -1);
  for (int row = 0; row < model.rowCount(); ++row) {
    const QModelIndex index = model.index(row, 0);
    std::optional<QString> text;
    if (path_role >= 0) {
      const QVariant value = model.data(index, path_role);
      if (value.isValid()) text = value.toString();
    } else if (data_role >= 0) {
      text = list_row_key(model.data(index, data_role));
    }
    if (!text) return -1;
    if (*text == key) return row;
  }
  return -1;
}

}  // namespace

int row_of_key(const QString& key, const QVariant& rows) {
  QVariant value = rows;
  if (value.metaType() == QMetaType::fromType<QJSValue>()) value = value.value<QJSValue>().toVariant();
  if (auto* model = value.value<QAbstractItemModel*>()) return model_row_of_key(key, *model);
  if (value.metaType().id() != QMetaType::QVariantList) return -1;
  const QVariantList list = value.toList();
  for (qsizetype row = 0; row < list.size(); ++row) {
    const std::optional<QString> text = list_row_key(list[row]);
    if (!text) return -1;
    if (*text == key) return int(row);
  }
  return -1;
}

BackgroundState::BackgroundState(QObject* parent) : QObject(parent) {
  connect(LanguageNotifier::instance(), &LanguageNotifier::language_changed, this, [this] {
    if (!slot_names_set_) emit slot_names_changed();
  });
}

QStringList BackgroundState::slot_names() const {
  if (slot_names_set_) return slot_names_;
  return {locale::tr_q("Azul nocturno"), locale::tr_q("Cian y rosa")};
}

void BackgroundState::set_slot_names(const QStringList& names) {
  const bool same = slot_names_set_ && slot_names_ == names;
  slot_names_ = names;
  slot_names_set_ = true;
  if (!same) emit slot_names_changed();
}

}  // namespace melvo::ui
