#include "app/playback/state.h"

#include <algorithm>

#include "app/playlists/queue.h"
#include "app/settings/preferences.h"
#include "library/paths.h"

namespace melvo::playback {

PlaybackState initial_playback_state(const settings::Preferences& prefs, const playlists::Queue* queue) {
  PlaybackState state;
  state.queue = queue;
  state.repeat_mode = prefs.initial_repeat ? RepeatMode::Track : RepeatMode::Off;
  state.shuffle = prefs.remember_shuffle ? prefs.last_shuffle : true;
  return state;
}

bool queues_rest(PlaybackCollection::Kind kind) {
  using Kind = PlaybackCollection::Kind;
  return kind == Kind::Favorites || kind == Kind::Album || kind == Kind::Artist;
}

PlaybackCollection clone_collection(const PlaybackCollection& collection) { return collection; }

bool same_collection(const PlaybackCollection& a, const PlaybackCollection& b) {
  using Kind = PlaybackCollection::Kind;
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case Kind::Playlist:
      return a.playlist_id == b.playlist_id;
    case Kind::Favorites:
      return true;
    case Kind::Album:
      return a.title == b.title && a.key == b.key;
    case Kind::Artist:
    case Kind::Genre:
      return a.title == b.title;
    case Kind::Folders:
      return a.folders == b.folders;
  }
  return false;
}

bool same_collection(const std::optional<PlaybackCollection>& a, const std::optional<PlaybackCollection>& b) {
  if (!a || !b) return !a && !b;
  return same_collection(*a, *b);
}

std::int64_t queue_length(const PlaybackState& state) { return state.queue != nullptr ? state.queue->length() : 0; }

bool left_queue(const PlaybackState& state, const std::string& path) {
  return std::any_of(state.leaving_queue.begin(), state.leaving_queue.end(),
                     [&path](const LeavingSong& song) { return library::same_path(song.path, path); });
}

bool next_available(const PlaybackState& state) {
  if (state.queue_pending) return state.queue_pending->has_rest;
  return queue_length(state) != 0 || state.has_next_in_collection ||
         (!state.queue_from_collection && !state.collection_anchor);
}

}  // namespace melvo::playback
