#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Paths are kept as the bytes the file system gives; "text" below means a
// path that is valid UTF-8. Only text paths are ever stored in the library.
namespace melvo::sources {

// True when the file name's extension names a format the player reads
// (mp3, wav, ogg, flac, in any ASCII case). The contents are not looked at.
bool is_supported_audio_file(std::string_view path);

// Whole seconds since 1970 of the file's modification time; none before 1970.
std::optional<std::int64_t> modified_seconds(const struct stat& metadata);

// The file length, clamped to the largest signed 64-bit value.
std::int64_t clamped_size(const struct stat& metadata);

bool is_valid_text(std::string_view bytes);

// The last path component, empty when the path ends in a separator, "." or "..".
std::string_view file_name(std::string_view path);

// The file name without its last extension ("a.b.flac" gives "a.b",
// ".mp3" stays ".mp3"); none when the path has no file name.
std::optional<std::string_view> file_stem(std::string_view path);

// The stem when it is text, else the placeholder title "Archivo local".
std::string stem_title(std::string_view path);

// The parent directory as text; empty when there is none or it is not text.
std::string parent_text(std::string_view path);

// The path below `base`, compared by whole components ("/a/bc" is not below
// "/a/b"); none when the path does not lie strictly under it.
std::optional<std::string> relative_below(std::string_view path, std::string_view base);

// `dir` + "/" + `name`, without doubling the separator after "/".
std::string join_path(std::string_view dir, std::string_view name);

// The path with "." and ".." parts and doubled or trailing separators
// taken out by its text alone, links not looked at ("/a/./b//../c/" gives
// "/a/c"; a ".." at the root stays there, a relative one that leads out
// is kept): one file written in two ways is one path.
std::string lexically_cleaned(std::string_view path);

inline constexpr std::string_view kPlaceholderTitle = "Archivo local";

}  // namespace melvo::sources
