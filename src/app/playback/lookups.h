#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/playlists/playback_collection.h"
#include "library/sqlite.h"
#include "util/status.h"

namespace melvo::playback {

// The queue and collection lookups that next-track selection needs; the
// shell backs them with the queue and playlist code.
class CollectionLookups {
 public:
  virtual ~CollectionLookups() = default;
  // The path of the queue row at `position`, or none.
  virtual Result<std::optional<std::string>> queue_path_at(library::Database& db, std::int64_t position) = 0;
  // The first playable track of the collection (no current path) or the one
  // after `current`, skipping tracks known to be broken or gone from disk.
  virtual Result<std::optional<std::string>> collection_next_path(library::Database& db,
                                                                  const catalog::PlaybackCollection& collection,
                                                                  const std::optional<std::string>& current) = 0;
  // As above inside one playlist; `shuffle` picks a random other entry.
  virtual Result<std::optional<std::string>> playlist_next_path(library::Database& db, std::int64_t playlist,
                                                                const std::optional<std::string>& current,
                                                                bool shuffle) = 0;
};

}  // namespace melvo::playback
