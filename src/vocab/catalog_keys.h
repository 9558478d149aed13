#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include <QObject>
#include <QString>

// The catalog's keys: the twelve views, the filter kinds of an open
// collection and the kinds of a page's rows. Inside the program they are
// enums; their texts are data (stored in the preferences, passed through the
// window's string properties and callbacks, compared with translation keys),
// so they are converted at those edges only, through the tables below, and
// byte for byte. QML reads the enums as ViewKey.Songs, FilterKind.Playlist,
// RowKind.Track and the texts as CatalogKeys.view_songs and so on; both are
// registered by the UI module (globals/catalog_keys.h).

namespace melvo::catalog {

namespace ViewKey {
Q_NAMESPACE
enum Key { Home, Songs, Recent, Favorites, Files, Folders, Playlists, Albums, Artists, Genres, Settings, Support };
Q_ENUM_NS(Key)
}  // namespace ViewKey

// The kind of collection a view is filtered to; the group kinds share their
// view's text ("Álbumes" is both a view and the filter of one album).
namespace FilterKind {
Q_NAMESPACE
enum Kind { Source, Individual, Playlist, Directory, Albums, Artists, Genres };
Q_ENUM_NS(Kind)
}  // namespace FilterKind

namespace RowKind {
Q_NAMESPACE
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

// The key a number names (a view from QML arrives as an int); nothing for
// a number outside the enum.
constexpr std::optional<ViewKey::Key> view_key_at(int number) {
  if (number < ViewKey::Home || number > ViewKey::Support) return std::nullopt;
  return static_cast<ViewKey::Key>(number);
}

inline QString qtext_of(ViewKey::Key key) { return QString::fromUtf8(text_of(key)); }
inline QString qtext_of(FilterKind::Kind kind) { return QString::fromUtf8(text_of(kind)); }
inline QString qtext_of(RowKind::Kind kind) { return QString::fromUtf8(text_of(kind)); }

}  // namespace melvo::catalog
