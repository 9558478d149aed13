#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>

#include "app/catalog/types.h"
#include "library/sqlite.h"
#include "util/status.h"

// The song row: the columns the catalog's song queries read, declared
// once. A query names the set of them it reads (SongColumnSet), takes its
// SELECT list from song_select() and hands its rows to read_song_row() of
// the same set, which reads each field at the position the set gives it
// when it is compiled. A column declared here (with its SongRow member,
// its line in read_song_row and the sets that read it) reaches every query
// whose set holds it.
namespace melvo::catalog {

// The SongRow members a song query fills, in the SELECT list's order.
enum class SongField : std::uint8_t {
  id,
  local_path,
  title,
  artist,
  album,
  genre,
  duration_seconds,
  track_number,
  year,
  file_size,
  is_favorite,
  day_bucket,
  folder_key,
};

// What a column may hold and how its value is read.
enum class SongColumnType : std::uint8_t {
  Id,            // an integer
  Path,          // a text
  Text,          // a text or NULL, which reads as ""
  OptionalText,  // a text or NULL
  OptionalInt,   // an integer or NULL
  Size,          // an integer or NULL; a negative size is unknown
  Label,         // a text, an integer (read as its digits) or NULL
  Flag,          // anything; true when not 0
  Heading,       // anything, read as text
};

struct SongColumn {
  SongField field;
  SongColumnType type;
  // The column's expression over tracks: "@." before a column of it is
  // the alias a query reads the table under ("t."), or nothing for a query
  // that reads tracks alone; "@@." qualifies it always (with the alias,
  // else "tracks."), as a subquery must.
  std::string_view sql;
};

// The day a recently played song falls in, as its list heads it; only the
// recently played list reads it, with recent_tracks joined as r.
inline constexpr std::string_view kPlayedDay =
    "CASE\n"
    "  WHEN r.played_at IS NULL THEN 'Sin fecha'\n"
    "  WHEN date(r.played_at, 'unixepoch', 'localtime') >= date('now', 'localtime') THEN 'Hoy'\n"
    "  WHEN date(r.played_at, 'unixepoch', 'localtime') = date('now', 'localtime', '-1 day') THEN 'Ayer'\n"
    "  WHEN date(r.played_at, 'unixepoch', 'localtime') >= date('now', 'localtime', '-6 days', 'weekday 1') "
    "THEN 'Esta semana'\n"
    "  WHEN date(r.played_at, 'unixepoch', 'localtime') >= date('now', 'localtime', '-13 days', 'weekday 1') "
    "THEN 'Semana pasada'\n"
    "  WHEN date(r.played_at, 'unixepoch', 'localtime') >= date('now', 'localtime', 'start of month') "
    "THEN 'Este mes'\n"
    "  WHEN date(r.played_at, 'unixepoch', 'localtime') >= date('now', 'localtime', 'start of month', '-1 month') "
    "THEN 'Mes pasado'\n"
    "  ELSE 'Anteriores'\n"
    "END";

// Every column a song query may read, one per field in the fields' order.
inline constexpr SongColumn kSongColumns[] = {
    {SongField::id, SongColumnType::Id, "@.id"},
    {SongField::local_path, SongColumnType::Path, "@.local_path"},
    {SongField::title, SongColumnType::Text, "@.title"},
    {SongField::artist, SongColumnType::OptionalText, "@.artist"},
    {SongField::album, SongColumnType::OptionalText, "@.album"},
    {SongField::genre, SongColumnType::OptionalText, "@.genre"},
    {SongField::duration_seconds, SongColumnType::OptionalInt, "@.duration_seconds"},
    {SongField::track_number, SongColumnType::Label, "@.track_number"},
    {SongField::year, SongColumnType::OptionalInt, "@.year"},
    {SongField::file_size, SongColumnType::Size, "@.file_size"},
    {SongField::is_favorite, SongColumnType::Flag, "EXISTS(SELECT 1 FROM favorites f WHERE f.track_id = @@.id)"},
    {SongField::day_bucket, SongColumnType::Heading, kPlayedDay},
    // The key of the folder group the song belongs to, as its header's.
    {SongField::folder_key, SongColumnType::Heading, "COALESCE(@.folder_path, @.local_path)"},
};
inline constexpr int kSongFieldCount = static_cast<int>(std::size(kSongColumns));

consteval bool columns_follow_fields() {
  for (int c = 0; c < kSongFieldCount; ++c) {
    if (static_cast<int>(kSongColumns[c].field) != c) return false;
  }
  return true;
}
static_assert(columns_follow_fields(), "kSongColumns lists one column per SongField, in the fields' order");

// The columns one query reads: a subset of kSongColumns, in its order.
struct SongColumnSet {
  std::uint32_t bits = 0;

  static constexpr std::uint32_t bit(SongField f) { return std::uint32_t{1} << static_cast<int>(f); }
  constexpr SongColumnSet with(SongField f) const { return {bits | bit(f)}; }
  constexpr SongColumnSet without(SongField f) const { return {bits & ~bit(f)}; }
  constexpr bool has(SongField f) const { return (bits & bit(f)) != 0; }
  // The position of a field's column in the set's SELECT list.
  constexpr int column(SongField f) const { return std::popcount(bits & (bit(f) - 1)); }
};

// The song lists and the pages of one category or folder of it.
inline constexpr SongColumnSet kListColumns =
    SongColumnSet{(std::uint32_t{1} << kSongFieldCount) - 1}.without(SongField::day_bucket);
// The favourites, a folder's own files and the home page's songs, which
// read no track number or year.
inline constexpr SongColumnSet kSummaryColumns = kListColumns.without(SongField::track_number).without(SongField::year);
// The recently played, with the day each was played.
inline constexpr SongColumnSet kRecentColumns = kSummaryColumns.with(SongField::day_bucket);

// A column a query reads from another expression than its declared one
// (a list that knows the value without looking it up).
struct SongColumnSql {
  SongField field;
  std::string_view sql;
};

// "SELECT " and the set's columns, read from tracks under `alias` (empty:
// under its own name, its columns bare), each one of `instead` in place of
// its declared expression; no FROM.
std::string song_select(SongColumnSet set, std::string_view alias, std::initializer_list<SongColumnSql> instead = {});

// The current row of a statement whose SELECT list is song_select(Set,
// …), or the error of the first column whose value its type does not
// allow. Built for the sets above.
template <SongColumnSet Set>
Result<SongRow> read_song_row(const library::Statement& s);

extern template Result<SongRow> read_song_row<kListColumns>(const library::Statement&);
extern template Result<SongRow> read_song_row<kSummaryColumns>(const library::Statement&);
extern template Result<SongRow> read_song_row<kRecentColumns>(const library::Statement&);

}  // namespace melvo::catalog
