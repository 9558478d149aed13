#pragma once

#include <cstdint>

#include "library/sqlite.h"

namespace melvo::catalog {

// A structure the catalog's connection keeps by track id across library
// changes (each track's folder, each track's groups, each music folder
// link's place), so that a search reads its matching ids alone. Each one
// is brought up to date from the library's change log, which names every
// track written since; read again from the library when the log cannot
// tell (never read, pruned past it, longer than that read); kept up to
// date while the worker is idle, so that a request only takes in the log;
// checked against the figures the library keeps; and serves a request
// only while it agrees with them.
class KeptFromLog {
 public:
  virtual ~KeptFromLog() = default;

  // Makes the structure current for the library state the caller read
  // (PRAGMA data_version and the connection's change count, read inside
  // the same read transaction) from the change log, or with `read_all`
  // from the library when the log cannot tell. False when it cannot be
  // made current that way: never read yet, the log pruned past it or too
  // long, inside a write transaction (whose reads may be rolled back), a
  // file without a change log, or what it read disagreeing with the
  // library's figures; the caller then reads the library's rows.
  bool bring_up_to_date(library::Database& db, std::int64_t data_version, std::int64_t changes, bool read_all = false);
  // The same with `read_all` in a read transaction of its own, its state
  // read first so that it belongs to the snapshot the rows come from: for
  // the worker's idle time.
  void keep_up(library::Database& db);
  // Forgets everything: the next bring_up_to_date reads it all again.
  void forget();

 protected:
  KeptFromLog() = default;
  KeptFromLog(const KeptFromLog&) = default;
  KeptFromLog& operator=(const KeptFromLog&) = default;

  // Whether it may serve a request of this library state: current from
  // the log alone (a request never reads everything), usable as read,
  // and agreeing with the library's figures by `agrees`; forgotten when
  // it disagrees, so that the idle time reads it all again.
  template <typename Agrees>
  bool may_serve(library::Database& db, std::int64_t data_version, std::int64_t changes, Agrees agrees) {
    if (!bring_up_to_date(db, data_version, changes) || !usable()) return false;
    if (agrees()) return true;
    forget();
    return false;
  }

 private:
  // Empties what is kept.
  virtual void clear() = 0;
  // Reads everything from the library.
  virtual bool read_every_row(library::Database& db) = 0;
  // Takes in the log entries after `after` up to `newest` (see
  // take_logged_changes).
  virtual bool take_log(library::Database& db, std::int64_t after, std::int64_t newest) = 0;
  // Whether what was just taken in or read agrees with the library's
  // figures; what disagrees is read again with `read_all`.
  virtual bool agrees_when_taken_in(library::Database&) { return true; }
  // The comparison with the figures made with time to spare (`read_all`),
  // current or not.
  virtual bool agrees_with_time_to_spare(library::Database&) { return true; }
  // Whether it can serve at all, as read.
  virtual bool usable() const { return true; }

  bool take_in(library::Database& db, bool read_all);

  std::int64_t data_version_ = -1;
  std::int64_t changes_ = -1;
  // The newest log entry taken in; -1 when nothing is known.
  std::int64_t seq_ = -1;
};

}  // namespace melvo::catalog
