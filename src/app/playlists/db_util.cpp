#include "app/playlists/db_util.h"

#include <optional>

namespace melvo::playlists {

namespace {
Result<library::Statement> prepared(library::Database& db, std::string_view sql,
                                    std::initializer_list<SqlValue> values) {
  auto stmt = db.prepare(sql);
  if (!stmt) return stmt;
  int i = 1;
  for (const SqlValue& v : values) {
    if (const auto* n = std::get_if<std::int64_t>(&v))
      stmt->bind(i++, *n);
    else
      stmt->bind(i++, std::get<std::string_view>(v));
  }
  return stmt;
}
}  // namespace

Result<std::int64_t> execute(library::Database& db, std::string_view sql, std::initializer_list<SqlValue> values) {
  auto stmt = prepared(db, sql, values);
  if (!stmt) return stmt.status();
  if (Status s = stmt->run(); !s) return s;
  return db.changes();
}

Result<std::optional<std::int64_t>> query_optional_int(library::Database& db, std::string_view sql,
                                                       std::initializer_list<SqlValue> values) {
  auto stmt = prepared(db, sql, values);
  if (!stmt) return stmt.status();
  auto row = stmt->step();
  if (!row) return row.status();
  if (!*row || stmt->is_null(0)) return std::optional<std::int64_t>();
  return std::optional<std::int64_t>(stmt->column_int(0));
}

}  // namespace melvo::playlists
