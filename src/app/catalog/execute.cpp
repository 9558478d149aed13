#include "app/catalog/execute.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include <QString>
#include "app/catalog/folder_links.h"
#include "app/catalog/memo.h"
#include "app/catalog/queries.h"
#include "app/catalog/track_folders.h"
#include "app/catalog/track_groups.h"

#include "library/search.h"

namespace melvo::catalog {
namespace {

using library::Database;

// The filter kind whose groups a group section lists; none for the others.
std::optional<std::string> group_kind(ViewKey::Key section) {
  switch (section) {
    case ViewKey::Albums:
      return std::string(kAlbums);
    case ViewKey::Artists:
      return std::string(kArtists);
    case ViewKey::Genres:
      return std::string(kGenres);
    default:
      return std::nullopt;
  }
}

// One block of context before the block that holds position p.
std::uint64_t block_before(std::uint64_t p) {
  const auto block = static_cast<std::uint64_t>(kBlockRows);
  return p < block ? 0 : (p / block - 1) * block;
}

std::uint64_t clamp_to_last_block(std::uint64_t offset, std::uint64_t total) {
  const auto block = static_cast<std::uint64_t>(kBlockRows);
  if (total == 0) return 0;
  return std::min(offset, ((total - 1) / block) * block);
}

std::int64_t as_i64(std::uint64_t v) { return static_cast<std::int64_t>(std::min<std::uint64_t>(v, INT64_MAX)); }

void append_songs(CatalogPage& page, std::vector<SongRow>& songs) {
  for (auto& s : songs) page.rows.emplace_back(std::move(s));
}

bool is_regular(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The last component of a folder key when it is text, else the whole key.
std::string folder_name(const std::string& key) {
  const auto slash = key.rfind('/');
  std::string name = slash == std::string::npos ? key : key.substr(slash + 1);
  if (name.empty() || !library::valid_utf8(name)) return key;
  return name;
}

// Gives each folder its end: after its matching songs and those of every
// folder before it.
void place_folders(std::vector<FolderStats>& folders) {
  std::int64_t end = 0;
  for (FolderStats& f : folders) {
    end += f.matches;
    f.end = end;
  }
}

// Every folder of the grouped list, in its order, with the figures the
// library keeps up to date: a short read of one table instead of grouping
// every track after each change. The table is read in its own key order
// and sorted here, as following the order's index looked every folder up
// in the table again. Fails when the file holds no such figures.
Result<std::vector<FolderStats>> kept_folder_stats(Database& db) {
  auto stmt = db.prepare("SELECT folder, first_id, songs, seconds FROM summary_folders");
  if (!stmt) return stmt.status();
  std::vector<FolderStats> folders;
  for (;;) {
    auto more = stmt->step();
    if (!more) return more.status();
    if (!*more) break;
    folders.push_back(
        {stmt->column_text(0), stmt->column_int(1), stmt->column_int(2), stmt->column_int(3), stmt->column_int(2), 0});
  }
  // The list's order, SQLite's NOCASE then bytewise; the key order is the
  // bytewise one, which it often already is.
  const auto before = [](const FolderStats& a, const FolderStats& b) {
    const int nocase = compare_nocase(a.folder, b.folder);
    return nocase != 0 ? nocase < 0 : a.folder < b.folder;
  };
  if (!std::is_sorted(folders.begin(), folders.end(), before)) std::sort(folders.begin(), folders.end(), before);
  return folders;
}

// The place of each folder of a list by its key: open addressing over the
// places, as a map node per folder cost more than all the look-ups.
class FolderPlaces {
 public:
  explicit FolderPlaces(const std::vector<FolderStats>& all) : all_(all) {
    std::size_t size = 16;
    while (size < all.size() * 2) size *= 2;
    slots_.assign(size, 0);
    mask_ = size - 1;
    for (std::size_t i = 0; i < all.size(); ++i) {
      std::size_t slot = std::hash<std::string_view>{}(all[i].folder) & mask_;
      while (slots_[slot] != 0) slot = (slot + 1) & mask_;
      slots_[slot] = i + 1;
    }
  }

  std::optional<std::size_t> find(std::string_view folder) {
    // The tracks come in id order, and a folder's tracks mostly follow
    // one another.
    if (last_ && all_[*last_].folder == folder) return last_;
    for (std::size_t slot = std::hash<std::string_view>{}(folder)&mask_; slots_[slot] != 0; slot = (slot + 1) & mask_) {
      if (all_[slots_[slot] - 1].folder == folder) return last_ = slots_[slot] - 1;
    }
    return std::nullopt;
  }

 private:
  const std::vector<FolderStats>& all_;
  std::vector<std::size_t> slots_;  // a place + 1; 0 is free
  std::size_t mask_ = 0;
  std::optional<std::size_t> last_;
};

// How many tracks of each folder of `all` (every folder, with the figures
// the library keeps) match a search, by place in `all`, from the search's
// matching ids and each track's kept folder: no track row is read. None
// when the kept folders may not serve, or the set cannot hand its ids over.
std::optional<std::vector<std::int64_t>> kept_folder_matches(Database& db, FolderGroupCache& cache,
                                                             const CatalogMemo& memo, const std::string& search,
                                                             const std::vector<FolderStats>& all) {
  if (!cache.track_folders) cache.track_folders = std::make_shared<TrackFolders>();
  TrackFolders& kept = *cache.track_folders;
  constexpr std::uint32_t kNone = TrackFolders::kNone;
  const auto place_of = kept.places_in(db, memo.data_version, memo.changes, all);
  if (!place_of) return std::nullopt;
  auto ids = db.prepare("SELECT id FROM melvo_matching_ids(?1)");
  if (!ids) return std::nullopt;
  ids->bind(1, search);
  std::vector<std::int64_t> matches(all.size(), 0);
  bool placed = true;
  const Status read = ids->for_each_row([&](const library::Statement& row) {
    const std::uint32_t number = kept.folder_of(row.column_int(0));
    const std::uint32_t place = number == kNone ? kNone : (*place_of)[number];
    if (place == kNone) {
      placed = false;
    } else {
      ++matches[place];
    }
  });
  if (!read || !placed) return std::nullopt;
  return matches;
}

// How many tracks of each folder of `all` match a search, by place in
// `all`: from each track's kept folder, else the matching tracks alone,
// looked up in id order, or when the search's set cannot hand them over,
// a walk of the folder index (key and row id, no track row), each id
// tested in the set. Tracks without a folder are their own folder, keyed
// by their path.
Result<std::vector<std::int64_t>> folder_matches(Database& db, FolderGroupCache& cache, const CatalogMemo& memo,
                                                 const std::string& search, const std::vector<FolderStats>& all) {
  if (auto kept = kept_folder_matches(db, cache, memo, search, all)) return std::move(*kept);
  FolderPlaces places(all);
  std::vector<std::int64_t> matches(all.size(), 0);
  const auto count = [&](std::string_view folder, std::int64_t n) {
    // The figures and the tracks come from one snapshot: every track's
    // folder is among them.
    if (const auto place = places.find(folder)) matches[*place] += n;
  };
  if (auto matching = db.prepare(std::string("SELECT COALESCE(folder_path, local_path)") + kMatchingTracks)) {
    matching->bind(1, search);
    const Status read = matching->for_each_row([&](const library::Statement& row) { count(row.column_view(0), 1); });
    if (read) return matches;
    std::fill(matches.begin(), matches.end(), 0);
  }
  // Counted here as the folders pass: a GROUP BY would read each folder's
  // key off its first track row, not off the index.
  auto stmt =
      db.prepare("SELECT COALESCE(folder_path, local_path) FROM tracks WHERE melvo_in_matches(?1, id) ORDER BY 1");
  if (!stmt) return stmt.status();
  stmt->bind(1, search);
  std::string folder;
  std::int64_t run = 0;
  for (;;) {
    auto more = stmt->step();
    if (!more) return more.status();
    if (!*more) break;
    if (run > 0 && stmt->column_view(0) != folder) {
      count(folder, run);
      run = 0;
    }
    if (run++ == 0) folder.assign(stmt->column_view(0));
  }
  if (run > 0) count(folder, run);
  return matches;
}

// The folders of the grouped list with their figures for one search, read
// once per library state and search.
Result<const FolderList*> folder_stats(Database& db, FolderGroupCache& cache, CatalogMemo& memo,
                                       const std::string& search) {
  if (auto it = memo.folders.find(search); it != memo.folders.end()) return &it->second;
  // Each search typed keeps one list of every folder: keep only a few.
  const auto keep = [&](std::vector<FolderStats> folders, bool kept) {
    place_folders(folders);
    if (memo.folders.size() >= 4) memo.folders.clear();
    return &memo.folders.emplace(search, FolderList{kept, std::move(folders)}).first->second;
  };
  if (search.empty()) {
    if (auto kept = kept_folder_stats(db)) return keep(std::move(*kept), true);
  } else if (auto all = folder_stats(db, cache, memo, ""); all && (*all)->kept) {
    // Only how many tracks of each folder match depends on the search.
    const std::vector<FolderStats>& every = (*all)->folders;
    auto matches = folder_matches(db, cache, memo, search, every);
    if (!matches) return matches.status();
    std::vector<FolderStats> folders;
    for (std::size_t i = 0; i < every.size(); ++i) {
      if ((*matches)[i] == 0) continue;
      folders.push_back(every[i]);
      folders.back().matches = (*matches)[i];
    }
    return keep(std::move(folders), true);
  }
  auto stmt =
      db.prepare(std::string("SELECT folder, MIN(id), COUNT(*), COALESCE(SUM(duration_seconds), 0), SUM(matches)\n"
                             "FROM (\n"
                             "   SELECT COALESCE(folder_path, local_path) AS folder, id, duration_seconds,\n"
                             "       ") +
                 search_condition(search) +
                 " AS matches\n"
                 "   FROM tracks\n"
                 ")\n"
                 "GROUP BY folder COLLATE BINARY\n"
                 "HAVING SUM(matches) > 0\n"
                 "ORDER BY folder COLLATE NOCASE, folder COLLATE BINARY");
  if (!stmt) return stmt.status();
  stmt->bind(1, search);
  std::vector<FolderStats> folders;
  for (;;) {
    auto more = stmt->step();
    if (!more) return more.status();
    if (!*more) break;
    folders.push_back(
        {stmt->column_text(0), stmt->column_int(1), stmt->column_int(2), stmt->column_int(3), stmt->column_int(4), 0});
  }
  return keep(std::move(folders), false);
}

// The headers of the folders a page shows. A label is read when a page
// first shows its folder (once per library state): from the figures the
// library keeps, or else from the links of the folder's first track.
class FolderHeaders {
 public:
  FolderHeaders(Database& db, CatalogMemo& memo, const FolderList& list) : db_(db), memo_(memo), list_(list) {}

  FolderGroupRow header(const FolderStats& f) { return {f.folder, label(f), f.count, f.seconds, f.end}; }

 private:
  const std::string& label(const FolderStats& f) {
    auto known = memo_.folder_labels.find(f.folder);
    if (known != memo_.folder_labels.end()) return known->second;
    const std::string name = folder_name(f.folder);
    Result<std::string> read = list_.kept ? kept_label(f.folder, name) : link_label(f.first_id, name);
    return memo_.folder_labels.emplace(f.folder, read ? std::move(*read) : name).first->second;
  }

  Result<std::string> kept_label(const std::string& folder, const std::string& name) {
    if (!kept_) {
      kept_ = db_.prepare("SELECT label_name, label_locator FROM summary_folders WHERE folder = ?1");
      if (!*kept_) return kept_->status();
    } else if (!*kept_) {
      return kept_->status();
    } else {
      (*kept_)->reset();
    }
    library::Statement& stmt = **kept_;
    stmt.bind(1, folder);
    auto row = stmt.step();
    if (!row) return row.status();
    const auto label_name = *row ? stmt.column_optional_text(0) : std::nullopt;
    const auto locator = *row ? stmt.column_optional_text(1) : std::nullopt;
    return label_name && locator ? folder_tree::label_of_link(*label_name, *locator) : name;
  }

  Result<std::string> link_label(std::int64_t first_id, const std::string& name) {
    if (!links_) links_ = folder_tree::prepare_folder_label(db_);
    if (!*links_) return links_->status();
    return folder_tree::folder_label(**links_, first_id, name);
  }

  Database& db_;
  CatalogMemo& memo_;
  const FolderList& list_;
  std::optional<Result<library::Statement>> kept_;
  std::optional<Result<library::Statement>> links_;
};

// The virtual-scroll song list: the songs of a 120-row window of the
// visible (not collapsed) songs, then the headers of the folders that
// window shows, with where every folder of the list lies. Handing over
// each header of a large library made every page cost in proportion to it.
Status folder_grouped_page(Database& db, const CatalogRequest& request, std::optional<std::uint64_t> revealed,
                           FolderGroupCache& cache, CatalogMemo& memo, CatalogPage& page) {
  auto list = folder_stats(db, cache, memo, request.search);
  if (!list) return list.status();
  const std::vector<FolderStats>& folders = (*list)->folders;
  const std::unordered_set<std::string> collapsed(request.collapsed_folders.begin(), request.collapsed_folders.end());
  struct Segment {
    const FolderStats* folder;
    std::uint64_t flat_start;
    std::uint64_t visible_start;
    std::uint64_t count;  // visible songs: none while folded
  };
  std::vector<Segment> segments;
  segments.reserve(folders.size());
  FolderGroupLayout layout;
  layout.ends.reserve(folders.size());
  layout.folded.reserve(folders.size());
  std::uint64_t flat = 0;
  std::uint64_t visible = 0;
  std::optional<std::uint64_t> revealed_visible;
  for (const FolderStats& f : folders) {
    const auto end = static_cast<std::uint64_t>(std::max<std::int64_t>(f.end, 0));
    const bool holds_reveal = revealed && *revealed >= flat && *revealed < end;
    const bool folded = !holds_reveal && !collapsed.empty() && collapsed.contains(f.folder);
    const std::uint64_t count = folded || end <= flat ? 0 : end - flat;
    segments.push_back({&f, flat, visible, count});
    layout.ends.push_back(end);
    layout.folded.push_back(folded);
    if (holds_reveal) revealed_visible = visible + (*revealed - flat);
    visible += count;
    flat = std::max(flat, end);
  }
  std::uint64_t offset = revealed_visible ? block_before(*revealed_visible) : request.offset;
  offset = clamp_to_last_block(offset, visible);
  const std::uint64_t window_end = offset + static_cast<std::uint64_t>(kPageRows);
  std::vector<FolderSlice> slices;
  std::vector<std::uint64_t> flat_firsts;
  for (const auto& seg : segments) {
    const std::uint64_t lo = std::max(offset, seg.visible_start);
    const std::uint64_t hi = std::min(seg.visible_start + seg.count, window_end);
    if (hi <= lo) continue;
    slices.push_back({seg.folder->folder, as_i64(lo - seg.visible_start), as_i64(hi - lo)});
    flat_firsts.push_back(seg.flat_start + (lo - seg.visible_start));
  }
  auto songs = query_folder_slices(db, request.search, request.sort, slices);
  if (!songs) return songs.status();
  page.rows.reserve(static_cast<std::size_t>(kPageRows));
  for (std::size_t s = 0; s < songs->size(); ++s) {
    for (std::size_t i = 0; i < (*songs)[s].size(); ++i) page.row_positions.push_back(flat_firsts[s] + i);
    append_songs(page, (*songs)[s]);
  }
  // The headers among the window's rows: the folder its first song is in,
  // every folder starting inside it, and those right after its last song
  // (where the list's folded folders also stand when its songs end there).
  FolderHeaders headers(db, memo, **list);
  for (const auto& seg : segments) {
    if (seg.visible_start > window_end) break;
    if (seg.visible_start >= offset || seg.visible_start + seg.count > offset) {
      page.rows.emplace_back(headers.header(*seg.folder));
    }
  }
  page.folder_groups = std::move(layout);
  page.offset = offset;
  return Status::ok();
}

// A page of the folder-ordered song list. The folder figures place the
// window on the folders it covers, and each of those is read on its own
// (through the folder index) in the request's order: the same rows as
// one query in the folder-grouped order, without sorting the library.
Result<std::vector<SongRow>> folder_ordered_songs(Database& db, FolderGroupCache& cache, CatalogMemo& memo,
                                                  const CatalogRequest& request, std::int64_t offset) {
  auto list = folder_stats(db, cache, memo, request.search);
  if (!list) {
    return query_all_songs_page(db, offset, kPageRows, request.search, "folder:" + request.sort, std::nullopt);
  }
  std::vector<FolderSlice> slices;
  const std::int64_t window_end = offset + kPageRows;
  std::int64_t start = 0;
  for (const FolderStats& f : (*list)->folders) {
    const std::int64_t end = start + std::max<std::int64_t>(f.matches, 0);
    const std::int64_t lo = std::max(offset, start);
    const std::int64_t hi = std::min(end, window_end);
    if (hi > lo) slices.push_back({f.folder, lo - start, hi - lo});
    if (end >= window_end) break;
    start = end;
  }
  auto parts = query_folder_slices(db, request.search, request.sort, slices);
  if (!parts) return parts.status();
  std::vector<SongRow> songs;
  for (auto& part : *parts) {
    for (auto& song : part) songs.push_back(std::move(song));
  }
  return songs;
}

// The paged folder-ordered list: a header before each change of folder,
// the one the virtual-scroll list gives that folder, so that a folder
// reads the same whatever the sort and the page (its label comes from its
// first track, not the first one shown) and folders that differ only in
// case keep ends of their own. Only the page's own folders get a header
// made, not every folder of the list.
void insert_folder_headers(Database& db, const CatalogRequest& request, std::uint64_t offset, FolderGroupCache& cache,
                           CatalogMemo& memo, std::vector<SongRow>& songs, CatalogPage& page) {
  auto list = folder_stats(db, cache, memo, request.search);
  const auto in_order = [](const FolderStats& f, const std::string& key) {
    const int nocase = compare_nocase(f.folder, key);
    return nocase != 0 ? nocase < 0 : f.folder < key;
  };
  std::optional<FolderHeaders> headers;
  if (list) headers.emplace(db, memo, **list);
  std::optional<std::string> previous;
  for (auto& song : songs) {
    if (!previous || *previous != song.folder_key) {
      const FolderStats* found = nullptr;
      if (list) {
        const auto& folders = (*list)->folders;
        const auto it = std::lower_bound(folders.begin(), folders.end(), song.folder_key, in_order);
        if (it != folders.end() && it->folder == song.folder_key) found = &*it;
      }
      if (found != nullptr) {
        page.rows.emplace_back(headers->header(*found));
      } else {
        // Only when the figures could not be read: the folder's name and
        // the page's place.
        FolderGroupRow header;
        header.folder = song.folder_key;
        auto label = folder_tree::folder_label(db, song.id, folder_name(song.folder_key));
        header.label = label ? *label : folder_name(song.folder_key);
        header.end_position = as_i64(offset);
        page.rows.emplace_back(std::move(header));
      }
      previous = song.folder_key;
    }
    page.rows.emplace_back(std::move(song));
  }
}

// Every row of a group section for a search, read once per library state:
// counted from each track's kept groups while they can serve, else from
// the tracks.
Result<GroupList*> category_list(Database& db, FolderGroupCache& cache, CatalogMemo& memo, const std::string& section,
                                 const std::string& search) {
  const std::string key = memo_key({section, search});
  if (auto it = memo.categories.find(key); it != memo.categories.end()) return &it->second;
  Result<GroupList> list = Status::failure("");
  if (auto kept = cache.track_groups
                      ? cache.track_groups->matching_groups(db, memo.data_version, memo.changes, section, search)
                      : std::nullopt) {
    const std::size_t n = kept->size();
    list = GroupList{std::move(*kept), std::vector<bool>(n, false)};
  } else {
    list = query_search_groups(db, section, search);
  }
  if (!list) return list.status();
  if (memo.categories.size() >= 16) memo.categories.clear();
  return &memo.categories.emplace(key, std::move(*list)).first->second;
}

Result<std::int64_t> count_groups(Database& db, CatalogMemo& memo, const std::string& section,
                                  const std::string& search) {
  return memo_count(memo, memo_key({"groups", section, search}),
                    [&] { return count_category_groups(db, section, search); });
}

// The subfolders and direct songs of a folder listing, read once per
// library state; the subfolders' counts as pages show them. A music
// folder's top for a search takes each link's kept place while it can be
// vouched for.
Result<folder_tree::FolderSummary*> folder_listing(Database& db, FolderGroupCache& cache, CatalogMemo& memo,
                                                   const std::string& locator, const std::string& relative_folder,
                                                   const std::string& search) {
  const std::string key = memo_key({locator, relative_folder, search});
  if (auto it = memo.folder_listings.find(key); it != memo.folder_listings.end()) return &it->second;
  const FolderLinks* links = nullptr;
  if (!search.empty() && relative_folder.empty() && cache.folder_links &&
      cache.folder_links->serves(db, memo.data_version, memo.changes)) {
    links = cache.folder_links.get();
  }
  auto summary = folder_tree::query_folder_outline(db, locator, relative_folder, search, links);
  if (!summary) return summary.status();
  if (memo.folder_listings.size() >= 64) memo.folder_listings.clear();
  return &memo.folder_listings.emplace(key, std::move(*summary)).first->second;
}

// Section "Mi música": recent or found songs, suggestions and two counts.
// A blank search has already become the empty one (see execute_request).
void home_page(Database& db, const CatalogRequest& request, CatalogMemo& memo, CatalogPage& page) {
  const bool searching = !request.search.empty();
  HomeSummary home;
  auto songs = searching ? query_all_songs_page(db, 0, 12, request.search, request.sort, std::nullopt)
                         : query_recent_page(db, 0, 3, "");
  std::unordered_set<std::int64_t> ids;
  if (songs) {
    for (const auto& s : *songs) ids.insert(s.id);
    home.recent_count = static_cast<std::int64_t>(songs->size());
    append_songs(page, *songs);
  }
  if (!searching) {
    static constexpr std::pair<std::int64_t, const char*> kSuggestions[] = {
        {0, "r.played_order IS NOT NULL ORDER BY r.played_order ASC"},
        {2,
         "r.played_order IS NULL AND EXISTS (\n"
         "    SELECT 1 FROM (SELECT track_id FROM recent_tracks ORDER BY played_order DESC LIMIT 20) recently\n"
         "    JOIN tracks known ON known.id = recently.track_id\n"
         "    WHERE (t.artist IS NOT NULL AND t.artist = known.artist COLLATE NOCASE)\n"
         "       OR (t.genre IS NOT NULL AND t.genre = known.genre COLLATE NOCASE)\n"
         ") ORDER BY t.id DESC"},
        {1, "r.played_order IS NULL ORDER BY t.id ASC"},
    };
    for (const auto& [kind, clause] : kSuggestions) {
      auto stmt =
          db.prepare(std::string("SELECT t.id, t.local_path, t.title, t.artist, t.album, t.genre, t.duration_seconds,\n"
                                 "       t.file_size, EXISTS(SELECT 1 FROM favorites f WHERE f.track_id = t.id),\n"
                                 "       COALESCE(t.folder_path, t.local_path)\n"
                                 "FROM tracks t LEFT JOIN recent_tracks r ON r.track_id = t.id\n"
                                 "WHERE ") +
                     clause + " LIMIT 1");
      if (!stmt) continue;
      auto row = stmt->step();
      if (!row || !*row) continue;
      const std::int64_t id = stmt->column_int(0);
      if (!ids.insert(id).second) continue;
      auto song = read_song_summary(*stmt);
      if (!song) continue;
      page.rows.emplace_back(std::move(*song));
      home.suggestion_kinds.push_back(kind);
    }
  }
  auto albums = count_groups(db, memo, kAlbums, "");
  auto artists = count_groups(db, memo, kArtists, "");
  home.album_count = albums ? *albums : 0;
  home.artist_count = artists ? *artists : 0;
  page.home = std::move(home);
}

void mark_availability(Database& db, CatalogPage& page) {
  auto issues = prepare_issue_lookup(db);
  for (auto& row : page.rows) {
    auto* song = std::get_if<SongRow>(&row);
    if (song == nullptr) continue;
    auto unavailable = issues ? track_is_unavailable(*issues, song->local_path) : Result<bool>(issues.status());
    song->unavailable = unavailable ? *unavailable : !is_regular(song->local_path);
  }
}

bool query_flag(Database& db, const char* sql, std::int64_t playlist_id, auto value) {
  auto stmt = db.prepare(sql);
  if (!stmt) return false;
  stmt->bind(1, playlist_id).bind(2, value);
  auto row = stmt->step();
  return row && *row && stmt->column_int(0) != 0;
}

void mark_playlist_members(Database& db, std::int64_t playlist_id, CatalogPage& page) {
  page.in_playlist.reserve(page.rows.size());
  for (const auto& row : page.rows) {
    bool mark = false;
    if (const auto* song = std::get_if<SongRow>(&row)) {
      mark = query_flag(db, "SELECT EXISTS(SELECT 1 FROM playlist_tracks WHERE playlist_id = ?1 AND track_id = ?2)",
                        playlist_id, song->id);
    } else if (const auto* group = std::get_if<FolderGroupRow>(&row)) {
      mark = query_flag(db,
                        "SELECT EXISTS(SELECT 1 FROM tracks WHERE COALESCE(folder_path, local_path) = ?2\n"
                        "                AND folder_path = ?2)\n"
                        "   AND NOT EXISTS(\n"
                        "       SELECT 1 FROM tracks t WHERE COALESCE(t.folder_path, t.local_path) = ?2\n"
                        "         AND t.folder_path = ?2\n"
                        "         AND NOT EXISTS(SELECT 1 FROM playlist_tracks pt\n"
                        "                        WHERE pt.playlist_id = ?1 AND pt.track_id = t.id)\n"
                        "   )",
                        playlist_id, std::string_view(group->folder));
    }
    page.in_playlist.push_back(mark);
  }
}

// The songs of a filter that match a search. A music folder that links
// every track of the library (one link per track and music folder) leaves
// none out, so its count is the search's: its set counts its matching ids
// without reading a link or a track (and fails when it cannot answer for
// every track).
Result<std::int64_t> count_filtered_songs(Database& db, CatalogMemo& memo, const std::string& search,
                                          const CatalogFilter& filter) {
  if (filter.category == kSource && !search.empty()) {
    auto all = memo_count(memo, memo_key({"all", ""}), [&] { return count_all_tracks(db, ""); });
    auto linked = memo_count(memo, memo_key({"source size", filter.value}),
                             [&] { return count_source_tracks(db, filter.value); });
    if (all && linked && *all == *linked) {
      if (auto matching = db.prepare("SELECT COUNT(*) FROM melvo_matching_ids(?1)")) {
        matching->bind(1, search);
        auto row = matching->step();
        if (row && *row) return matching->column_int(0);
      }
      return count_all_tracks(db, search);
    }
  }
  return count_filtered_tracks(db, search, filter);
}

// Everything that can fail; the caller turns a failure into the failure page.
Status run(Database& db, CatalogRequest& request, FolderGroupCache& cache, CatalogPage& page) {
  const ViewKey::Key section = request.section;
  const std::optional<std::string> group = group_kind(section);
  const std::string& category = request.filter.category;
  // First of all, so that the state it keys on belongs to the snapshot
  // the request reads.
  auto current = current_memo(db, cache);
  if (!current) return current.status();
  CatalogMemo& memo = **current;

  // Reveal: place the page around a song's position.
  std::optional<std::uint64_t> revealed;
  if (page.reveal_path) {
    const auto empty_answer = [&] {
      page.rows.clear();
      page.total = 0;
      page.offset = 0;
      return Status::ok();
    };
    if (section != ViewKey::Songs) return empty_answer();
    std::optional<std::int64_t> position;
    if (category == kPlaylist) {
      const auto id = parse_id(request.filter.detail);
      if (!id) return empty_answer();
      position = playlist_position(db, request.search, *page.reveal_path, *id);
    } else {
      const std::string order = category.empty() ? "folder:" + request.sort : request.sort;
      auto found = song_position_in_view(db, *page.reveal_path, request.search, order, request.filter);
      if (!found) return found.status();
      position = *found;
    }
    if (!position || *position < 0) return empty_answer();
    revealed = static_cast<std::uint64_t>(*position);
    request.offset = block_before(*revealed);
    page.reveal_row = revealed;
  }

  std::optional<std::int64_t> playlist_id;
  if ((section == ViewKey::Playlists || section == ViewKey::Songs) && category == kPlaylist) {
    playlist_id = parse_id(request.filter.detail);
  }
  const bool folder_rule =
      request.folder_listing && section == ViewKey::Folders && (category == kSource || category == kDirectory);
  const std::string relative_folder = category == kDirectory ? request.filter.detail : std::string();

  Result<std::int64_t> total = std::int64_t{0};
  if (section == ViewKey::Playlists && category.empty()) {
    total = count_playlists(db);
  } else if (playlist_id) {
    total = count_playlist_tracks(db, *playlist_id, request.search);
  } else if (folder_rule) {
    auto listing = folder_listing(db, cache, memo, request.filter.value, relative_folder, request.search);
    if (!listing) return listing.status();
    total = static_cast<std::int64_t>((*listing)->subfolders.size()) + (*listing)->songs;
  } else if (section == ViewKey::Recent) {
    total = count_recent(db, request.search);
  } else if (section == ViewKey::Favorites) {
    total = count_favorites(db, request.search);
  } else if (section == ViewKey::Files || (section == ViewKey::Songs && !category.empty())) {
    const CatalogFilter filter = section == ViewKey::Files ? CatalogFilter{kIndividual, "", ""} : request.filter;
    total = memo_count(memo, memo_key({"filtered", request.search, filter.category, filter.value, filter.detail}),
                       [&] { return count_filtered_songs(db, memo, request.search, filter); });
  } else if (group && request.search.empty()) {
    // The library keeps these figures: a count and a page are each one
    // short read, so the whole list is never gathered.
    total = count_groups(db, memo, *group, "");
  } else if (group) {
    auto list = category_list(db, cache, memo, *group, request.search);
    if (!list) return list.status();
    total = static_cast<std::int64_t>((*list)->rows.size());
  } else if (section == ViewKey::Songs && !request.search.empty()) {
    // The song list's page reads the search's folder figures anyway, and
    // every track is in one folder: their matches add up to the count.
    total = memo_count(memo, memo_key({"all", request.search}), [&]() -> Result<std::int64_t> {
      auto list = folder_stats(db, cache, memo, request.search);
      if (!list) return list.status();
      return (*list)->folders.empty() ? std::int64_t{0} : (*list)->folders.back().end;
    });
  } else {
    total = memo_count(memo, memo_key({"all", request.search}), [&] { return count_all_tracks(db, request.search); });
  }
  if (!total) return total.status();
  page.total = static_cast<std::uint64_t>(std::max<std::int64_t>(*total, 0));
  page.offset = clamp_to_last_block(request.offset, page.total);
  const std::int64_t offset = as_i64(page.offset);

  const auto take_songs = [&](Result<std::vector<SongRow>> songs) -> Status {
    if (!songs) return songs.status();
    append_songs(page, *songs);
    return Status::ok();
  };

  if (section == ViewKey::Home) {
    home_page(db, request, memo, page);
  } else if (request.virtual_scroll && section == ViewKey::Songs && category.empty()) {
    if (Status s = folder_grouped_page(db, request, revealed, cache, memo, page); !s) return s;
  } else if (folder_rule) {
    auto listing = folder_listing(db, cache, memo, request.filter.value, relative_folder, request.search);
    if (!listing) return listing.status();
    if (Status s = folder_tree::count_subfolders(db, **listing, page.offset, page.offset + kPageRows); !s) return s;
    auto entries = folder_tree::folder_page_from(db, (*listing)->subfolders, request.filter.value, relative_folder,
                                                 request.search, request.sort, page.offset, kPageRows);
    if (!entries) return entries.status();
    for (auto& e : *entries) {
      if (e.folder) {
        page.rows.emplace_back(DirectoryRow{request.filter.value, std::move(e.folder->name),
                                            std::move(e.folder->relative_path), e.folder->track_count});
      } else if (e.song) {
        page.rows.emplace_back(std::move(*e.song));
      }
    }
  } else if (section == ViewKey::Playlists && category.empty()) {
    auto playlists = query_playlist_page(db, offset);
    if (!playlists) return playlists.status();
    for (auto& p : *playlists) page.rows.emplace_back(std::move(p));
  } else if (group && request.search.empty()) {
    auto groups = query_category_page(db, *group, offset, "");
    if (!groups) return groups.status();
    for (auto& g : *groups) page.rows.emplace_back(std::move(g));
  } else if (group) {
    auto list = category_list(db, cache, memo, *group, request.search);
    if (!list) return list.status();
    GroupList& all = **list;
    const auto first = std::min<std::size_t>(static_cast<std::size_t>(offset), all.rows.size());
    const auto last = std::min<std::size_t>(first + static_cast<std::size_t>(kPageRows), all.rows.size());
    if (Status s = cover_groups(db, *group, request.search, all, first, last); !s) return s;
    for (std::size_t i = first; i < last; ++i) page.rows.emplace_back(all.rows[i]);
  } else if (playlist_id) {
    if (Status s = take_songs(query_playlist_tracks_page(db, *playlist_id, offset, request.search)); !s) return s;
  } else if (section == ViewKey::Files) {
    if (Status s =
            take_songs(query_song_rows(db, offset, kPageRows, request.search, {kIndividual, "", ""}, request.sort));
        !s) {
      return s;
    }
  } else if (section == ViewKey::Recent) {
    if (Status s = take_songs(query_recent_page(db, offset, kPageRows, request.search)); !s) return s;
  } else if (section == ViewKey::Favorites) {
    if (Status s = take_songs(query_favorite_page(db, offset, request.search)); !s) return s;
  } else if (section == ViewKey::Songs && !category.empty()) {
    bool dense = false;
    if (category == kSource) {
      // Judged on the whole source and library, whatever the search.
      auto all = memo_count(memo, memo_key({"all", ""}), [&] { return count_all_tracks(db, ""); });
      auto linked = memo_count(memo, memo_key({"source size", request.filter.value}),
                               [&] { return count_source_tracks(db, request.filter.value); });
      dense = all && linked && *all <= *linked * 8;
    }
    if (Status s =
            take_songs(query_song_rows(db, offset, kPageRows, request.search, request.filter, request.sort, dense));
        !s) {
      return s;
    }
  } else {
    const bool grouped = section == ViewKey::Songs;
    auto songs = grouped ? folder_ordered_songs(db, cache, memo, request, offset)
                         : query_all_songs_page(db, offset, kPageRows, request.search, request.sort, std::nullopt);
    if (!songs) return songs.status();
    if (grouped) {
      insert_folder_headers(db, request, page.offset, cache, memo, *songs, page);
    } else {
      append_songs(page, *songs);
    }
  }

  mark_availability(db, page);
  if (request.target_playlist_id) mark_playlist_members(db, *request.target_playlist_id, page);
  return Status::ok();
}

}  // namespace

Result<std::vector<FolderGroupRow>> every_folder_header(Database& db, const std::string& search,
                                                        FolderGroupCache& cache) {
  auto memo = current_memo(db, cache);
  if (!memo) return memo.status();
  auto list = folder_stats(db, cache, **memo, search);
  if (!list) return list.status();
  FolderHeaders headers(db, **memo, **list);
  std::vector<FolderGroupRow> rows;
  rows.reserve((*list)->folders.size());
  for (const FolderStats& f : (*list)->folders) rows.push_back(headers.header(f));
  return rows;
}

CatalogPage execute_request(Database& db, std::uint64_t generation, CatalogRequest request, FolderGroupCache& cache) {
  CatalogPage page;
  page.generation = generation;
  page.reveal_path = std::move(request.reveal_path);
  request.reveal_path.reset();
  // White space alone holds no word to look for: the search function keeps
  // every row for it, so it is served as no search, through the orders'
  // indexes and the figures already kept for the whole library.
  if (!request.search.empty() && QString::fromStdString(request.search).trimmed().isEmpty()) request.search.clear();
  if (Status s = run(db, request, cache, page); !s) return failure_page(generation);
  page.ok = true;
  return page;
}

}  // namespace melvo::catalog
