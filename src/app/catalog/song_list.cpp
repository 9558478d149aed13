#include "app/catalog/song_list.h"

#include <algorithm>
#include <unordered_set>

#include "app/catalog/execute.h"
#include "app/catalog/memo.h"
#include "app/catalog/queries.h"
#include "app/catalog/track_folders.h"
#include "library/search.h"

namespace melvo::catalog {
namespace {

using library::Database;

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

// Folder figures as rows of folder, first id, songs, seconds, and the
// songs matching the search in column `matches`.
Result<std::vector<FolderStats>> read_folder_stats(library::Statement& stmt, int matches) {
  std::vector<FolderStats> folders;
  const Status read = stmt.for_each_row([&](const library::Statement& row) {
    folders.push_back(
        {row.column_text(0), row.column_int(1), row.column_int(2), row.column_int(3), row.column_int(matches), 0});
  });
  if (!read) return read;
  return folders;
}

// Every folder of the grouped list, in its order, with the figures the
// library keeps up to date: a short read of one table instead of grouping
// every track after each change. The table is read in its own key order
// and sorted here, as following the order's index looked every folder up
// in the table again. Fails when the file holds no such figures.
Result<std::vector<FolderStats>> kept_folder_stats(Database& db) {
  auto stmt = db.prepare("SELECT folder, first_id, songs, seconds FROM summary_folders");
  if (!stmt) return stmt.status();
  auto read = read_folder_stats(*stmt, 2);
  if (!read) return read.status();
  std::vector<FolderStats> folders = std::move(*read);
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
Result<std::vector<std::int64_t>> folder_matches(Database& db, FolderGroupCache* kept_from, const CatalogMemo& memo,
                                                 const std::string& search, const std::vector<FolderStats>& all) {
  if (kept_from != nullptr) {
    if (auto kept = kept_folder_matches(db, *kept_from, memo, search, all)) return std::move(*kept);
  }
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
Result<const FolderList*> folder_stats(Database& db, FolderGroupCache* kept_from, CatalogMemo& memo,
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
  } else if (auto all = folder_stats(db, kept_from, memo, ""); all && (*all)->kept) {
    // Only how many tracks of each folder match depends on the search.
    const std::vector<FolderStats>& every = (*all)->folders;
    auto matches = folder_matches(db, kept_from, memo, search, every);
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
  auto folders = read_folder_stats(*stmt, 4);
  if (!folders) return folders.status();
  return keep(std::move(*folders), false);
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

// The folders of the song list for the request's search, with each
// track's kept folder when the plan lets it serve.
Result<const FolderList*> song_folders(ViewRequest& r) {
  return folder_stats(r.db, r.kept == Kept::track_folders ? &r.cache : nullptr, r.memo, r.request.search);
}

}  // namespace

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

Result<std::int64_t> song_list_count(ViewRequest& r) {
  if (r.request.search.empty()) return count_all_tracks(r.db, "");
  // Every track is in one folder: the folders' matches add up to the count.
  auto list = song_folders(r);
  if (!list) return list.status();
  return (*list)->folders.empty() ? std::int64_t{0} : (*list)->folders.back().end;
}

// The virtual-scroll song list: the songs of a 120-row window of the
// visible (not collapsed) songs, then the headers of the folders that
// window shows, with where every folder of the list lies. Handing over
// each header of a large library made every page cost in proportion to it.
Status folder_grouped_page(ViewRequest& r) {
  Database& db = r.db;
  const CatalogRequest& request = r.request;
  const std::optional<std::uint64_t>& revealed = r.revealed;
  CatalogMemo& memo = r.memo;
  CatalogPage& page = r.page;
  auto list = song_folders(r);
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
Result<std::vector<SongRow>> folder_ordered_songs(ViewRequest& r, std::int64_t offset) {
  Database& db = r.db;
  const CatalogRequest& request = r.request;
  auto list = song_folders(r);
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
void insert_folder_headers(ViewRequest& r, std::vector<SongRow>& songs) {
  Database& db = r.db;
  CatalogMemo& memo = r.memo;
  CatalogPage& page = r.page;
  const std::uint64_t offset = page.offset;
  auto list = song_folders(r);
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

Result<std::vector<FolderGroupRow>> every_folder_header(Database& db, const std::string& search,
                                                        FolderGroupCache& cache) {
  auto memo = current_memo(db, cache);
  if (!memo) return memo.status();
  auto list = folder_stats(db, &cache, **memo, search);
  if (!list) return list.status();
  FolderHeaders headers(db, **memo, **list);
  std::vector<FolderGroupRow> rows;
  rows.reserve((*list)->folders.size());
  for (const FolderStats& f : (*list)->folders) rows.push_back(headers.header(f));
  return rows;
}

}  // namespace melvo::catalog
