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
// An optional single sign and decimal digits, as a signed 64-bit value.
std::optional<std::int64_t> parse_track_id(std::string_view text);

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

// Refuses more than 1 MiB without touching the database.
Status store_artwork(library::Database& db, std::int64_t playlist, const QByteArray& png);
// PNG only, at most 384 × 384 and 2 MiB decoded; an 8-bit RGBA image, or a
// null image.
QImage decode_cover_png(const QByteArray& png);

}  // namespace melvo::playlists
