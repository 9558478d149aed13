#pragma once

#include "library/sqlite.h"

struct sqlite3;

namespace melvo::library {

// The raw connection, for tests and benchmarks that hook into SQLite itself
// (statement traces, commit hooks, memory figures). The program has no way
// to it.
struct DatabaseTestAccess {
  static sqlite3* handle(const Database& db) { return db.db_; }
};

}  // namespace melvo::library
