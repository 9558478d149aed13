#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "app/catalog/types.h"
#include "library/sqlite.h"
#include "util/status.h"

// The catalog's query functions. Each takes the connection of the thread
// that calls it, builds one statement from fixed fragments, binds every
// user value and returns rows or a number, or the database error.
namespace melvo::catalog {

using library::Database;

// A sort id's ORDER BY expression (`clause`), and its key alone with its
// direction; the path, ascending, breaks every tie after it. Unknown ids
// sort by title.
struct SortOrder {
  std::string_view id;
  std::string_view clause;
  std::string_view key;
  bool descending = false;
};
SortOrder sort_order(std::string_view sort_id);
std::string_view sort_clause(std::string_view sort_id);

// The playlist songs clause (?1 playlist id, ?2 search), shared by the
// playlist page, its count and the position of one song.
inline constexpr const char* kPlaylistSongsFrom =
    "\n    FROM playlist_tracks pt JOIN tracks t ON t.id = pt.track_id\n"
    "    WHERE pt.playlist_id = ?1\n"
    "      AND (?2 = '' OR melvo_in_matches(?2, t.id))";

// The tracks a search (?1) finds, as the FROM clause of a statement that
// reads only them (their columns unqualified or as t.): the search's set
// hands their ids over in order. Such a statement fails when the set
// cannot answer for every track; the form with search_condition() then
// gives the rows.
inline constexpr const char* kMatchingTracks = "\nFROM melvo_matching_ids(?1) m CROSS JOIN tracks t ON t.id = m.id";

// The WHERE condition of a search (?1): the empty search matches every row
// without touching a column, so the orders' indexes can serve it alone.
const char* search_condition(std::string_view search);

// Converts a path's bytes to text, each invalid UTF-8 sequence becoming U+FFFD.
std::string text_from_bytes_lossy(std::string_view bytes);

// Parses a signed 64-bit decimal: one optional sign, then digits only.
std::optional<std::int64_t> parse_id(std::string_view text);

// What a double-click on a greyed song says, wherever the song is listed.
inline constexpr std::string_view kUnavailableNotice = "El archivo no está disponible; puedes quitarlo con Supr";

// True when the path is not an existing regular file, is not UTF-8 or is
// listed in track_issues.
Result<bool> track_is_unavailable(Database& db, std::string_view path);
// The same with the track_issues lookup prepared once for many paths.
Result<library::Statement> prepare_issue_lookup(Database& db);
Result<bool> track_is_unavailable(library::Statement& issues, std::string_view path);

Result<std::int64_t> count_all_tracks(Database& db, std::string_view search);
Result<std::int64_t> count_filtered_tracks(Database& db, std::string_view search, const CatalogFilter& filter);
// Songs of the music folder with this locator.
Result<std::int64_t> count_source_tracks(Database& db, std::string_view locator);
// "Álbumes", "Artistas" or "Géneros"; any other key counts 0.
Result<std::int64_t> count_category_groups(Database& db, std::string_view category, std::string_view search);
Result<std::int64_t> count_favorites(Database& db, std::string_view search);
Result<std::int64_t> count_recent(Database& db, std::string_view search);
Result<std::int64_t> count_playlist_tracks(Database& db, std::int64_t playlist_id, std::string_view search);
Result<std::int64_t> count_playlists(Database& db);

// Songs matching the search, optionally only those of one folder key, in
// the order of `order` (a sort id, optionally "folder:"-prefixed).
Result<std::vector<SongRow>> query_all_songs_page(Database& db, std::int64_t offset, std::int64_t limit,
                                                  std::string_view search, std::string_view order,
                                                  const std::optional<std::string>& folder);
// Songs [offset, offset + limit) of one folder key each, as
// query_all_songs_page gives them for that folder, read with one statement
// for all of them: planning the statement again for every folder of a page
// cost more than reading its rows.
struct FolderSlice {
  std::string_view folder;
  std::int64_t offset = 0;
  std::int64_t limit = 0;
};
Result<std::vector<std::vector<SongRow>>> query_folder_slices(Database& db, std::string_view search,
                                                              std::string_view order,
                                                              const std::vector<FolderSlice>& slices);
// Songs matching the search and a filter, in the (folder-groupable) order.
// `dense_source` says that a "Fuente" filter holds a large share of the
// library, which changes only how the rows are found.
Result<std::vector<SongRow>> query_song_rows(Database& db, std::int64_t offset, std::int64_t limit,
                                             std::string_view search, const CatalogFilter& filter,
                                             std::string_view order, bool dense_source = false);
Result<std::vector<CategoryRow>> query_category_page(Database& db, std::string_view category, std::int64_t offset,
                                                     std::string_view search);
// Every row of a group section for a search (not empty), in the order of
// its pages; `covered` says which rows hold their cover already.
struct GroupList {
  std::vector<CategoryRow> rows;
  std::vector<bool> covered;
};
Result<GroupList> query_search_groups(Database& db, std::string_view category, std::string_view search);
// Reads the covers of the list's rows [first, last) that have none yet: a
// group's first matching path (for a genre, of a song with an album when
// one matches).
Status cover_groups(Database& db, std::string_view category, std::string_view search, GroupList& list,
                    std::size_t first, std::size_t last);
Result<std::vector<SongRow>> query_recent_page(Database& db, std::int64_t offset, std::int64_t limit,
                                               std::string_view search);
Result<std::vector<SongRow>> query_favorite_page(Database& db, std::int64_t offset, std::string_view search);
Result<std::vector<SongRow>> query_playlist_tracks_page(Database& db, std::int64_t playlist_id, std::int64_t offset,
                                                        std::string_view search);
Result<std::vector<PlaylistPageRow>> query_playlist_page(Database& db, std::int64_t offset);

// 0-based position of a path in the filtered, ordered song list.
Result<std::optional<std::int64_t>> song_position_in_view(Database& db, std::string_view path, std::string_view search,
                                                          std::string_view order, const CatalogFilter& filter);
// Position of a path among a playlist's matching songs; errors read as none.
std::optional<std::int64_t> playlist_position(Database& db, std::string_view search, std::string_view path,
                                              std::int64_t playlist_id);

// A random library track other than `current` and not listed in
// track_issues (known damaged or missing), or none.
Result<std::optional<std::string>> random_library_track(Database& db, const std::optional<std::string>& current);
// The library songs track_issues marks as damaged or missing.
Result<std::unordered_set<std::string>> marked_library_tracks(Database& db);

// Sets up the worker's own, read-only connection: a page cache large
// enough for the whole-library scans of counts and folder headers
// (16 MiB), and no memory-mapped file. The indexes the catalog walks come
// with the library schema.
void configure_worker_connection(Database& db);

}  // namespace melvo::catalog

