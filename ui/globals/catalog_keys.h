#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include "vocab/catalog_keys.h"

// The catalog's keys as QML sees them: the enums under their own names
// (ViewKey.Songs) and their texts through the CatalogKeys singleton.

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

namespace keys_detail {

// One QString per key, made on first use: QML bindings read them often.
template <auto Key>
const QString& cached_text() {
  static const QString text = qtext_of(Key);
  return text;
}

}  // namespace keys_detail

// The key texts for QML, which compares them with the window's string
// properties (the filter kind, a page's row kinds). The view crosses as
// the ViewKey enum; its text is only for the translated heading and for
// the filter of a group section.
class CatalogKeys : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString filter_source READ filter_source CONSTANT FINAL)
  Q_PROPERTY(QString filter_individual READ filter_individual CONSTANT FINAL)
  Q_PROPERTY(QString filter_playlist READ filter_playlist CONSTANT FINAL)
  Q_PROPERTY(QString filter_directory READ filter_directory CONSTANT FINAL)
  Q_PROPERTY(QString filter_albums READ filter_albums CONSTANT FINAL)
  Q_PROPERTY(QString filter_artists READ filter_artists CONSTANT FINAL)
  Q_PROPERTY(QString filter_genres READ filter_genres CONSTANT FINAL)
  Q_PROPERTY(QString row_track READ row_track CONSTANT FINAL)
  Q_PROPERTY(QString row_group READ row_group CONSTANT FINAL)
  Q_PROPERTY(QString row_playlist READ row_playlist CONSTANT FINAL)
  Q_PROPERTY(QString row_directory READ row_directory CONSTANT FINAL)
  Q_PROPERTY(QString row_folder_group READ row_folder_group CONSTANT FINAL)

 public:
  explicit CatalogKeys(QObject* parent = nullptr) : QObject(parent) {}

  QString filter_source() const { return keys_detail::cached_text<FilterKind::Source>(); }
  QString filter_individual() const { return keys_detail::cached_text<FilterKind::Individual>(); }
  QString filter_playlist() const { return keys_detail::cached_text<FilterKind::Playlist>(); }
  QString filter_directory() const { return keys_detail::cached_text<FilterKind::Directory>(); }
  QString filter_albums() const { return keys_detail::cached_text<FilterKind::Albums>(); }
  QString filter_artists() const { return keys_detail::cached_text<FilterKind::Artists>(); }
  QString filter_genres() const { return keys_detail::cached_text<FilterKind::Genres>(); }
  QString row_track() const { return keys_detail::cached_text<RowKind::Track>(); }
  QString row_group() const { return keys_detail::cached_text<RowKind::Group>(); }
  QString row_playlist() const { return keys_detail::cached_text<RowKind::Playlist>(); }
  QString row_directory() const { return keys_detail::cached_text<RowKind::Directory>(); }
  QString row_folder_group() const { return keys_detail::cached_text<RowKind::FolderGroup>(); }

  // A view's Spanish text (a key of the translation tables); empty for a
  // number that names no view.
  Q_INVOKABLE QString view_text(int view) const {
    const auto key = catalog::view_key_at(view);
    return key ? qtext_of(*key) : QString();
  }
  // The filter kind whose collections a group section lists (the albums
  // view opens an album as "Álbumes"); empty for any other view.
  Q_INVOKABLE QString group_kind(int view) const {
    switch (view) {
      case ViewKey::Albums:
        return filter_albums();
      case ViewKey::Artists:
        return filter_artists();
      case ViewKey::Genres:
        return filter_genres();
      default:
        return QString();
    }
  }
  Q_INVOKABLE int row_kind(const QString& text) const {
    const auto kind = catalog::row_kind(text.toStdString());
    return kind ? *kind : -1;
  }
};

}  // namespace melvo::catalog
