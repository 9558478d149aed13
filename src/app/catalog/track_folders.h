#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/catalog/kept.h"
#include "app/catalog/kept_reads.h"
#include "app/catalog/memo.h"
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
class TrackFolders : public KeptFromLog {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  // Each folder number's place in `all` (every folder of the grouped list
  // with the figures the library keeps), kNone for a number it does not
  // list. None when the folders may not serve: not current from the log,
  // or disagreeing with the figures (a folder holding another count of
  // tracks than they say, or a track in a folder they do not list).
  std::optional<std::vector<std::uint32_t>> places_in(library::Database& db, std::int64_t data_version,
                                                      std::int64_t changes, const std::vector<FolderStats>& all);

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
  void clear() override;
  bool read_every_row(library::Database& db) override;
  bool take_log(library::Database& db, std::int64_t after, std::int64_t newest) override;
  bool place(std::int64_t id, std::uint32_t number);
  std::uint32_t intern(std::string_view folder);

  NameNumbers numbers_;
  std::vector<std::int64_t> totals_;      // by folder number
  std::vector<std::uint32_t> folder_of_;  // by track id
  std::int64_t tracks_ = 0;
};

}  // namespace melvo::catalog