namespace melvo::folder_tree {

using library::Database;

// ORDER BY list of a sort text; "folder:" groups by folder key first.
std::string folder_grouped_order(std::string_view sort);

struct FolderChild {
  std::string name;
  std::string relative_path;
  std::int64_t track_count = 0;
};

// One folder listing row: a subfolder or a song directly in the folder.
struct FolderPageRow {
  std::optional<FolderChild> folder;
  std::optional<catalog::SongRow> song;
};

// A window of a folder's entries: its subfolders holding matching songs
// (by name, ignoring case), then the matching songs directly in it.
Result<std::vector<FolderPageRow>> query_folder_page(Database& db, std::string_view locator,
                                                     std::string_view relative_folder, std::string_view search,
                                                     std::string_view sort, std::uint64_t offset, std::uint64_t limit);
// A folder's subfolders holding a match, by name ignoring case, each with
// its count of matching songs, and the number of matching songs directly
// in it.
struct FolderSummary {
  std::vector<FolderChild> subfolders;
  std::int64_t songs = 0;
  // For an outline: which subfolders' counts are read (none listed: all),
  // and the music folder whose links count them.
  std::vector<bool> counted;
  std::int64_t source_id = 0;
};
Result<FolderSummary> query_folder_summary(Database& db, std::string_view locator, std::string_view relative_folder,
                                           std::string_view search);
// The same, where without a search the subfolders' counts are left unread
// (a count per subfolder walks its files) until count_subfolders reads
// those of [first, last).
// With `links` (kept up to date by the caller) a music folder's top for a
// search comes from them.
Result<FolderSummary> query_folder_outline(Database& db, std::string_view locator, std::string_view relative_folder,
                                           std::string_view search, const catalog::FolderLinks* links = nullptr);
Status count_subfolders(Database& db, FolderSummary& summary, std::size_t first, std::size_t last);
// Every subfolder holding a match, by name ignoring case, with its count
// of matching songs.
Result<std::vector<FolderChild>> query_subfolders(Database& db, std::string_view locator,
                                                  std::string_view relative_folder, std::string_view search);
// Matching songs directly in the folder.
Result<std::int64_t> count_folder_songs(Database& db, std::string_view locator, std::string_view relative_folder,
                                        std::string_view search);
// The window of a folder listing whose subfolders are already known.
Result<std::vector<FolderPageRow>> folder_page_from(Database& db, const std::vector<FolderChild>& subfolders,
                                                    std::string_view locator, std::string_view relative_folder,
                                                    std::string_view search, std::string_view sort,
                                                    std::uint64_t offset, std::uint64_t limit);
// Subfolders holding a match plus matching songs directly in the folder.
Result<std::int64_t> count_folder_entries(Database& db, std::string_view locator, std::string_view relative_folder,
                                          std::string_view search);
// "display name/relative folder" of the innermost music folder holding the
// track, or the fallback when none does.
Result<std::string> folder_label(Database& db, std::int64_t track_id, std::string_view fallback);
// The same with its statement prepared once for many labels.
Result<library::Statement> prepare_folder_label(Database& db);
Result<std::string> folder_label(library::Statement& stmt, std::int64_t track_id, std::string_view fallback);
// The label of a header whose first track the music folder `name` holds
// at `locator` (its path in that folder).
std::string label_of_link(const std::string& name, std::string locator);

}  // namespace melvo::folder_tree
