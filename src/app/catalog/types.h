#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "vocab/catalog_keys.h"

namespace melvo::catalog {

// The filter categories a request carries as text; the three group kinds
// share their section's text ("Álbumes" lists the albums and filters to one).
inline constexpr const char* kAlbums = text_of(FilterKind::Albums).data();
inline constexpr const char* kArtists = text_of(FilterKind::Artists).data();
inline constexpr const char* kGenres = text_of(FilterKind::Genres).data();
inline constexpr const char* kSource = text_of(FilterKind::Source).data();
inline constexpr const char* kIndividual = text_of(FilterKind::Individual).data();
inline constexpr const char* kPlaylist = text_of(FilterKind::Playlist).data();
inline constexpr const char* kDirectory = text_of(FilterKind::Directory).data();

inline constexpr const char* kUnclassified = "Sin clasificar";
inline constexpr const char* kQueryFailedNotice = "No se pudo consultar el catálogo local";

// Rows per page query, and the block every placed offset is a multiple of.
inline constexpr std::int64_t kPageRows = 120;
inline constexpr std::int64_t kBlockRows = 40;

struct CatalogFilter {
  std::string category;
  std::string value;
  std::string detail;
};

struct CatalogRequest {
  std::optional<std::int64_t> target_playlist_id;
  // A view without a list of its own (settings, support) reads as the
  // plain song list.
  ViewKey::Key section = ViewKey::Home;
  std::string search;
  CatalogFilter filter;
  std::string sort;
  std::vector<std::string> collapsed_folders;
  std::optional<std::string> reveal_path;
  std::uint64_t offset = 0;
  bool folder_listing = false;
  bool virtual_scroll = false;
};

struct SongRow {
  std::int64_t id = 0;
  std::string local_path;
  std::string title;
  std::optional<std::string> artist;
  std::optional<std::string> album;
  std::optional<std::string> genre;
  std::optional<std::int64_t> duration_seconds;
  std::optional<std::uint64_t> file_size;
  std::optional<std::string> track_number;
  std::optional<std::int64_t> year;
  bool is_favorite = false;
  std::optional<std::string> day_bucket;
  bool unavailable = false;
  // COALESCE(folder_path, local_path): the key of the folder group the song
  // belongs to, the same text its folder header carries.
  std::string folder_key;
};

struct FolderGroupRow {
  std::string folder;
  std::string label;
  std::int64_t song_count = 0;
  std::int64_t duration_seconds = 0;
  std::int64_t end_position = 0;
};

struct CategoryRow {
  std::string cover_path;
  std::string name;
  std::optional<std::string> artist;
  std::int64_t song_count = 0;
};

struct PlaylistPageRow {
  std::int64_t id = 0;
  std::string name;
  std::int64_t song_count = 0;
};

struct DirectoryRow {
  std::string source_locator;
  std::string name;
  std::string relative_path;
  std::int64_t song_count = 0;
};

using CatalogRow = std::variant<SongRow, FolderGroupRow, CategoryRow, PlaylistPageRow, DirectoryRow>;

struct HomeSummary {
  std::vector<std::int64_t> suggestion_kinds;
  std::int64_t album_count = 0;
  std::int64_t artist_count = 0;
  std::int64_t recent_count = 0;
};

// Where the groups of the folder-grouped song list lie, for the whole list:
// what the list needs to lay out every header row, scroll and move across
// groups, while the page itself carries only the headers its window shows.
struct FolderGroupLayout {
  // Every group's end position, in list order.
  std::vector<std::uint64_t> ends;
  // Per group: shown folded (collapsed, and not holding a revealed song).
  std::vector<bool> folded;
};

struct CatalogPage {
  std::optional<std::uint64_t> reveal_row;
  std::vector<CatalogRow> rows;
  // Present in the virtual-scroll folder-grouped song list only.
  std::optional<FolderGroupLayout> folder_groups;
  std::vector<std::uint64_t> row_positions;
  std::vector<bool> in_playlist;
  std::optional<HomeSummary> home;
  std::optional<std::string> reveal_path;
  std::uint64_t generation = 0;
  std::uint64_t total = 0;
  std::uint64_t offset = 0;
  bool ok = false;
};

// Whole-library answers (counts, group lists) of one library state; see
// app/catalog/memo.h.
struct CatalogMemo;
// Each track's folder, kept across changes; see app/catalog/track_folders.h.
class TrackFolders;
// Each music folder link's place at the folder's top, kept across changes;
// see app/catalog/folder_links.h.
class FolderLinks;
// Each track's album, artist and genre, kept across changes; see
// app/catalog/track_groups.h.
class TrackGroups;

// What the worker thread keeps between requests: the counts, group lists
// and folder figures of the current library state, so that paging, sorting
// and collapsing do not rescan the library; dropped on any change. Each
// track's folder outlives a change, which the library's change log tells
// it. Made on first use.
struct FolderGroupCache {
  std::shared_ptr<CatalogMemo> memo;
  std::shared_ptr<TrackFolders> track_folders;
  std::shared_ptr<FolderLinks> folder_links;
  std::shared_ptr<TrackGroups> track_groups;
};

CatalogPage failure_page(std::uint64_t generation);

}  // namespace melvo::catalog
