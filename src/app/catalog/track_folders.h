#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/catalog/kept_reads.h"
#include "library/sqlite.h"

namespace melvo::catalog {

// Which folder of the grouped song list each track is in (its folder key),
// by track id, kept by the catalog's connection across library changes. A
// search's folder figures then come from its matching ids alone: reading
// each matching track's folder from its row read nearly every page of the
// track table, more than the connection's cache holds. Brought up to date
// from the library's change log, which names every track added, removed,
// moved or given another folder; read again from the folder index when the
// log cannot tell (pruned past it, or longer than that read).
class TrackFolders {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  // Makes the folders current for the library state the caller read
  // (PRAGMA data_version and the connection's change count, read inside
  // the same read transaction) from the change log, or with `read_all`
  // from every track when the log cannot tell. False when they cannot be
  // made current that way: never read yet, the log pruned past them or too
  // long, inside a write transaction (whose reads may be rolled back), or
  // a file without a change log; the caller then reads the tracks' rows.
  bool bring_up_to_date(library::Database& db, std::int64_t data_version, std::int64_t changes, bool read_all = false);
  // The same in a read transaction of its own, reading every track when
  // needed (about as long as the first search of a worker took): for the
  // worker's idle time, so that a request only takes in the log.
  void keep_up(library::Database& db);
  // Forgets everything: the next bring_up_to_date reads every track again.
  void forget();

  // The number of a folder key, kNone when none of the tracks is in it.
  std::uint32_t number_of(std::string_view folder) const;
  // The number of a track's folder, kNone for an id no track has.
  std::uint32_t folder_of(std::int64_t id) const {
    return id >= 0 && static_cast<std::uint64_t>(id) < folder_of_.size() ? folder_of_[static_cast<std::size_t>(id)]
                                                                         : kNone;
  }
  // How many tracks a folder number holds, and how many folder numbers
  // exist (some may hold no track any more).
  std::int64_t tracks_in(std::uint32_t number) const { return totals_[number]; }
  std::size_t numbers() const { return totals_.size(); }
  std::int64_t tracks() const { return tracks_; }

 private:
  bool read_every_track(library::Database& db, std::int64_t newest);
  bool take_log(library::Database& db, std::int64_t newest);
  bool place(std::int64_t id, std::uint32_t number);
  std::uint32_t intern(std::string_view folder);

  std::int64_t data_version_ = -1;
  std::int64_t changes_ = -1;
  // The newest log entry taken in; -1 when nothing is known.
  std::int64_t seq_ = -1;
  NameNumbers numbers_;
  std::vector<std::int64_t> totals_;      // by folder number
  std::vector<std::uint32_t> folder_of_;  // by track id
  std::int64_t tracks_ = 0;
};

}  // namespace melvo::catalog
