#include <vector>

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

// Queued songs looked at in one choice: a run of greyed songs longer than
// this is left for the next choice.
constexpr std::int64_t kQueueLookahead = 64;

bool marked(library::Statement& issues, const std::string& path) {
  issues.reset();
  issues.bind(1, path);
  auto row = issues.step();
  return row && *row && issues.column_int(0) != 0;
}

}  // namespace

std::optional<std::string> Controller::queued_choice(std::optional<std::string>& place) {
  auto issues = catalog::prepare_issue_lookup(*db_);
  std::vector<std::string> passed;
  std::optional<std::string> choice;
  for (std::int64_t at = 0; at < kQueueLookahead && !choice; ++at) {
    auto path = found(lookups_.queue_path_at(*db_, at));
    if (!path) break;
    // Gone from the queue, its row not yet out.
    if (left_queue(state_, *path)) continue;
    // Only the library's marks count: a file gone since it was queued is
    // tried once, and its failure marks it. The queue goes on when the
    // marks cannot be read: the start itself then tells about a song that
    // will not play.
    if (issues && marked(*issues, *path)) {
      passed.push_back(std::move(*path));
    } else {
      choice = std::move(path);
    }
  }
  // A greyed song has had its try: it leaves the queue as one whose start
  // failed would, without being tried again, and its place is kept so the
  // library goes on after it once the queue is out.
  for (const std::string& path : passed) {
    if (drop_queued_) drop_queued_(path);
  }
  if (!passed.empty()) {
    place = passed.back();
    keep_place(TrackRequest{.path = passed.back(), .from_queue = true});
  }
  return choice;
}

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

bool Controller::play_next(bool automatic, const std::optional<std::string>& asked_place) {
  std::optional<TrackRequest> choice;
  std::optional<std::string> override_path = asked_place;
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
    } else if (auto head = queued_choice(override_path)) {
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
      const bool wraps = !automatic && !asked_place;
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
