#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "library/sqlite.h"

namespace melvo::catalog {

// A walk of every track or link reads through a small page cache: through
// the connection's usual one it would leave about 16 MiB of table pages
// resident that no page request reads again.
inline constexpr std::int64_t kWholeReadCacheKib = 1024;

// Track ids are kept in tables indexed by id, as the search's sets are:
// a library whose ids grew past this is read from its rows instead.
inline constexpr std::int64_t kLargestKeptId = std::int64_t{1} << 24;

// Makes room for index `at` in a table indexed by track id, new slots
// `none`; it grows by half at least, so that ids met in order cost few
// copies.
template <typename T>
void make_room(std::vector<T>& table, std::size_t at, const T& none) {
  if (at >= table.size()) table.resize(std::max(at + 1, table.size() + table.size() / 2), none);
}

// Names (folders, groups) numbered as they were first met, looked up by
// view without a copy.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using NameNumbers = std::unordered_map<std::string, std::uint32_t, NameHash, std::equal_to<>>;

// Past this many logged changes, reading a kept structure again costs less
// than looking each changed track up.
inline constexpr std::int64_t kMostLoggedChanges = 4096;

// Hands `take` each change log entry after `after` up to `newest` in order,
// as the rows of `sql` (the entries after ?1 in order, each one's number
// first). False when the log cannot tell every change since: nothing
// taken in yet (`after` below 0), entries pruned (the numbers follow one
// another), too many, a failed read, or `take` refusing a row.
template <typename Take>
bool take_logged_changes(library::Database& db, std::string_view sql, std::int64_t after, std::int64_t newest,
                         Take take) {
  if (after < 0 || newest < after || newest - after > kMostLoggedChanges) return false;
  if (newest == after) return true;
  auto stmt = db.prepare(sql);
  if (!stmt) return false;
  stmt->bind(1, after);
  std::int64_t expected = after + 1;
  bool whole = true;
  const Status read = stmt->for_each_row([&](const library::Statement& row) {
    whole = whole && row.column_int(0) == expected++;
    if (whole) whole = take(row);
  });
  return read && whole && expected == newest + 1;
}

}  // namespace melvo::catalog
