#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include <QObject>

// The song table's columns. Inside the program and in QML a column is
// named by its kind (QML reads ColumnKind.Title, registered by the UI
// module in globals/catalog_keys.h); the kind's number is what a column
// record's `column_id` holds and where the column stands among the full
// table's defaults, which the saved column choices count by.

namespace melvo::catalog {

namespace ColumnKind {
Q_NAMESPACE
enum Kind : int { Number, Cover, Title, Artist, Album, Duration, Bitrate, Format, Size, Year, Quality, Genre };
Q_ENUM_NS(Kind)
}  // namespace ColumnKind

struct DefaultColumn {
  ColumnKind::Kind kind;
  std::string_view title;  // Spanish, a key of the translation tables
  bool visible;
};

// The full table's columns before any choice, in order: one per kind, at
// its kind's number.
inline constexpr std::array<DefaultColumn, 12> kDefaultColumns = {{
    {ColumnKind::Number, "Número", true},
    {ColumnKind::Cover, "Carátula", true},
    {ColumnKind::Title, "Título", true},
    {ColumnKind::Artist, "Artista", true},
    {ColumnKind::Album, "Álbum", true},
    {ColumnKind::Duration, "Duración", true},
    {ColumnKind::Bitrate, "Bitrate", true},
    {ColumnKind::Format, "Formato", true},
    {ColumnKind::Size, "Tamaño", true},
    {ColumnKind::Year, "Año", true},
    {ColumnKind::Quality, "Calidad", false},
    {ColumnKind::Genre, "Género", false},
}};

consteval bool defaults_follow_kinds() {
  for (std::size_t i = 0; i < kDefaultColumns.size(); ++i) {
    if (static_cast<std::size_t>(kDefaultColumns[i].kind) != i) return false;
  }
  return true;
}
static_assert(defaults_follow_kinds(), "each default column stands at its kind's number");

// The compact table's columns before any choice, in order, each as the
// full table's default (all of them shown).
inline constexpr std::array<ColumnKind::Kind, 5> kDefaultCompactColumns = {
    ColumnKind::Number, ColumnKind::Cover, ColumnKind::Title, ColumnKind::Artist, ColumnKind::Duration};

consteval bool compact_defaults_shown() {
  for (const ColumnKind::Kind kind : kDefaultCompactColumns) {
    if (!kDefaultColumns[static_cast<std::size_t>(kind)].visible) return false;
  }
  return true;
}
static_assert(compact_defaults_shown(), "the compact table shows each of its default columns");

}  // namespace melvo::catalog
