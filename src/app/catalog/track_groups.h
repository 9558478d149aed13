#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/catalog/kept.h"
#include "app/catalog/kept_reads.h"
#include "app/catalog/types.h"
#include "library/sqlite.h"

namespace melvo::catalog {

// Which album, artist and genre of the group sections each track is in, by
// track id, kept by the catalog's connection across library changes. A
// search's group sections then count their matching ids alone: testing
// every entry of the album index in the search's set cost more than the
// rest of the request. Brought up to date from the library's change log,
// which names every track added, removed, retagged (its genre too) or
// moved; read again from every track when the log cannot tell (pruned past
// it, or longer than that read). Served only while its groups agree with
// the library's own group figures: every group compared in the worker's
// idle time (and after a read of every track), the groups changed since
// and how many groups there are at each request.
class TrackGroups : public KeptFromLog {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  // Every group of a section ("Álbumes", "Artistas", "Géneros") holding a
  // track that matches the search, with how many do, in the section's
  // order, covers left empty: the rows the section's grouped query gives.
  // None when the groups cannot serve: not current, not in agreement with
  // the library's group figures (then forgotten), a group field that is
  // neither text nor null, or a search whose set cannot hand over its
  // matching ids; the caller then asks the tracks.
  std::optional<std::vector<CategoryRow>> matching_groups(library::Database& db, std::int64_t data_version,
                                                          std::int64_t changes, std::string_view category,
                                                          std::string_view search);

  // The number of tracks the groups know of.
  std::int64_t tracks() const { return tracks_; }

 private:
  struct Group {
    std::string name;
    std::optional<std::string> artist;  // an album's
  };
  // The groups of one section, numbered as they were first met.
  struct Section {
    NameNumbers numbers;
    std::vector<Group> groups;         // by number
    std::vector<std::int64_t> totals;  // by number
    // Every number in the section's order; sorted again once groups came.
    std::vector<std::uint32_t> order;
    std::int64_t tracks = 0;  // in one of the groups
    std::int64_t filled = 0;  // groups holding a track
    // Whether every group agreed with the library's figures, and which
    // groups changed since.
    bool agreed = false;
    std::vector<std::uint32_t> touched;

    std::uint32_t intern(std::string_view key, std::string_view name, std::optional<std::string_view> artist);
    // Adds n tracks (or takes them away) to a group.
    void add(std::uint32_t number, std::int64_t n);
    void clear();
  };
  // A track's group in each section (kNone: in none), whether it is one of
  // the library's, and whether one of its group fields is neither text nor
  // null.
  struct Placed {
    std::array<std::uint32_t, 3> group{kNone, kNone, kNone};
    bool known = false;
    bool odd = false;
  };

  void clear() override;
  bool read_every_row(library::Database& db) override;
  bool take_log(library::Database& db, std::int64_t after, std::int64_t newest) override;
  // With time to spare every group changed since the last comparison is
  // compared, so that a request compares only the groups changed since.
  bool agrees_with_time_to_spare(library::Database& db) override;
  // A group field that is neither text nor null serves no section.
  bool usable() const override { return odd_ == 0; }
  bool place_row(const library::Statement& row, std::int64_t id, bool present);
  bool agrees(library::Database& db, std::size_t section);
  const std::vector<std::uint32_t>& order_of(std::size_t section);

  std::array<Section, 3> sections_;  // albums, artists, genres
  std::vector<Placed> placed_;       // by track id
  std::int64_t tracks_ = 0;
  std::int64_t odd_ = 0;
  std::string key_;  // scratch for an album's key
};

}  // namespace melvo::catalog
