#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "library/sqlite.h"
#include "util/status.h"

namespace melvo::playback {

// The song after `path` in the whole library in the order of `sort_key`
// (a sort id, optionally "folder:"-prefixed), wrapping from the last song
// to the first unless `wrap` is false; the first song without a path or for
// a path outside the library; none for an empty library. Songs listed in
// track_issues (known damaged or missing) are passed over; none when no
// other is left. Database errors come back as they are.
Result<std::optional<std::string>> next_song_in_order(library::Database& db, const std::optional<std::string>& path,
                                                      std::string_view sort_key, bool wrap = true);

// The sort key of the library walk: the window's sort inside each folder.
std::string library_walk_key(std::string_view catalog_sort);

}  // namespace melvo::playback
