#include "app/catalog/kept.h"

namespace melvo::catalog {

void KeptFromLog::forget() {
  data_version_ = -1;
  changes_ = -1;
  seq_ = -1;
  clear();
}

bool KeptFromLog::take_in(library::Database& db, bool read_all) {
  auto newest = db.query_int("SELECT COALESCE(max(seq), 0) FROM search_changes");
  if (!newest) return false;
  bool taken = take_log(db, seq_, *newest) && agrees_when_taken_in(db);
  if (!taken && read_all) {
    forget();
    taken = read_every_row(db) && agrees_when_taken_in(db);
  }
  if (taken) seq_ = *newest;
  return taken;
}

bool KeptFromLog::bring_up_to_date(library::Database& db, std::int64_t data_version, std::int64_t changes,
                                   bool read_all) {
  // Numbers of log entries written here may be given again after a
  // rollback: nothing read inside a write transaction is kept.
  if (db.in_write_transaction()) return false;
  if (seq_ < 0 || data_version != data_version_ || changes != changes_) {
    if (seq_ < 0 && !read_all) return false;
    if (!take_in(db, read_all)) {
      forget();
      return false;
    }
    data_version_ = data_version;
    changes_ = changes;
  }
  if (read_all && !agrees_with_time_to_spare(db)) {
    forget();
    return false;
  }
  return true;
}

void KeptFromLog::keep_up(library::Database& db) {
  auto transaction = library::Transaction::begin(db, "BEGIN DEFERRED");
  if (!transaction) return;
  auto version = db.query_int("PRAGMA data_version");
  if (version) bring_up_to_date(db, *version, db.total_changes(), true);
  (void)transaction->commit();
}

}  // namespace melvo::catalog
