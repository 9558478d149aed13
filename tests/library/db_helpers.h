#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/sqlite.h"

namespace melvo::test {

// A plain connection for building fixtures and looking at files, without
// the library's pragmas, function or schema step.
inline library::Database raw_db(const std::filesystem::path& path,
                                library::OpenMode mode = library::OpenMode::ReadWriteCreate) {
  auto db = library::Database::open(path.native(), mode);
  EXPECT_TRUE(db) << db.message();
  return db ? std::move(*db) : library::Database();
}

inline void exec_ok(library::Database& db, const std::string& sql) {
  const Status s = db.exec(sql);
  ASSERT_TRUE(s) << s.message() << "\n" << sql;
}

inline std::int64_t int_of(library::Database& db, const std::string& sql) {
  auto v = db.query_int(sql);
  EXPECT_TRUE(v) << v.message() << "\n" << sql;
  return v ? *v : -999;
}

// Every row of a query, each row's columns joined by "|" (NULL as "∅").
inline std::vector<std::string> rows_of(library::Database& db, const std::string& sql) {
  std::vector<std::string> rows;
  auto stmt = db.prepare(sql);
  EXPECT_TRUE(stmt) << stmt.message() << "\n" << sql;
  if (!stmt) return rows;
  const int columns = stmt->column_count();
  const Status read = stmt->for_each_row([&](const library::Statement& row) {
    std::string line;
    for (int c = 0; c < columns; ++c) {
      if (c > 0) line += "|";
      line += row.is_null(c) ? "∅" : row.column_text(c);
    }
    rows.push_back(line);
  });
  EXPECT_TRUE(read) << read.message();
  return rows;
}

// The schema text and every row of every table: what "unchanged" means.
inline std::vector<std::string> snapshot(const std::filesystem::path& path) {
  auto db = raw_db(path, library::OpenMode::ReadOnly);
  std::vector<std::string> all = rows_of(db, "PRAGMA user_version");
  for (const std::string& entry : rows_of(db, "SELECT type, name, sql FROM sqlite_master ORDER BY name")) {
    all.push_back(entry);
  }
  for (const std::string& table : rows_of(db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name")) {
    std::vector<std::string> rows = rows_of(db, "SELECT * FROM \"" + table + "\"");
    std::sort(rows.begin(), rows.end());
    for (const std::string& row : rows) all.push_back(table + ": " + row);
  }
  return all;
}

}  // namespace melvo::test
