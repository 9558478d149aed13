#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include "vocab/catalog_keys.h"
#include "vocab/song_columns.h"

// The catalog's keys as QML sees them: the enums under their own names
// (ViewKey.Songs, ColumnKind.Title) and their texts through the
// CatalogKeys singleton.

namespace melvo::catalog {

namespace ViewKeyForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(melvo::catalog::ViewKey)
QML_NAMED_ELEMENT(ViewKey)
}  // namespace ViewKeyForeign

namespace FilterKindForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(melvo::catalog::FilterKind)
QML_NAMED_ELEMENT(FilterKind)
}  // namespace FilterKindForeign

namespace RowKindForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(melvo::catalog::RowKind)
QML_NAMED_ELEMENT(RowKind)
}  // namespace RowKindForeign

namespace ColumnKindForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(melvo::catalog::ColumnKind)
QML_NAMED_ELEMENT(ColumnKind)
}  // namespace ColumnKindForeign

// The catalog's texts for QML. The view, the open collection's kind and a
// row's kind cross as the enums above; a text is only for what the UI
// shows, translated.
class CatalogKeys : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit CatalogKeys(QObject* parent = nullptr) : QObject(parent) {}

  // A view's Spanish text (a key of the translation tables); empty for a
  // number that names no view.
  Q_INVOKABLE QString view_text(int view) const {
    const auto key = catalog::view_key_at(view);
    return key ? qtext_of(*key) : QString();
  }
  // A filter kind's Spanish text, which the way back out of a collection
  // names ("Volver a Álbumes"); empty while none is open and for a number
  // that names no kind.
  Q_INVOKABLE QString filter_text(int kind) const {
    const auto key = catalog::filter_kind_at(kind);
    return key ? qtext_of(*key) : QString();
  }
  // The filter kind whose collections a group section lists (the albums
  // view opens an album as FilterKind.Albums); Unfiltered for any other
  // view.
  Q_INVOKABLE int group_kind(int view) const {
    switch (view) {
      case ViewKey::Albums:
        return FilterKind::Albums;
      case ViewKey::Artists:
        return FilterKind::Artists;
      case ViewKey::Genres:
        return FilterKind::Genres;
      default:
        return FilterKind::Unfiltered;
    }
  }
};

}  // namespace melvo::catalog
