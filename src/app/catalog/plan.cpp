#include "app/catalog/plan.h"

#include <algorithm>
#include <unordered_set>

#include "app/catalog/folder_links.h"
#include "app/catalog/queries.h"
#include "app/catalog/song_list.h"
#include "app/catalog/song_row.h"
#include "app/catalog/track_groups.h"

namespace melvo::catalog {
namespace {

using library::Database;

// The count of every group of a section matching a search, kept under
// its key.
std::string groups_key(std::string_view section, std::string_view search) {
  return memo_key({"groups", section, search});
}

Result<std::int64_t> count_groups(Database& db, CatalogMemo& memo, const std::string& section,
                                  const std::string& search) {
  return memo_count(memo, groups_key(section, search), [&] { return count_category_groups(db, section, search); });
}

// The library's size and a music folder's, each counted once per library
// state.
struct SourceShare {
  Result<std::int64_t> all;
  Result<std::int64_t> linked;
};
SourceShare source_share(Database& db, CatalogMemo& memo, const std::string& locator) {
  return {memo_count(memo, memo_key({"all", ""}), [&] { return count_all_tracks(db, ""); }),
          memo_count(memo, memo_key({"source size", locator}), [&] { return count_source_tracks(db, locator); })};
}

// The songs of a filter that match a search. A music folder that links
// every track of the library (one link per track and music folder) leaves
// none out, so its count is the search's.
Result<std::int64_t> count_filtered_songs(Database& db, CatalogMemo& memo, const std::string& search,
                                          const CatalogFilter& filter) {
  if (filter.category == kSource && !search.empty()) {
    const SourceShare share = source_share(db, memo, filter.value);
    if (share.all && share.linked && *share.all == *share.linked) return count_matching_songs(db, search);
  }
  return count_filtered_tracks(db, search, filter);
}

// Every row of a group section for a search, read once per library state:
// counted from each track's kept groups while the plan lets them serve,
// else from the tracks.
Result<GroupList*> category_list(ViewRequest& r) {
  CatalogMemo& memo = r.memo;
  if (auto it = memo.categories.find(r.memo_key); it != memo.categories.end()) return &it->second;
  const std::string& section = *r.group;
  const std::string& search = r.request.search;
  TrackGroups* kept = r.kept == Kept::track_groups ? r.cache.track_groups.get() : nullptr;
  Result<GroupList> list = Status::failure("");
  if (auto rows = kept ? kept->matching_groups(r.db, memo.data_version, memo.changes, section, search) : std::nullopt) {
    const std::size_t n = rows->size();
    list = GroupList{std::move(*rows), std::vector<bool>(n, false)};
  } else {
    list = query_search_groups(r.db, section, search);
  }
  if (!list) return list.status();
  if (memo.categories.size() >= 16) memo.categories.clear();
  return &memo.categories.emplace(r.memo_key, std::move(*list)).first->second;
}

// The subfolders and direct songs of a folder listing, read once per
// library state; the subfolders' counts as pages show them. A music
// folder's top for a search takes each link's kept place while the plan
// lets them serve and they can be vouched for.
Result<folder_tree::FolderSummary*> folder_listing(ViewRequest& r) {
  CatalogMemo& memo = r.memo;
  if (auto it = memo.folder_listings.find(r.memo_key); it != memo.folder_listings.end()) return &it->second;
  FolderLinks* kept = r.kept == Kept::folder_links ? r.cache.folder_links.get() : nullptr;
  const FolderLinks* links = kept && kept->serves(r.db, memo.data_version, memo.changes) ? kept : nullptr;
  auto summary =
      folder_tree::query_folder_outline(r.db, r.request.filter.value, r.relative_folder, r.request.search, links);
  if (!summary) return summary.status();
  if (memo.folder_listings.size() >= 64) memo.folder_listings.clear();
  return &memo.folder_listings.emplace(r.memo_key, std::move(*summary)).first->second;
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
    static const std::string columns = song_select(kSummaryColumns, "t");
    for (const auto& [kind, clause] : kSuggestions) {
      auto stmt = db.prepare(columns + "\nFROM tracks t LEFT JOIN recent_tracks r ON r.track_id = t.id\nWHERE " +
                             clause + " LIMIT 1");
      if (!stmt) continue;
      auto row = stmt->step();
      if (!row || !*row) continue;
      const std::int64_t id = stmt->column_int(kSummaryColumns.column(SongField::id));
      if (!ids.insert(id).second) continue;
      auto song = read_song_row<kSummaryColumns>(*stmt);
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

Status take_songs(CatalogPage& page, Result<std::vector<SongRow>> songs) {
  if (!songs) return songs.status();
  append_songs(page, *songs);
  return Status::ok();
}

template <typename Rows>
Status take_rows(CatalogPage& page, Result<Rows> rows) {
  if (!rows) return rows.status();
  for (auto& row : *rows) page.rows.emplace_back(std::move(row));
  return Status::ok();
}

const CatalogFilter kIndividualFiles{kIndividual, "", ""};

// The filter of a view of filtered songs: the files added one by one, or
// the request's.
const CatalogFilter& song_filter(const ViewRequest& r) {
  return r.request.section == ViewKey::Files ? kIndividualFiles : r.request.filter;
}

// When each view applies, in the table's order.
bool home(const ViewRequest& r) { return r.request.section == ViewKey::Home; }
bool song_list(const ViewRequest& r) {
  return r.request.section == ViewKey::Songs && r.request.filter.category.empty();
}
bool virtual_song_list(const ViewRequest& r) { return song_list(r) && r.request.virtual_scroll; }
bool folder_listing_view(const ViewRequest& r) {
  const std::string& category = r.request.filter.category;
  return r.request.folder_listing && r.request.section == ViewKey::Folders &&
         (category == kSource || category == kDirectory);
}
bool playlists(const ViewRequest& r) {
  return r.request.section == ViewKey::Playlists && r.request.filter.category.empty();
}
bool groups(const ViewRequest& r) { return r.group && r.request.search.empty(); }
bool searched_groups(const ViewRequest& r) { return r.group.has_value(); }
bool playlist_songs(const ViewRequest& r) { return r.playlist_id.has_value(); }
bool files(const ViewRequest& r) { return r.request.section == ViewKey::Files; }
bool recent(const ViewRequest& r) { return r.request.section == ViewKey::Recent; }
bool favorites(const ViewRequest& r) { return r.request.section == ViewKey::Favorites; }
bool filtered_songs(const ViewRequest& r) { return r.request.section == ViewKey::Songs; }
bool any(const ViewRequest&) { return true; }

// When a view's kept structure may serve.
bool searching(const ViewRequest& r) { return !r.request.search.empty(); }
bool searching_music_folder_top(const ViewRequest& r) { return searching(r) && r.relative_folder.empty(); }

// The memo keys.
std::string all_key(const ViewRequest& r) { return memo_key({"all", r.request.search}); }
std::string filtered_key(const ViewRequest& r) {
  const CatalogFilter& filter = song_filter(r);
  return memo_key({"filtered", r.request.search, filter.category, filter.value, filter.detail});
}
std::string listing_key(const ViewRequest& r) {
  return memo_key({r.request.filter.value, r.relative_folder, r.request.search});
}
std::string groups_count_key(const ViewRequest& r) { return groups_key(*r.group, ""); }
std::string group_list_key(const ViewRequest& r) { return memo_key({*r.group, r.request.search}); }

// The counts.
Result<std::int64_t> count_songs(ViewRequest& r) { return count_matching_songs(r.db, r.request.search); }
Result<std::int64_t> count_filtered(ViewRequest& r) {
  return count_filtered_songs(r.db, r.memo, r.request.search, song_filter(r));
}
Result<std::int64_t> count_listing(ViewRequest& r) {
  auto listing = folder_listing(r);
  if (!listing) return listing.status();
  return static_cast<std::int64_t>((*listing)->subfolders.size()) + (*listing)->songs;
}
Result<std::int64_t> count_all_playlists(ViewRequest& r) { return count_playlists(r.db); }
// The library keeps these figures: a count and a page are each one short
// read, so the whole list is never gathered.
Result<std::int64_t> count_groups_kept(ViewRequest& r) { return count_category_groups(r.db, *r.group, ""); }
Result<std::int64_t> count_searched_groups(ViewRequest& r) {
  auto list = category_list(r);
  if (!list) return list.status();
  return static_cast<std::int64_t>((*list)->rows.size());
}
Result<std::int64_t> count_playlist_songs(ViewRequest& r) {
  return count_playlist_tracks(r.db, *r.playlist_id, r.request.search);
}
Result<std::int64_t> count_recent_songs(ViewRequest& r) { return count_recent(r.db, r.request.search); }
Result<std::int64_t> count_favorite_songs(ViewRequest& r) { return count_favorites(r.db, r.request.search); }

// The pages.
Status home_rows(ViewRequest& r, std::int64_t) {
  home_page(r.db, r.request, r.memo, r.page);
  return Status::ok();
}
Status virtual_song_list_rows(ViewRequest& r, std::int64_t) { return folder_grouped_page(r); }
Status song_list_rows(ViewRequest& r, std::int64_t offset) {
  auto songs = folder_ordered_songs(r, offset);
  if (!songs) return songs.status();
  insert_folder_headers(r, *songs);
  return Status::ok();
}
Status listing_rows(ViewRequest& r, std::int64_t) {
  auto listing = folder_listing(r);
  if (!listing) return listing.status();
  CatalogPage& page = r.page;
  if (Status s = folder_tree::count_subfolders(r.db, **listing, page.offset, page.offset + kPageRows); !s) return s;
  auto entries = folder_tree::folder_page_from(r.db, (*listing)->subfolders, r.request.filter.value, r.relative_folder,
                                               r.request.search, r.request.sort, page.offset, kPageRows);
  if (!entries) return entries.status();
  for (auto& e : *entries) {
    if (e.folder) {
      page.rows.emplace_back(DirectoryRow{r.request.filter.value, std::move(e.folder->name),
                                          std::move(e.folder->relative_path), e.folder->track_count});
    } else if (e.song) {
      page.rows.emplace_back(std::move(*e.song));
    }
  }
  return Status::ok();
}
Status playlist_rows(ViewRequest& r, std::int64_t offset) {
  return take_rows(r.page, query_playlist_page(r.db, offset));
}
Status group_rows(ViewRequest& r, std::int64_t offset) {
  return take_rows(r.page, query_category_page(r.db, *r.group, offset, ""));
}
Status searched_group_rows(ViewRequest& r, std::int64_t offset) {
  auto list = category_list(r);
  if (!list) return list.status();
  GroupList& all = **list;
  const auto first = std::min<std::size_t>(static_cast<std::size_t>(offset), all.rows.size());
  const auto last = std::min<std::size_t>(first + static_cast<std::size_t>(kPageRows), all.rows.size());
  if (Status s = cover_groups(r.db, *r.group, r.request.search, all, first, last); !s) return s;
  for (std::size_t i = first; i < last; ++i) r.page.rows.emplace_back(all.rows[i]);
  return Status::ok();
}
Status playlist_song_rows(ViewRequest& r, std::int64_t offset) {
  return take_songs(r.page, query_playlist_tracks_page(r.db, *r.playlist_id, offset, r.request.search));
}
Status filtered_rows(ViewRequest& r, std::int64_t offset) {
  bool dense = false;
  if (song_filter(r).category == kSource) {
    // Judged on the whole source and library, whatever the search.
    const SourceShare share = source_share(r.db, r.memo, r.request.filter.value);
    dense = share.all && share.linked && *share.all <= *share.linked * 8;
  }
  return take_songs(r.page,
                    query_song_rows(r.db, offset, kPageRows, r.request.search, song_filter(r), r.request.sort, dense));
}
Status recent_rows(ViewRequest& r, std::int64_t offset) {
  return take_songs(r.page, query_recent_page(r.db, offset, kPageRows, r.request.search));
}
Status favorite_rows(ViewRequest& r, std::int64_t offset) {
  return take_songs(r.page, query_favorite_page(r.db, offset, r.request.search));
}
Status song_rows(ViewRequest& r, std::int64_t offset) {
  return take_songs(r.page,
                    query_all_songs_page(r.db, offset, kPageRows, r.request.search, r.request.sort, std::nullopt));
}

// Each kind of view, the first that applies answering. A count kept in
// the memo's counts is read once per library state; a group list or a
// folder listing, kept whole, serves both the count and every page.
// clang-format off
constexpr ViewPlan kPlans[] = {
  // view                         applies              memo                   key               kept                 serves when                 count                  page
    {"home",                      home,                Memo::counts,          all_key,          Kept::none,          nullptr,                    count_songs,           home_rows},
    {"song list, virtual scroll", virtual_song_list,   Memo::counts,          all_key,          Kept::track_folders, searching,                  song_list_count,       virtual_song_list_rows},
    {"song list, paged",          song_list,           Memo::counts,          all_key,          Kept::track_folders, searching,                  song_list_count,       song_list_rows},
    {"folder listing",            folder_listing_view, Memo::folder_listings, listing_key,      Kept::folder_links,  searching_music_folder_top, count_listing,         listing_rows},
    {"playlists",                 playlists,           Memo::none,            nullptr,          Kept::none,          nullptr,                    count_all_playlists,   playlist_rows},
    {"groups",                    groups,              Memo::counts,          groups_count_key, Kept::none,          nullptr,                    count_groups_kept,     group_rows},
    {"groups for a search",       searched_groups,     Memo::group_lists,     group_list_key,   Kept::track_groups,  searching,                  count_searched_groups, searched_group_rows},
    {"playlist songs",            playlist_songs,      Memo::none,            nullptr,          Kept::none,          nullptr,                    count_playlist_songs,  playlist_song_rows},
    {"files",                     files,               Memo::counts,          filtered_key,     Kept::none,          nullptr,                    count_filtered,        filtered_rows},
    {"recent",                    recent,              Memo::none,            nullptr,          Kept::none,          nullptr,                    count_recent_songs,    recent_rows},
    {"favourites",                favorites,           Memo::none,            nullptr,          Kept::none,          nullptr,                    count_favorite_songs,  favorite_rows},
    {"filtered songs",            filtered_songs,      Memo::counts,          filtered_key,     Kept::none,          nullptr,                    count_filtered,        filtered_rows},
    {"every song",                any,                 Memo::counts,          all_key,          Kept::none,          nullptr,                    count_songs,           song_rows},
};
// clang-format on

}  // namespace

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

Result<std::int64_t> count_matching_songs(Database& db, const std::string& search) {
  if (search.empty()) return count_all_tracks(db, search);
  // The set counts its matching ids without reading a row: testing each
  // row against it (a function call a row) took 7-8 ms at 100,000 tracks,
  // as long as judging every track from the kept text.
  if (auto matching = db.prepare("SELECT COUNT(*) FROM melvo_matching_ids(?1)")) {
    matching->bind(1, search);
    auto row = matching->step();
    if (row && *row) return matching->column_int(0);
  }
  return count_all_tracks(db, search);
}

const ViewPlan& plan_for(const ViewRequest& r) {
  return *std::find_if(std::begin(kPlans), std::end(kPlans), [&](const ViewPlan& plan) { return plan.applies(r); });
}

}  // namespace melvo::catalog
