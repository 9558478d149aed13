#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

#include "library/sqlite.h"

namespace melvo::library {

// The raw connection, for tests and benchmarks that hook into SQLite itself
// (statement traces, commit hooks, memory figures). The program has no way
// to it.
struct DatabaseTestAccess {
  static sqlite3* handle(const Database& db) { return db.db_; }
};

// The text of every statement the connection starts while the log lives,
// in order.
class StatementLog {
 public:
  explicit StatementLog(const Database& db) : db_(DatabaseTestAccess::handle(db)) {
    sqlite3_trace_v2(
        db_, SQLITE_TRACE_STMT,
        [](unsigned, void* log, void*, void* sql) {
          static_cast<std::vector<std::string>*>(log)->emplace_back(static_cast<const char*>(sql));
          return 0;
        },
        &statements_);
  }
  ~StatementLog() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
  StatementLog(const StatementLog&) = delete;
  StatementLog& operator=(const StatementLog&) = delete;

  const std::vector<std::string>& statements() const { return statements_; }

 private:
  sqlite3* db_;
  std::vector<std::string> statements_;
};

}  // namespace melvo::library
