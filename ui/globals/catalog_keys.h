#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

// The catalog's keys: the twelve views, the filter kinds of an open
// collection and the kinds of a page's rows. Inside the program they are
// enums; their texts are data (stored in the preferences, passed through the
// window's string properties and callbacks, compared with translation keys),
// so they are converted at those edges only, through the tables below, and
// byte for byte. QML reads the enums as ViewKey.Songs, FilterKind.Playlist,
// RowKind.Track and the texts as CatalogKeys.view_songs and so on.

namespace melvo::catalog {

namespace ViewKey {
Q_NAMESPACE
QML_ELEMENT
enum Key { Home, Songs, Recent, Favorites, Files, Folders, Playlists, Albums, Artists, Genres, Settings, Support };
Q_ENUM_NS(Key)
}  // namespace ViewKey

// The kind of collection a view is filtered to; the group kinds share their
// view's text ("Álbumes" is both a view and the filter of one album).
namespace FilterKind {
Q_NAMESPACE
QML_ELEMENT
enum Kind { Source, Individual, Playlist, Directory, Albums, Artists, Genres };
Q_ENUM_NS(Kind)
}  // namespace FilterKind

namespace RowKind {
Q_NAMESPACE
QML_ELEMENT
enum Kind { Track, Group, Playlist, Directory, FolderGroup };
Q_ENUM_NS(Kind)
}  // namespace RowKind

namespace keys_detail {

template <typename E, std::size_t N>
using Table = std::array<std::pair<E, std::string_view>, N>;

inline constexpr Table<ViewKey::Key, 12> kViewTexts = {{
    {ViewKey::Home, "Mi música"},
    {ViewKey::Songs, "Canciones"},
    {ViewKey::Recent, "Recientes"},
    {ViewKey::Favorites, "Favoritos"},
    {ViewKey::Files, "Archivos"},
    {ViewKey::Folders, "Carpetas"},
    {ViewKey::Playlists, "Listas"},
    {ViewKey::Albums, "Álbumes"},
    {ViewKey::Artists, "Artistas"},
    {ViewKey::Genres, "Géneros"},
    {ViewKey::Settings, "Ajustes"},
    {ViewKey::Support, "Apoyar a Melvo"},
}};

inline constexpr Table<FilterKind::Kind, 7> kFilterTexts = {{
    {FilterKind::Source, "Fuente"},
    {FilterKind::Individual, "Individual"},
    {FilterKind::Playlist, "Lista"},
    {FilterKind::Directory, "Directorio"},
    {FilterKind::Albums, "Álbumes"},
    {FilterKind::Artists, "Artistas"},
    {FilterKind::Genres, "Géneros"},
}};

inline constexpr Table<RowKind::Kind, 5> kRowTexts = {{
    {RowKind::Track, "Track"},
    {RowKind::Group, "Group"},
    {RowKind::Playlist, "Playlist"},
    {RowKind::Directory, "Directory"},
    {RowKind::FolderGroup, "FolderGroup"},
}};

template <typename E, std::size_t N>
constexpr std::string_view text_in(const Table<E, N>& table, E key) {
  for (const auto& [k, text] : table)
    if (k == key) return text;
  return {};
}

template <typename E, std::size_t N>
constexpr std::optional<E> key_in(const Table<E, N>& table, std::string_view text) {
  for (const auto& [k, t] : table)
    if (t == text) return k;
  return std::nullopt;
}

}  // namespace keys_detail

constexpr std::string_view text_of(ViewKey::Key key) { return keys_detail::text_in(keys_detail::kViewTexts, key); }
constexpr std::string_view text_of(FilterKind::Kind kind) {
  return keys_detail::text_in(keys_detail::kFilterTexts, kind);
}
constexpr std::string_view text_of(RowKind::Kind kind) { return keys_detail::text_in(keys_detail::kRowTexts, kind); }

// The key a text names, byte for byte; nothing for any other text (the
// empty text included).
constexpr std::optional<ViewKey::Key> view_key(std::string_view text) {
  return keys_detail::key_in(keys_detail::kViewTexts, text);
}
constexpr std::optional<FilterKind::Kind> filter_kind(std::string_view text) {
  return keys_detail::key_in(keys_detail::kFilterTexts, text);
}
constexpr std::optional<RowKind::Kind> row_kind(std::string_view text) {
  return keys_detail::key_in(keys_detail::kRowTexts, text);
}

inline QString qtext_of(ViewKey::Key key) { return QString::fromUtf8(text_of(key)); }
inline QString qtext_of(FilterKind::Kind kind) { return QString::fromUtf8(text_of(kind)); }
inline QString qtext_of(RowKind::Kind kind) { return QString::fromUtf8(text_of(kind)); }

namespace keys_detail {

// One QString per key, made on first use: QML bindings read them often.
template <auto Key>
const QString& cached_text() {
  static const QString text = qtext_of(Key);
  return text;
}

}  // namespace keys_detail

// The key texts for QML, which compares them with the window's string
// properties (current_view, the filter kind, a page's row kinds).
class CatalogKeys : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString view_home READ view_home CONSTANT FINAL)
  Q_PROPERTY(QString view_songs READ view_songs CONSTANT FINAL)
  Q_PROPERTY(QString view_recent READ view_recent CONSTANT FINAL)
  Q_PROPERTY(QString view_favorites READ view_favorites CONSTANT FINAL)
  Q_PROPERTY(QString view_files READ view_files CONSTANT FINAL)
  Q_PROPERTY(QString view_folders READ view_folders CONSTANT FINAL)
  Q_PROPERTY(QString view_playlists READ view_playlists CONSTANT FINAL)
  Q_PROPERTY(QString view_albums READ view_albums CONSTANT FINAL)
  Q_PROPERTY(QString view_artists READ view_artists CONSTANT FINAL)
  Q_PROPERTY(QString view_genres READ view_genres CONSTANT FINAL)
  Q_PROPERTY(QString view_settings READ view_settings CONSTANT FINAL)
  Q_PROPERTY(QString view_support READ view_support CONSTANT FINAL)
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

  QString view_home() const { return keys_detail::cached_text<ViewKey::Home>(); }
  QString view_songs() const { return keys_detail::cached_text<ViewKey::Songs>(); }
  QString view_recent() const { return keys_detail::cached_text<ViewKey::Recent>(); }
  QString view_favorites() const { return keys_detail::cached_text<ViewKey::Favorites>(); }
  QString view_files() const { return keys_detail::cached_text<ViewKey::Files>(); }
  QString view_folders() const { return keys_detail::cached_text<ViewKey::Folders>(); }
  QString view_playlists() const { return keys_detail::cached_text<ViewKey::Playlists>(); }
  QString view_albums() const { return keys_detail::cached_text<ViewKey::Albums>(); }
  QString view_artists() const { return keys_detail::cached_text<ViewKey::Artists>(); }
  QString view_genres() const { return keys_detail::cached_text<ViewKey::Genres>(); }
  QString view_settings() const { return keys_detail::cached_text<ViewKey::Settings>(); }
  QString view_support() const { return keys_detail::cached_text<ViewKey::Support>(); }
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

  // The enum of a text, or -1 for a text that names none.
  Q_INVOKABLE int view_key(const QString& text) const {
    const auto key = catalog::view_key(text.toStdString());
    return key ? *key : -1;
  }
  Q_INVOKABLE int row_kind(const QString& text) const {
    const auto kind = catalog::row_kind(text.toStdString());
    return kind ? *kind : -1;
  }
};

}  // namespace melvo::catalog
