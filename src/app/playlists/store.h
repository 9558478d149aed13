#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QImage>

#include "library/sqlite.h"
#include "util/status.h"

// Playlist rules every writer keeps: names of 1 to 80 characters, unique
// without regard to case; positions unique and ordered (removals leave
// gaps, a move renumbers 0..n-1); covers are small PNGs.
namespace melvo::playlists {

inline constexpr int kNameLimit = 80;
inline constexpr int kImportNameLimit = 70;
inline constexpr int kDescriptionLimit = 500;
inline constexpr qsizetype kArtworkLimit = 1'048'576;
inline constexpr int kCoverSide = 384;
inline constexpr std::uint64_t kCoverDecodeBytes = 2'097'152;  // a stored cover, decoded

// White space trimmed at both ends; 1 to 80 characters (Unicode scalar values).
Result<std::string> validate_playlist_name(std::string_view name);
// Trimmed, then at most `limit` characters, cut at a character boundary.
std::string trim_and_cut(std::string_view text, int limit);

// A new playlist named `base`, or "base (2)" … "base (100)" when taken.
Result<std::int64_t> create_unique_playlist(library::Database& db, const std::string& base);
// The playlist name of an imported file: its stem, trimmed, at most 70
// characters; "Lista importada" without a text stem; none when blank.
std::optional<std::string> import_playlist_name(const std::string& path);

// A missing row is an error.
Result<std::string> playlist_name(library::Database& db, std::int64_t id);
Result<std::optional<std::int64_t>> track_id_for_path(library::Database& db, const std::string& path);
Result<std::optional<std::int64_t>> track_position(library::Database& db, std::int64_t playlist, std::int64_t track);

// Moves `moved` right before or after `target` and renumbers the whole
// playlist 0..n-1, in one transaction. False when either song is not in it.
Result<bool> move_playlist_track_rows(library::Database& db, std::int64_t playlist, std::int64_t moved,
                                      std::int64_t target, bool after);

// Appends the track unless the playlist holds it already; false when it
// does or when the playlist is gone.
Result<bool> add_track_to_playlist(library::Database& db, std::int64_t playlist, std::int64_t track);
// Rows removed.
Result<std::int64_t> remove_track_from_playlist(library::Database& db, std::int64_t playlist, std::int64_t track);
// Library tracks matching `search` (all for an empty one) that the playlist
// does not hold, in folder, title and path order.
Result<std::vector<std::int64_t>> tracks_not_in_playlist(library::Database& db, std::int64_t playlist,
                                                         const std::string& search);
// Appends the tracks, then each folder's songs in title order, in one
// transaction; answers how many rows were added.
Result<std::int64_t> add_to_playlist(library::Database& db, std::int64_t playlist,
                                     const std::vector<std::int64_t>& tracks, const std::vector<std::string>& folders);
Result<std::int64_t> count_library_tracks(library::Database& db);

struct PlaylistSummary {
  std::int64_t id = 0;
  std::string name;
  std::int64_t songs = 0;
};
// Playlists whose name matches `search` (all for an empty one), by name.
Result<std::vector<PlaylistSummary>> list_playlists(library::Database& db, const std::string& search,
                                                    std::int64_t limit, std::int64_t offset);
// Rows removed.
Result<std::int64_t> delete_playlist(library::Database& db, std::int64_t id);

// The stored cover (at most 1 MiB, else empty) and the description; what
// cannot be read stays empty.
struct PlaylistDetails {
  QByteArray png;
  std::string description;
};
PlaylistDetails read_playlist_details(library::Database& db, std::int64_t id);

struct CoverChange {
  enum class Kind { Keep, Replace, Remove } kind = Kind::Keep;
  QByteArray png;  // for Replace
};
// A new playlist (`id` < 0) or new name and description for one, with its
// cover change, in one transaction; answers the playlist's id. Fails when
// the playlist is gone.
Result<std::int64_t> save_playlist_details(library::Database& db, std::int64_t id, std::string_view name,
                                           std::string_view description, const CoverChange& cover);

// Refuses more than 1 MiB without touching the database.
Status store_artwork(library::Database& db, std::int64_t playlist, const QByteArray& png);
// PNG only, at most 384 × 384 and 2 MiB decoded; an 8-bit RGBA image, or a
// null image.
QImage decode_cover_png(const QByteArray& png);

}  // namespace melvo::playlists
