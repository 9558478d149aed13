#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/playlists/playback_collection.h"
#include "library/sqlite.h"
#include "util/status.h"

// Playback collections: each kind lists its songs as (path, ordering) rows;
// a smaller ordering plays first.
namespace melvo::collections {

using catalog::PlaybackCollection;
using FolderSelection = std::vector<std::pair<std::string, std::string>>;  // (locator, relative folder)

// Whether the items rows carry their ordering, or only the paths of the
// members: the ordering sorts every row of the collection.
enum class Items { Ordered, Members };
// The items query of a kind; it reads ?1 (id), ?2 (title) and ?3 (detail).
std::string items_query(PlaybackCollection::Kind kind, Items items = Items::Ordered);
// The JSON array of [locator, folder] pairs, without spaces.
std::string folder_selection_json(const FolderSelection& selection);

// A prepared statement that starts with the args header and has the three
// values of the collection bound; `tail` follows the header and holds the
// items query in place of "{}".
Result<library::Statement> prepare_with_items(library::Database& db, const PlaybackCollection& collection,
                                              const std::string& tail, Items items = Items::Ordered);

// The first playable song (no current path) or the one after `current`.
Result<std::optional<std::string>> collection_next_path(library::Database& db, const PlaybackCollection& collection,
                                                        const std::optional<std::string>& current);
Result<std::optional<std::string>> playlist_next_path(library::Database& db, std::int64_t playlist,
                                                      const std::optional<std::string>& current, bool shuffle);

// Check: whether the started song is one of the collection's songs is
// looked up in the queue's transaction. Member: it was one when its start
// was asked for, which holds even after it left the collection (a heart
// clicked as it started): the rest is every other song, as then.
enum class StartedSong { Check, Member };

// In one transaction, the queue becomes the collection's songs after
// `path`, in collection order. False (and the queue as it was) when `path`
// is checked and is not one of its songs.
Result<bool> replace_queue_with_rest(library::Database& db, const PlaybackCollection& collection,
                                     const std::string& path, StartedSong started = StartedSong::Check);

struct Membership {
  bool member = false;    // `path` is one of the collection's songs
  bool has_rest = false;  // the collection has a song besides `path`
};
// Both without ordering the collection: a look-up and the first other row.
Result<Membership> membership(library::Database& db, const PlaybackCollection& collection, const std::string& path);

// Appends the collection's songs that are not queued yet, in collection
// order; answers how many.
Result<std::int64_t> enqueue_collection(library::Database& db, const PlaybackCollection& collection);
Result<std::int64_t> count_collection(library::Database& db, const PlaybackCollection& collection);

struct SavedPlaylist {
  std::int64_t id = 0;
  std::int64_t songs = 0;
};
// A new playlist named `name` (checked already) with the collection's
// library songs in collection order, in one transaction; fails when no
// song would go in.
Result<SavedPlaylist> save_collection_as_playlist(library::Database& db, const PlaybackCollection& collection,
                                                  std::string_view name);

// 2 selected, 1 a sub-folder (or, for a source row, a folder) of it is
// selected, 0 otherwise.
int folder_selection_state(const FolderSelection& selection, const std::string& locator, const std::string& folder);
// Removes the first equal pair, or appends it.
void toggle_folder(FolderSelection& selection, const std::string& locator, const std::string& folder);

}  // namespace melvo::collections
