#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/catalog/types.h"
#include "library/sqlite.h"
#include "util/status.h"

// The row readers and counts the catalog's query files share.
namespace melvo::catalog {

using library::Database;
using library::Statement;

Status column_error(int column);
bool is_text_or_null(const Statement& s, int c);
bool is_int_or_null(const Statement& s, int c);

Result<std::int64_t> single_count(Statement& stmt);
// One count whose only parameter is the search text.
Result<std::int64_t> count_with_search(Database& db, const std::string& sql, std::string_view search);
// A count without parameters.
Result<std::int64_t> plain_count(Database& db, const char* sql);

template <typename Reader>
Result<std::vector<SongRow>> read_all(Statement& stmt, Reader reader) {
  std::vector<SongRow> rows;
  for (;;) {
    auto more = stmt.step();
    if (!more) return more.status();
    if (!*more) return rows;
    auto row = reader(stmt);
    if (!row) return row.status();
    rows.push_back(std::move(*row));
  }
}

}  // namespace melvo::catalog
