#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/catalog/kept_reads.h"
#include "library/sqlite.h"

namespace melvo::catalog {

// Where each link of a music folder lies at the folder's top (a subfolder
// by number, or directly in it), by track id, kept by the catalog's
// connection across library changes. The top of a music folder for a
// search then comes from the search's matching ids alone: looking up each
// matching track's link and reading its locator cost two seeks a track.
// Brought up to date from the library's change log, which names the track
// of every link added, removed or changed (and of every track added,
// removed or moved); read again from the links when the log cannot tell
// (pruned past it, or longer than that read) or the music folders changed.
class FolderLinks {
 public:
  // No link of the track in that music folder.
  static constexpr std::uint32_t kNone = UINT32_MAX;
  // A song directly in the music folder.
  static constexpr std::uint32_t kDirect = UINT32_MAX - 1;
  // A locator with a backslash, which the listing searches apart.
  static constexpr std::uint32_t kApart = UINT32_MAX - 2;

  // The links of one music folder.
  struct Folder {
    std::vector<std::uint32_t> place_of;  // by track id
    std::int64_t links = 0;
    std::uint32_t place(std::int64_t id) const {
      return id >= 0 && static_cast<std::uint64_t>(id) < place_of.size() ? place_of[static_cast<std::size_t>(id)]
                                                                         : kNone;
    }
  };

  // Makes the links current for the library state the caller read (PRAGMA
  // data_version and the connection's change count, inside the same read
  // transaction) from the change log, or with `read_all` from every link
  // when the log cannot tell, and checks every music folder's count of
  // links against the library's figures. False when they cannot be made
  // current or disagree: never read yet, the log pruned past them or too
  // long, music folders added or removed, inside a write transaction
  // (whose reads may be rolled back), or a file without a change log; the
  // caller then reads the links from the library.
  bool bring_up_to_date(library::Database& db, std::int64_t data_version, std::int64_t changes, bool read_all = false);
  // The same in a read transaction of its own, reading every link when
  // needed: for the worker's idle time, so that a request only takes in
  // the log.
  void keep_up(library::Database& db);
  void forget();

  // The links of a music folder by its source id; none when not kept.
  const Folder* folder(std::int64_t source_id) const;
  // How many of a search's matching tracks lie at each place of a music
  // folder's top: by subfolder number and directly in it; links with a
  // backslash are left out. None when the search's set cannot hand over
  // its matching ids.
  struct Tally {
    std::vector<std::int64_t> by_number;
    std::int64_t direct = 0;
  };
  std::optional<Tally> matches(library::Database& db, const Folder& folder, std::string_view search) const;
  // The name of a subfolder number.
  const std::string& name(std::uint32_t number) const { return names_[number]; }
  std::size_t names() const { return names_.size(); }

 private:
  Result<std::vector<std::pair<std::int64_t, std::int64_t>>> music_folders(library::Database& db) const;
  bool read_every_link(library::Database& db, std::int64_t newest);
  bool take_log(library::Database& db, std::int64_t newest);
  bool place(std::int64_t source_id, std::int64_t id, std::string_view locator);
  std::uint32_t intern(std::string_view name);
  void unplace(std::int64_t id);

  std::int64_t data_version_ = -1;
  std::int64_t changes_ = -1;
  // The newest log entry taken in; -1 when nothing is known.
  std::int64_t seq_ = -1;
  NameNumbers numbers_;
  std::vector<std::string> names_;
  // By source id, in id order.
  std::vector<std::pair<std::int64_t, Folder>> folders_;
};

}  // namespace melvo::catalog
