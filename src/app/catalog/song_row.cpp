#include "app/catalog/song_row.h"

#include <cstddef>
#include <cstdint>
#include <optional>

#include "app/catalog/query_rows.h"

namespace melvo::catalog {
namespace {

// Reads column `c` into `member` as its declared type says, each type
// asked of SQLite once where one answer settles it; false when the value
// is one the type does not allow. A NULL leaves the member as it was made.
template <SongColumnType Type, typename Member>
bool read_column(const Statement& s, int c, Member& member) {
  if constexpr (Type == SongColumnType::Id) {
    if (!s.is_integer(c)) return false;
    member = s.column_int(c);
  } else if constexpr (Type == SongColumnType::Path) {
    if (!s.is_text(c)) return false;
    member = s.column_text(c);
  } else if constexpr (Type == SongColumnType::Text || Type == SongColumnType::OptionalText) {
    if (s.is_text(c)) {
      member = s.column_text(c);
    } else if (!s.is_null(c)) {
      return false;
    }
  } else if constexpr (Type == SongColumnType::OptionalInt) {
    if (s.is_integer(c)) {
      member = s.column_int(c);
    } else if (!s.is_null(c)) {
      return false;
    }
  } else if constexpr (Type == SongColumnType::Size) {
    if (s.is_integer(c)) {
      if (const std::int64_t v = s.column_int(c); v >= 0) member = static_cast<std::uint64_t>(v);
    } else if (!s.is_null(c)) {
      return false;
    }
  } else if constexpr (Type == SongColumnType::Label) {
    if (s.is_text(c) || s.is_integer(c)) {
      member = s.column_text(c);
    } else if (!s.is_null(c)) {
      return false;
    }
  } else if constexpr (Type == SongColumnType::Flag) {
    member = s.column_int(c) != 0;
  } else {
    static_assert(Type == SongColumnType::Heading);
    member = s.column_text(c);
  }
  return true;
}

// Reads a field into its member when the set holds it, at the position
// the set gives its column; `failed` names the column that did not read.
template <SongColumnSet Set, SongField F, typename Member>
bool take(const Statement& s, Member& member, int& failed) {
  if constexpr (!Set.has(F)) {
    return true;
  } else {
    constexpr int c = Set.column(F);
    if (read_column<kSongColumns[static_cast<int>(F)].type>(s, c, member)) return true;
    failed = c;
    return false;
  }
}

}  // namespace

std::string song_select(SongColumnSet set, std::string_view alias, std::initializer_list<SongColumnSql> instead) {
  const std::string_view table = alias.empty() ? std::string_view("tracks") : alias;
  std::string sql = "SELECT ";
  for (const SongColumn& column : kSongColumns) {
    if (!set.has(column.field)) continue;
    std::string_view expression = column.sql;
    for (const SongColumnSql& other : instead) {
      if (other.field == column.field) expression = other.sql;
    }
    if (sql.size() > 7) sql += ", ";
    for (std::size_t i = 0; i < expression.size(); ++i) {
      if (expression.substr(i, 3) == "@@.") {
        sql.append(table).append(".");
        i += 2;
      } else if (expression.substr(i, 2) == "@.") {
        if (!alias.empty()) sql.append(alias).append(".");
        i += 1;
      } else {
        sql += expression[i];
      }
    }
  }
  return sql;
}

template <SongColumnSet Set>
Result<SongRow> read_song_row(const Statement& s) {
  SongRow row;
  int failed = -1;
  const bool read =
      take<Set, SongField::id>(s, row.id, failed) && take<Set, SongField::local_path>(s, row.local_path, failed) &&
      take<Set, SongField::title>(s, row.title, failed) && take<Set, SongField::artist>(s, row.artist, failed) &&
      take<Set, SongField::album>(s, row.album, failed) && take<Set, SongField::genre>(s, row.genre, failed) &&
      take<Set, SongField::duration_seconds>(s, row.duration_seconds, failed) &&
      take<Set, SongField::track_number>(s, row.track_number, failed) &&
      take<Set, SongField::year>(s, row.year, failed) && take<Set, SongField::file_size>(s, row.file_size, failed) &&
      take<Set, SongField::is_favorite>(s, row.is_favorite, failed) &&
      take<Set, SongField::day_bucket>(s, row.day_bucket, failed) &&
      take<Set, SongField::folder_key>(s, row.folder_key, failed);
  if (!read) return column_error(failed);
  return row;
}

template Result<SongRow> read_song_row<kListColumns>(const Statement&);
template Result<SongRow> read_song_row<kSummaryColumns>(const Statement&);
template Result<SongRow> read_song_row<kRecentColumns>(const Statement&);

}  // namespace melvo::catalog
