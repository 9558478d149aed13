#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include <QObject>
#include <QString>

// The catalog's keys: the twelve views, the filter kinds of an open
// collection and the kinds of a page's rows. Inside the program and in QML
// they are enums (QML reads them as ViewKey.Songs, FilterKind.Playlist,
// RowKind.Track, registered by the UI module in globals/catalog_keys.h).
// The view and filter texts are data (the view is stored in the
// preferences and is a key of the translation tables; the catalog's
// queries take the filter kind as its text), so they are converted at
// those edges only, through the tables below, and byte for byte.

namespace melvo::catalog {

namespace ViewKey {
Q_NAMESPACE
enum Key : int {
  Home,
  Songs,
  Recent,
  Favorites,
  Files,
  Folders,
  Playlists,
  Albums,
  Artists,
  Genres,
  Settings,
  Support
};
Q_ENUM_NS(Key)
}  // namespace ViewKey

// The kind of collection a view is filtered to, Unfiltered while none is
// open (its text is empty); the group kinds share their view's text
// ("Álbumes" is both a view and the filter of one album).
namespace FilterKind {
Q_NAMESPACE
enum Kind : int { Unfiltered, Source, Individual, Playlist, Directory, Albums, Artists, Genres };
Q_ENUM_NS(Kind)
}  // namespace FilterKind

// What a page row shows; Empty for a slot whose page is not loaded.
namespace RowKind {
Q_NAMESPACE
enum Kind : int { Empty, Track, Group, Playlist, Directory, FolderGroup };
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

inline constexpr Table<FilterKind::Kind, 8> kFilterTexts = {{
    {FilterKind::Unfiltered, ""},
    {FilterKind::Source, "Fuente"},
    {FilterKind::Individual, "Individual"},
    {FilterKind::Playlist, "Lista"},
    {FilterKind::Directory, "Directorio"},
    {FilterKind::Albums, "Álbumes"},
    {FilterKind::Artists, "Artistas"},
    {FilterKind::Genres, "Géneros"},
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

// The key a text names, byte for byte; nothing for any other text (the
// empty text names no view; as a filter it is Unfiltered).
constexpr std::optional<ViewKey::Key> view_key(std::string_view text) {
  return keys_detail::key_in(keys_detail::kViewTexts, text);
}
constexpr std::optional<FilterKind::Kind> filter_kind(std::string_view text) {
  return keys_detail::key_in(keys_detail::kFilterTexts, text);
}

// The key a number names (a key from QML arrives as an int, and the enums
// are int-based so that any such number is a value to check); nothing for
// a number outside the enum.
constexpr std::optional<ViewKey::Key> view_key_at(int number) {
  if (number < ViewKey::Home || number > ViewKey::Support) return std::nullopt;
  return static_cast<ViewKey::Key>(number);
}
constexpr std::optional<FilterKind::Kind> filter_kind_at(int number) {
  if (number < FilterKind::Unfiltered || number > FilterKind::Genres) return std::nullopt;
  return static_cast<FilterKind::Kind>(number);
}

inline QString qtext_of(ViewKey::Key key) { return QString::fromUtf8(text_of(key)); }
inline QString qtext_of(FilterKind::Kind kind) { return QString::fromUtf8(text_of(kind)); }

}  // namespace melvo::catalog
