#include "app/catalog/folder_links.h"

#include <algorithm>
#include <optional>

#include "app/catalog/kept_reads.h"

namespace melvo::catalog {
namespace {

// The kept folder of a source id among folders kept in id order.
template <typename Folders>
auto find_kept(Folders& folders, std::int64_t source_id) -> decltype(&folders.front().second) {
  const auto it = std::lower_bound(folders.begin(), folders.end(), source_id,
                                   [](const auto& kept, std::int64_t id) { return kept.first < id; });
  return it != folders.end() && it->first == source_id ? &it->second : nullptr;
}

}  // namespace

void FolderLinks::clear() {
  numbers_.clear();
  names_.clear();
  folders_.clear();
}

const FolderLinks::Folder* FolderLinks::folder(std::int64_t source_id) const { return find_kept(folders_, source_id); }

std::optional<FolderLinks::Tally> FolderLinks::matches(library::Database& db, const Folder& folder,
                                                       std::string_view search) const {
  auto ids = db.prepare("SELECT id FROM melvo_matching_ids(?1)");
  if (!ids) return std::nullopt;
  ids->bind(1, search);
  Tally tally;
  tally.by_number.assign(names_.size(), 0);
  const Status read = ids->for_each_row([&](const library::Statement& row) {
    const std::uint32_t number = folder.place(row.column_int(0));
    if (number == kDirect) {
      ++tally.direct;
    } else if (number < kApart) {
      ++tally.by_number[number];
    }
  });
  if (!read) return std::nullopt;
  return tally;
}

std::uint32_t FolderLinks::intern(std::string_view name) {
  if (const auto it = numbers_.find(name); it != numbers_.end()) return it->second;
  const auto number = static_cast<std::uint32_t>(names_.size());
  numbers_.emplace(std::string(name), number);
  names_.emplace_back(name);
  return number;
}

// The music folders with the library's count of each one's links, in id
// order.
Result<FolderLinks::Figures> FolderLinks::music_folders(library::Database& db) const {
  auto stmt = db.prepare(
      "SELECT s.id, COALESCE(ss.tracks, 0) FROM sources s LEFT JOIN summary_sources ss ON ss.source_id = s.id\n"
      "WHERE s.kind = 'local-folder' ORDER BY s.id");
  if (!stmt) return stmt.status();
  Figures folders;
  const Status read = stmt->for_each_row(
      [&](const library::Statement& row) { folders.emplace_back(row.column_int(0), row.column_int(1)); });
  if (!read) return read;
  return folders;
}

// A link's place at its music folder's top is what its locator names
// before the first slash, as the listing tallies it.
bool FolderLinks::place(std::int64_t source_id, std::int64_t id, std::string_view locator) {
  Folder* kept = find_kept(folders_, source_id);
  if (kept == nullptr) return true;
  if (id < 0 || id > kLargestKeptId) return false;
  Folder& folder = *kept;
  std::uint32_t number = kDirect;
  if (locator.find('\\') != std::string_view::npos) {
    number = kApart;
  } else if (const auto slash = locator.find('/'); slash != std::string_view::npos) {
    number = intern(locator.substr(0, slash));
  }
  const auto at = static_cast<std::size_t>(id);
  make_room(folder.place_of, at, kNone);
  if (folder.place_of[at] == kNone) ++folder.links;
  folder.place_of[at] = number;
  return true;
}

void FolderLinks::unplace(std::int64_t id) {
  for (auto& [source_id, folder] : folders_) {
    if (folder.place(id) == kNone) continue;
    folder.place_of[static_cast<std::size_t>(id)] = kNone;
    --folder.links;
  }
}

// One walk of the link table in row order, which is cheaper than its
// indexes here: the locator is read with the ids.
bool FolderLinks::read_every_row(library::Database& db) {
  if (!figures_) return false;
  for (const auto& [source_id, count] : *figures_) folders_.emplace_back(source_id, Folder{});
  const library::PageCacheFor cache(db, kWholeReadCacheKib);
  auto stmt = db.prepare("SELECT source_id, track_id, locator FROM source_tracks");
  if (!stmt) return false;
  bool placed = true;
  const Status read = stmt->for_each_row([&](const library::Statement& row) {
    placed = place(row.column_int(0), row.column_int(1), row.column_view(2)) && placed;
  });
  return read && placed;
}

// Takes in the log entries after the last one taken, each naming a track
// whose links may have changed: its links are read again.
bool FolderLinks::take_log(library::Database& db, std::int64_t after, std::int64_t newest) {
  figures_ = music_folders(db);
  const auto same_folders = [&] {
    return std::equal(figures_->begin(), figures_->end(), folders_.begin(), folders_.end(),
                      [](const auto& now, const auto& kept) { return now.first == kept.first; });
  };
  if (!figures_ || !same_folders()) return false;
  std::optional<library::Statement> links;
  return take_logged_changes(db, "SELECT seq, track_id FROM search_changes WHERE seq > ?1 ORDER BY seq", after, newest,
                             [&](const library::Statement& row) {
                               if (!links) {
                                 auto prepared =
                                     db.prepare("SELECT source_id, locator FROM source_tracks WHERE track_id = ?1");
                                 if (!prepared) return false;
                                 links = std::move(*prepared);
                               }
                               const std::int64_t id = row.column_int(1);
                               unplace(id);
                               links->reset();
                               links->bind(1, id);
                               bool whole = true;
                               const Status own = links->for_each_row([&](const library::Statement& link) {
                                 whole = place(link.column_int(0), id, link.column_view(1)) && whole;
                               });
                               return whole && own;
                             });
}

bool FolderLinks::agrees_when_taken_in(library::Database&) {
  return figures_ && std::equal(figures_->begin(), figures_->end(), folders_.begin(), folders_.end(),
                                [](const auto& now, const auto& kept) { return now.second == kept.second.links; });
}

bool FolderLinks::serves(library::Database& db, std::int64_t data_version, std::int64_t changes) {
  return may_serve(db, data_version, changes, [] { return true; });
}

}  // namespace melvo::catalog
