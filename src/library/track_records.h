#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "library/sqlite.h"
#include "util/status.h"

// What the player writes about single tracks of the library: the recently
// played list, the tracks that would not play, and favorites.
namespace melvo::library {

struct TrackLabels {
  std::string title;
  std::string artist;  // empty when the track has none
};

// The title and artist of the library track at `path`; none when the path
// is not in the library.
Result<std::optional<TrackLabels>> track_labels(Database& db, std::string_view path);

// One play in the recently played list and the entry it replaced, so that
// a play that failed can be taken back.
struct RecentPlay {
  std::int64_t track_id = 0;
  std::int64_t played_order = 0;
  struct Entry {
    std::int64_t played_order = 0;
    std::optional<std::int64_t> played_at;
  };
  std::optional<Entry> before;  // none: the track was not listed
};

// Moves the track at `path` to the top of the recently played list, in one
// transaction; none when the path is not in the library.
Result<std::optional<RecentPlay>> record_recent_play(Database& db, std::string_view path);
// Puts the track's entry back as it was before `play`, unless a later play
// has moved it since; true when a row changed.
Result<bool> take_back_recent_play(Database& db, const RecentPlay& play);
Status clear_recent_plays(Database& db);

// The reasons a track's file is marked: it could not be opened, or its
// audio could not be decoded. A folder scan keeps a damaged mark while the
// file's size and modification time are unchanged, and drops a missing
// mark once the file is there again.
inline constexpr std::string_view kIssueMissing = "missing";
inline constexpr std::string_view kIssueDamaged = "damaged";

// `reason` is kIssueMissing or kIssueDamaged; a newer reason replaces an
// older one.
Status record_track_issue(Database& db, std::string_view path, std::string_view reason);
Status forget_track_issue(Database& db, std::string_view path);

// Adds the track to favorites or takes it out, in one transaction. True
// when it was added, false when taken out, none when no track has that id.
Result<std::optional<bool>> toggle_favorite(Database& db, std::int64_t track_id);

}  // namespace melvo::library
