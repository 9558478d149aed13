#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// M3U playlist files: written as UTF-8 with "#EXTM3U" and one path per
// line; read as UTF-8 of at most 2 MiB and 10,000 entries.
namespace melvo::playlists {

inline constexpr std::int64_t kM3uByteLimit = 2'097'152;
inline constexpr std::size_t kM3uEntryLimit = 10'000;

// Why a file could not be read: the import's failure numbers.
enum class M3uFailure { unreadable = 0, not_utf8 = 1, too_large = 2, too_many_entries = 3 };

// One entry: the path as joined to the file's folder and lexically cleaned
// of "." and "..", and its canonical form (links followed) when it has one.
struct M3uEntry {
  std::string cleaned;
  std::string canonical;  // empty when it cannot be resolved
};

std::variant<M3uFailure, std::vector<M3uEntry>> read_m3u_entries(const std::string& path);

// "{name}.m3u8" with "/" and control characters replaced by "_" and
// leading dots dropped, so the name stays one file in the chosen folder.
std::string proposed_export_name(const std::string& playlist_name);

// The line written for a track: relative below `base` (by components),
// else the stored path; invalid UTF-8 replaced. None for a path holding a
// line break, which would split into two entries.
std::optional<std::string> export_line(const std::string& stored, const std::string& base);

}  // namespace melvo::playlists
