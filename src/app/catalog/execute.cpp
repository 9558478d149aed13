#include "app/catalog/execute.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include <QString>
#include "app/catalog/memo.h"
#include "app/catalog/queries.h"

#include "library/search.h"

namespace melvo::catalog {
namespace {

using library::Database;

bool is_group_section(std::string_view s) { return s == kAlbums || s == kArtists || s == kGenres; }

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

// Every folder of the grouped list, in its order, with the figures and the
// header labels the library keeps up to date: a short read of one index
// instead of grouping every track after each change. Fails when the file
// holds no such figures.
Result<std::vector<FolderStats>> kept_folder_stats(Database& db) {
  auto stmt = db.prepare(
      "SELECT folder, first_id, songs, seconds, label_name, label_locator FROM summary_folders\n"
      "ORDER BY folder COLLATE NOCASE, folder COLLATE BINARY");
  if (!stmt) return stmt.status();
  std::vector<FolderStats> folders;
  for (;;) {
    auto more = stmt->step();
    if (!more) return more.status();
    if (!*more) break;
    FolderStats f{stmt->column_text(0), stmt->column_int(1), stmt->column_int(2), stmt->column_int(3), 0, {}};
    f.matches = f.count;
    const auto name = stmt->column_optional_text(4);
    const auto locator = stmt->column_optional_text(5);
    f.label = name && locator ? folder_tree::label_of_link(*name, *locator) : folder_name(f.folder);
    folders.push_back(std::move(f));
  }
  return folders;
}

// How many tracks of each folder key match a search, for the folders that
// hold a match: the matching tracks alone, looked up in id order, or when
// the search's set cannot hand them over, a walk of the folder index (key
// and row id, no track row), each id tested in the set. Tracks without a
// folder are their own folder, keyed by their path.
Result<std::unordered_map<std::string, std::int64_t>> folder_matches(Database& db, const std::string& search) {
  std::unordered_map<std::string, std::int64_t> matches;
  if (auto matching = db.prepare(std::string("SELECT COALESCE(folder_path, local_path)") + kMatchingTracks)) {
    matching->bind(1, search);
    const Status read = matching->for_each_row([&](const library::Statement& row) { ++matches[row.column_text(0)]; });
    if (read) return matches;
    matches.clear();
  }
  for (const char* sql : {"SELECT folder_path, COUNT(*) FROM tracks\n"
                          "WHERE folder_path IS NOT NULL AND melvo_in_matches(?1, id) GROUP BY folder_path",
                          "SELECT local_path, 1 FROM tracks WHERE folder_path IS NULL AND melvo_in_matches(?1, id)"}) {
    auto stmt = db.prepare(sql);
    if (!stmt) return stmt.status();
    stmt->bind(1, search);
    for (;;) {
      auto more = stmt->step();
      if (!more) return more.status();
      if (!*more) break;
      matches[stmt->column_text(0)] += stmt->column_int(1);
    }
  }
  return matches;
}

// The folders of the grouped list with their figures for one search, read
// once per library state and search.
Result<const std::vector<FolderStats>*> folder_stats(Database& db, CatalogMemo& memo, const std::string& search) {
  if (auto it = memo.folders.find(search); it != memo.folders.end()) return &it->second;
  // Each search typed keeps one list of every folder: keep only a few.
  const auto keep = [&](std::vector<FolderStats> folders) {
    if (memo.folders.size() >= 4) memo.folders.clear();
    return &memo.folders.emplace(search, std::move(folders)).first->second;
  };
  if (search.empty()) {
    if (auto kept = kept_folder_stats(db)) return keep(std::move(*kept));
  } else if (auto all = folder_stats(db, memo, ""); all && !(*all)->empty() && (*all)->front().label) {
    // Only how many tracks of each folder match depends on the search.
    auto matches = folder_matches(db, search);
    if (!matches) return matches.status();
    std::vector<FolderStats> folders;
    for (const FolderStats& f : **all) {
      const auto found = matches->find(f.folder);
      if (found == matches->end()) continue;
      folders.push_back(f);
      folders.back().matches = found->second;
    }
    return keep(std::move(folders));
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
        {stmt->column_text(0), stmt->column_int(1), stmt->column_int(2), stmt->column_int(3), stmt->column_int(4), {}});
  }
  return keep(std::move(folders));
}

// Refills the folder headers when the library or the search changed since
// they were read. Labels depend on the library only, so a new search
// reuses them.
Status refresh_group_cache(Database& db, const std::string& search, CatalogMemo& memo, FolderGroupCache& cache) {
  if (cache.valid && cache.data_version == memo.data_version && cache.search == search) return Status::ok();
  auto folders = folder_stats(db, memo, search);
  if (!folders) return folders.status();
  auto label_stmt = folder_tree::prepare_folder_label(db);
  std::vector<FolderGroupRow> groups;
  groups.reserve((*folders)->size());
  std::int64_t end = 0;
  for (const FolderStats& f : **folders) {
    end += f.matches;
    if (f.label) {
      groups.push_back({f.folder, *f.label, f.count, f.seconds, end});
      continue;
    }
    auto known = memo.folder_labels.find(f.folder);
    if (known == memo.folder_labels.end()) {
      const std::string name = folder_name(f.folder);
      Result<std::string> label = label_stmt ? folder_tree::folder_label(*label_stmt, f.first_id, name)
                                             : Result<std::string>(label_stmt.status());
      known = memo.folder_labels.emplace(f.folder, label ? std::move(*label) : name).first;
    }
    groups.push_back({f.folder, known->second, f.count, f.seconds, end});
  }
  cache.groups = std::move(groups);
  cache.valid = true;
  cache.data_version = memo.data_version;
  cache.search = search;
  return Status::ok();
}

// The virtual-scroll song list: the songs of a 120-row window of the
// visible (not collapsed) songs, then the headers of the folders that
// window shows, with where every folder of the list lies. Handing over
// each header of a large library made every page cost in proportion to it.
Status folder_grouped_page(Database& db, const CatalogRequest& request, std::optional<std::uint64_t> revealed,
                           CatalogMemo& memo, FolderGroupCache& cache, CatalogPage& page) {
  if (Status s = refresh_group_cache(db, request.search, memo, cache); !s) return s;
  const std::unordered_set<std::string> collapsed(request.collapsed_folders.begin(), request.collapsed_folders.end());
  struct Segment {
    const FolderGroupRow* group;
    std::uint64_t flat_start;
    std::uint64_t visible_start;
    std::uint64_t count;  // visible songs: none while folded
  };
  std::vector<Segment> segments;
  segments.reserve(cache.groups.size());
  FolderGroupLayout layout;
  layout.ends.reserve(cache.groups.size());
  layout.folded.reserve(cache.groups.size());
  std::uint64_t flat = 0;
  std::uint64_t visible = 0;
  std::optional<std::uint64_t> revealed_visible;
  for (const auto& g : cache.groups) {
    const auto end = static_cast<std::uint64_t>(std::max<std::int64_t>(g.end_position, 0));
    const bool holds_reveal = revealed && *revealed >= flat && *revealed < end;
    const bool folded = !holds_reveal && collapsed.contains(g.folder);
    const std::uint64_t count = folded || end <= flat ? 0 : end - flat;
    segments.push_back({&g, flat, visible, count});
    layout.ends.push_back(end);
    layout.folded.push_back(folded);
    if (holds_reveal) revealed_visible = visible + (*revealed - flat);
    visible += count;
    flat = std::max(flat, end);
  }
  std::uint64_t offset = revealed_visible ? block_before(*revealed_visible) : request.offset;
  offset = clamp_to_last_block(offset, visible);
  const std::uint64_t window_end = offset + static_cast<std::uint64_t>(kPageRows);
  page.rows.reserve(static_cast<std::size_t>(kPageRows));
  for (const auto& seg : segments) {
    const std::uint64_t lo = std::max(offset, seg.visible_start);
    const std::uint64_t hi = std::min(seg.visible_start + seg.count, window_end);
    if (hi <= lo) continue;
    auto songs = query_all_songs_page(db, as_i64(lo - seg.visible_start), as_i64(hi - lo), request.search, request.sort,
                                      seg.group->folder);
    if (!songs) return songs.status();
    for (std::size_t i = 0; i < songs->size(); ++i) {
      page.row_positions.push_back(seg.flat_start + (lo - seg.visible_start) + i);
    }
    append_songs(page, *songs);
  }
  // The headers among the window's rows: the folder its first song is in,
  // every folder starting inside it, and those right after its last song
  // (where the list's folded folders also stand when its songs end there).
  for (const auto& seg : segments) {
    if (seg.visible_start > window_end) break;
    if (seg.visible_start >= offset || seg.visible_start + seg.count > offset) page.rows.emplace_back(*seg.group);
  }
  page.folder_groups = std::move(layout);
  page.offset = offset;
  return Status::ok();
}

// A page of the folder-ordered song list. The folder figures place the
// window on the folders it covers, and each of those is read on its own
// (through the folder index) in the request's order: the same rows as
// one query in the folder-grouped order, without sorting the library.
Result<std::vector<SongRow>> folder_ordered_songs(Database& db, CatalogMemo& memo, const CatalogRequest& request,
                                                  std::int64_t offset) {
  auto folders = folder_stats(db, memo, request.search);
  if (!folders) {
    return query_all_songs_page(db, offset, kPageRows, request.search, "folder:" + request.sort, std::nullopt);
  }
  std::vector<SongRow> songs;
  const std::int64_t window_end = offset + kPageRows;
  std::int64_t start = 0;
  for (const FolderStats& f : **folders) {
    const std::int64_t end = start + std::max<std::int64_t>(f.matches, 0);
    const std::int64_t lo = std::max(offset, start);
    const std::int64_t hi = std::min(end, window_end);
    if (hi > lo) {
      auto part = query_all_songs_page(db, lo - start, hi - lo, request.search, request.sort, f.folder);
      if (!part) return part.status();
      for (auto& song : *part) songs.push_back(std::move(song));
    }
    if (end >= window_end) break;
    start = end;
  }
  return songs;
}

// The paged folder-ordered list: a header before each change of folder,
// the one the virtual-scroll list gives that folder, so that a folder
// reads the same whatever the sort and the page (its label comes from its
// first track, not the first one shown) and folders that differ only in
// case keep ends of their own.
void insert_folder_headers(Database& db, const CatalogRequest& request, std::uint64_t offset, CatalogMemo& memo,
                           FolderGroupCache& cache, std::vector<SongRow>& songs, CatalogPage& page) {
  const bool grouped = refresh_group_cache(db, request.search, memo, cache).is_ok();
  const auto in_order = [](const FolderGroupRow& g, const std::string& key) {
    const int nocase = compare_nocase(g.folder, key);
    return nocase != 0 ? nocase < 0 : g.folder < key;
  };
  std::optional<std::string> previous;
  for (auto& song : songs) {
    if (!previous || *previous != song.folder_key) {
      const auto found = grouped ? std::lower_bound(cache.groups.begin(), cache.groups.end(), song.folder_key, in_order)
                                 : cache.groups.end();
      if (found != cache.groups.end() && found->folder == song.folder_key) {
        page.rows.emplace_back(*found);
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

// Every row of a group section for a search, read once per library state.
Result<const std::vector<CategoryRow>*> category_list(Database& db, CatalogMemo& memo, const std::string& section,
                                                      const std::string& search) {
  const std::string key = memo_key({section, search});
  if (auto it = memo.categories.find(key); it != memo.categories.end()) return &it->second;
  auto rows = query_category_list(db, section, search);
  if (!rows) return rows.status();
  if (memo.categories.size() >= 16) memo.categories.clear();
  return &memo.categories.emplace(key, std::move(*rows)).first->second;
}

Result<std::int64_t> count_groups(Database& db, CatalogMemo& memo, const std::string& section,
                                  const std::string& search) {
  return memo_count(memo, memo_key({"groups", section, search}),
                    [&] { return count_category_groups(db, section, search); });
}

// The subfolders and direct songs of a folder listing, read once per
// library state.
Result<const folder_tree::FolderSummary*> folder_listing(Database& db, CatalogMemo& memo, const std::string& locator,
                                                         const std::string& relative_folder,
                                                         const std::string& search) {
  const std::string key = memo_key({locator, relative_folder, search});
  if (auto it = memo.folder_listings.find(key); it != memo.folder_listings.end()) return &it->second;
  auto summary = folder_tree::query_folder_summary(db, locator, relative_folder, search);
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
                        "SELECT EXISTS(SELECT 1 FROM tracks WHERE folder_path = ?2)\n"
                        "   AND NOT EXISTS(\n"
                        "       SELECT 1 FROM tracks t WHERE t.folder_path = ?2\n"
                        "         AND NOT EXISTS(SELECT 1 FROM playlist_tracks pt\n"
                        "                        WHERE pt.playlist_id = ?1 AND pt.track_id = t.id)\n"
                        "   )",
                        playlist_id, std::string_view(group->folder));
    }
    page.in_playlist.push_back(mark);
  }
}

// Everything that can fail; the caller turns a failure into the failure page.
Status run(Database& db, CatalogRequest& request, FolderGroupCache& cache, CatalogPage& page) {
  const std::string& section = request.section;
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
    if (section != kSongs) return empty_answer();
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
  if ((section == kPlaylists || section == kSongs) && category == kPlaylist) {
    playlist_id = parse_id(request.filter.detail);
  }
  const bool folder_rule =
      request.folder_listing && section == kFolders && (category == kSource || category == kDirectory);
  const std::string relative_folder = category == kDirectory ? request.filter.detail : std::string();

  Result<std::int64_t> total = std::int64_t{0};
  if (section == kPlaylists && category.empty()) {
    total = count_playlists(db);
  } else if (playlist_id) {
    total = count_playlist_tracks(db, *playlist_id, request.search);
  } else if (folder_rule) {
    auto listing = folder_listing(db, memo, request.filter.value, relative_folder, request.search);
    if (!listing) return listing.status();
    total = static_cast<std::int64_t>((*listing)->subfolders.size()) + (*listing)->songs;
  } else if (section == kRecent) {
    total = count_recent(db, request.search);
  } else if (section == kFavorites) {
    total = count_favorites(db, request.search);
  } else if (section == kFiles || (section == kSongs && !category.empty())) {
    const CatalogFilter filter = section == kFiles ? CatalogFilter{kIndividual, "", ""} : request.filter;
    total = memo_count(memo, memo_key({"filtered", request.search, filter.category, filter.value, filter.detail}),
                       [&] { return count_filtered_tracks(db, request.search, filter); });
  } else if (is_group_section(section) && request.search.empty()) {
    // The library keeps these figures: a count and a page are each one
    // short read, so the whole list is never gathered.
    total = count_groups(db, memo, section, "");
  } else if (is_group_section(section)) {
    auto list = category_list(db, memo, section, request.search);
    if (!list) return list.status();
    total = static_cast<std::int64_t>((*list)->size());
  } else if (section == kSongs && !request.search.empty()) {
    // The song list's page reads the search's folder figures anyway, and
    // every track is in one folder: their matches add up to the count.
    total = memo_count(memo, memo_key({"all", request.search}), [&]() -> Result<std::int64_t> {
      auto folders = folder_stats(db, memo, request.search);
      if (!folders) return folders.status();
      std::int64_t matches = 0;
      for (const FolderStats& f : **folders) matches += f.matches;
      return matches;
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

  if (section == kHome) {
    home_page(db, request, memo, page);
  } else if (request.virtual_scroll && section == kSongs && category.empty()) {
    if (Status s = folder_grouped_page(db, request, revealed, memo, cache, page); !s) return s;
  } else if (folder_rule) {
    auto listing = folder_listing(db, memo, request.filter.value, relative_folder, request.search);
    if (!listing) return listing.status();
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
  } else if (section == kPlaylists && category.empty()) {
    auto playlists = query_playlist_page(db, offset);
    if (!playlists) return playlists.status();
    for (auto& p : *playlists) page.rows.emplace_back(std::move(p));
  } else if (is_group_section(section) && request.search.empty()) {
    auto groups = query_category_page(db, section, offset, "");
    if (!groups) return groups.status();
    for (auto& g : *groups) page.rows.emplace_back(std::move(g));
  } else if (is_group_section(section)) {
    auto list = category_list(db, memo, section, request.search);
    if (!list) return list.status();
    const auto& all = **list;
    const auto first = std::min<std::size_t>(static_cast<std::size_t>(offset), all.size());
    const auto last = std::min<std::size_t>(first + static_cast<std::size_t>(kPageRows), all.size());
    for (std::size_t i = first; i < last; ++i) page.rows.emplace_back(all[i]);
  } else if (playlist_id) {
    if (Status s = take_songs(query_playlist_tracks_page(db, *playlist_id, offset, request.search)); !s) return s;
  } else if (section == kFiles) {
    if (Status s =
            take_songs(query_song_rows(db, offset, kPageRows, request.search, {kIndividual, "", ""}, request.sort));
        !s) {
      return s;
    }
  } else if (section == kRecent) {
    if (Status s = take_songs(query_recent_page(db, offset, kPageRows, request.search)); !s) return s;
  } else if (section == kFavorites) {
    if (Status s = take_songs(query_favorite_page(db, offset, request.search)); !s) return s;
  } else if (section == kSongs && !category.empty()) {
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
    const bool grouped = section == kSongs;
    auto songs = grouped ? folder_ordered_songs(db, memo, request, offset)
                         : query_all_songs_page(db, offset, kPageRows, request.search, request.sort, std::nullopt);
    if (!songs) return songs.status();
    if (grouped) {
      insert_folder_headers(db, request, page.offset, memo, cache, *songs, page);
    } else {
      append_songs(page, *songs);
    }
  }

  mark_availability(db, page);
  if (request.target_playlist_id) mark_playlist_members(db, *request.target_playlist_id, page);
  return Status::ok();
}

}  // namespace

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
