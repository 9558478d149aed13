#include "app/catalog/queries.h"
#include "app/playback/controller.h"
#include "app/playback/song_lookup.h"
#include "library/paths.h"

// Which track plays next.
namespace melvo::playback {
namespace {

// A lookup that failed counts as finding nothing.
std::optional<std::string> found(Result<std::optional<std::string>> result) {
  if (!result) return std::nullopt;
  return std::move(*result);
}

}  // namespace

std::optional<std::string> Controller::next_in_collection(const std::optional<std::string>& override_path) {
  if (!state_.collection_anchor || !db_) return std::nullopt;
  if (state_.shuffle && state_.collection.kind == PlaybackCollection::Kind::Playlist) {
    const std::string& reference = override_path         ? *override_path
                                   : state_.failed_path  ? *state_.failed_path
                                   : state_.current_path ? *state_.current_path
                                                         : *state_.collection_anchor;
    return found(lookups_.playlist_next_path(*db_, state_.collection.playlist_id, reference, true));
  }
  return found(lookups_.collection_next_path(*db_, state_.collection, state_.collection_anchor));
}

bool Controller::play_next(bool automatic, const std::optional<std::string>& override_path) {
  std::optional<TrackRequest> choice;
  const bool repeats = automatic && !override_path && state_.repeat_mode == RepeatMode::Track;
  if (db_ && state_.queue_pending && !repeats) {
    // The queue head is not written yet: the pump asks again with the
    // answer. The newest Next counts.
    state_.queue_pending->next = DeferredNext{automatic, override_path};
    return true;
  }
  if (db_) {
    if (repeats) {
      if (state_.current_path) choice = TrackRequest{.path = *state_.current_path};
    } else if (auto head = found(lookups_.queue_path_at(*db_, 0))) {
      choice = TrackRequest{.path = std::move(*head)};
      choice->from_queue = true;
    } else if (state_.collection_anchor) {
      if (auto next = next_in_collection(override_path)) {
        choice = TrackRequest{.path = std::move(*next), .collection = clone_collection(state_.collection)};
      }
    } else if (!state_.queue_from_collection) {
      // No collection context: walk the whole library. The user's Next at
      // its end starts it again from the top; an automatic advance from the
      // track that ended stops there, so the library is not played round
      // for ever.
      const std::optional<std::string> start = override_path        ? override_path
                                               : state_.failed_path ? state_.failed_path
                                                                    : state_.current_path;
      const bool wraps = !automatic && !override_path;
      const std::string key = library_walk_key(window_.catalog_sort());
      const auto pick = [&](const std::optional<std::string>& from) {
        return state_.shuffle ? found(catalog::random_library_track(*db_, from))
                              : found(next_song_in_order(*db_, from, key, wraps));
      };
      auto next = pick(start);
      if (!next && wraps) next = pick(std::nullopt);
      if (next) choice = TrackRequest{.path = std::move(*next)};
    }
  }

  // The walk wrapped round to the song that just failed (it was the only
  // one left): starting it again would only fail again.
  if (choice && state_.failed_path && library::same_path(choice->path, *state_.failed_path)) choice.reset();
  if (!choice) {
    if (!automatic) window_.show_notice(state_.collection_anchor ? kNoSongsInCollection : kNoSongsInLibrary);
    return false;
  }
  choice->automatic = automatic;
  return start_track(std::move(*choice));
}

}  // namespace melvo::playback
