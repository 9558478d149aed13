#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/catalog/kept.h"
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
class FolderLinks : public KeptFromLog {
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

  // Whether the links may serve a request of the library state the
  // caller read: current from the change log, each music folder's count of
  // links checked against the library's figures as they were taken in.
  bool serves(library::Database& db, std::int64_t data_version, std::int64_t changes);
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
  using Figures = std::vector<std::pair<std::int64_t, std::int64_t>>;
  Result<Figures> music_folders(library::Database& db) const;
  void clear() override;
  // The log tells only while the music folders stay the same.
  bool take_log(library::Database& db, std::int64_t after, std::int64_t newest) override;
  bool read_every_row(library::Database& db) override;
  // Every music folder holds as many links as the library's figures say.
  bool agrees_when_taken_in(library::Database& db) override;
  bool place(std::int64_t source_id, std::int64_t id, std::string_view locator);
  std::uint32_t intern(std::string_view name);
  void unplace(std::int64_t id);

  // The music folders with their count of links, as last read.
  Result<Figures> figures_ = Figures{};
  NameNumbers numbers_;
  std::vector<std::string> names_;
  // By source id, in id order.
  std::vector<std::pair<std::int64_t, Folder>> folders_;
};

}  // namespace melvo::catalog
