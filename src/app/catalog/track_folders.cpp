#include "app/catalog/track_folders.h"

#include <algorithm>

#include "app/catalog/kept_reads.h"

namespace melvo::catalog {

void TrackFolders::clear() {
  numbers_.clear();
  totals_.clear();
  folder_of_.clear();
  tracks_ = 0;
}

std::uint32_t TrackFolders::number_of(std::string_view folder) const {
  const auto it = numbers_.find(folder);
  return it == numbers_.end() ? kNone : it->second;
}

std::uint32_t TrackFolders::intern(std::string_view folder) {
  if (const auto it = numbers_.find(folder); it != numbers_.end()) return it->second;
  const auto number = static_cast<std::uint32_t>(totals_.size());
  numbers_.emplace(std::string(folder), number);
  totals_.push_back(0);
  return number;
}

bool TrackFolders::place(std::int64_t id, std::uint32_t number) {
  if (id < 0 || id > kLargestKeptId) return false;
  const auto at = static_cast<std::size_t>(id);
  if (at >= folder_of_.size() && number == kNone) return true;
  make_room(folder_of_, at, kNone);
  const std::uint32_t was = folder_of_[at];
  if (was != kNone) {
    --totals_[was];
    --tracks_;
  }
  if (number != kNone) {
    ++totals_[number];
    ++tracks_;
  }
  folder_of_[at] = number;
  return true;
}

// One walk of the folder key's index (key and id, no track row), where
// each folder's tracks follow one another; a track without a folder is its
// own folder, keyed by its path.
bool TrackFolders::read_every_row(library::Database& db) {
  const library::PageCacheFor cache(db, kWholeReadCacheKib);
  auto stmt = db.prepare("SELECT COALESCE(folder_path, local_path), id FROM tracks ORDER BY 1");
  if (!stmt) return false;
  std::string previous;
  std::uint32_t number = kNone;
  bool placed = true;
  const Status read = stmt->for_each_row([&](const library::Statement& row) {
    const std::string_view folder = row.column_view(0);
    if (number == kNone || folder != previous) {
      number = intern(folder);
      previous.assign(folder);
    }
    placed = place(row.column_int(1), number) && placed;
  });
  return read && placed;
}

// Takes in the log entries after the last one taken, each naming a track
// whose folder may have changed (or that came or went).
bool TrackFolders::take_log(library::Database& db, std::int64_t after, std::int64_t newest) {
  return take_logged_changes(
      db,
      "SELECT c.seq, c.track_id, t.id IS NOT NULL, COALESCE(t.folder_path, t.local_path)\n"
      "FROM search_changes c LEFT JOIN tracks t ON t.id = c.track_id WHERE c.seq > ?1 ORDER BY c.seq",
      after, newest, [&](const library::Statement& row) {
        return place(row.column_int(1), row.column_int(2) != 0 ? intern(row.column_view(3)) : kNone);
      });
}

std::optional<std::vector<std::uint32_t>> TrackFolders::places_in(library::Database& db, std::int64_t data_version,
                                                                  std::int64_t changes,
                                                                  const std::vector<FolderStats>& all) {
  std::vector<std::uint32_t> place_of;
  const bool serves = may_serve(db, data_version, changes, [&] {
    place_of.assign(numbers(), kNone);
    std::int64_t listed = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
      const std::uint32_t number = number_of(all[i].folder);
      if (number == kNone || tracks_in(number) != all[i].count) return false;
      place_of[number] = static_cast<std::uint32_t>(i);
      listed += all[i].count;
    }
    return listed == tracks();
  });
  if (!serves) return std::nullopt;
  return place_of;
}

}  // namespace melvo::catalog
