#include "library/compaction.h"

namespace melvo::library {

std::int64_t library_track_count(Database& db) {
  if (auto kept = db.query_int("SELECT tracks FROM summary_library WHERE id = 1")) return *kept;
  auto counted = db.query_int("SELECT COUNT(*) FROM tracks");
  return counted ? *counted : 0;
}

Result<bool> compact_if_grown(Database& db, std::int64_t tracks_before) {
  const std::int64_t now = library_track_count(db);
  const std::int64_t added = now - tracks_before;
  if (added < kCompactionLeastNewTracks || added * 2 < now || now > kCompactionMostTracks) return false;
  if (Status s = db.exec("VACUUM"); !s) return s;
  // The rewrite went through the log, which would otherwise keep the size
  // of the whole file on disk while the library is open; a reader that
  // holds it back leaves it for a later checkpoint.
  (void)db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
  return true;
}

}  // namespace melvo::library
