#pragma once

#include "library/sqlite.h"

namespace melvo::catalog {

// Brings a structure the catalog's connection keeps across library changes
// (each track's folder, each link's place) up to date in a read
// transaction of its own, reading everything again when its log cannot
// tell: for the worker's idle time, so that a request only takes in the
// log. The state is read first, so that it belongs to the snapshot the
// rows come from.
template <typename Kept>
void keep_up_in_own_read(library::Database& db, Kept& kept) {
  auto transaction = library::Transaction::begin(db, "BEGIN DEFERRED");
  if (!transaction) return;
  auto version = db.query_int("PRAGMA data_version");
  if (version) kept.bring_up_to_date(db, *version, db.total_changes(), true);
  (void)transaction->commit();
}

}  // namespace melvo::catalog
