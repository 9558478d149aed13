#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "app/playlists/playback_collection.h"
#include "audio/duration.h"
#include "vocab/repeat_mode.h"

namespace melvo::settings {
struct Preferences;
}
namespace melvo::playlists {
class Queue;
}

// The now-playing state of the UI thread, shared by the transport
// operations, the engine event pump, the resume store and the catalog.
namespace melvo::playback {

using audio::Duration;
using catalog::PlaybackCollection;

// What start_track is asked to play.
struct TrackRequest {
  std::string path{};
  std::optional<PlaybackCollection> collection = std::nullopt;  // none: a single track
  bool from_queue = false;                                      // the pump removes it from the queue once it starts
  bool from_history = false;                                    // the replaced track is not pushed onto the history
  bool automatic = false;                                       // not asked for by the user
  // For a collection whose rest becomes the queue: whether the song was one
  // of its songs when its start was asked for. start_track answers it once,
  // so that a song taken out of the collection before the queue is written
  // (its heart clicked as it starts) still leaves the rest queued.
  std::optional<bool> in_collection = std::nullopt;
};

// Whether starting a song of a collection of this kind makes the queue the
// rest of it (the others are remembered in place and walked).
bool queues_rest(PlaybackCollection::Kind kind);

// A Pause or Resume sent and not yet confirmed by the engine.
struct PendingToggle {
  std::optional<std::string> toggle_path;
  bool resume = false;
  bool announce = false;
};

// A Next asked for while the queue is being written: it runs, as asked,
// once the queue is in.
struct DeferredNext {
  bool automatic = false;
  std::optional<std::string> override_path;
};

// The queue being made the rest of a started collection off the UI thread,
// or, without the queue writer, in the window connection's line of writes.
// Until its answer the table still holds the queue before it (the UI
// connection reads that snapshot whole), so what reads the queue head waits
// for the answer.
struct PendingQueue {
  std::uint64_t generation = 0;
  // What is being queued: the songs of `collection` after `path`.
  PlaybackCollection collection;
  std::string path;
  // The collection has songs besides the started one.
  bool has_rest = false;
  std::optional<DeferredNext> next;
  // Another start came after this one: a failed write then leaves the
  // state that start made.
  bool later_start = false;
  // What the start replaced, put back when the write fails.
  bool before_from_collection = false;
  PlaybackCollection before_collection;
  std::optional<std::string> before_anchor;
  int before_playlist_id = -1;
};

// A queued song that started there, or failed to, and so has left the
// queue while the table may still list it: its removal waits in the window
// connection's line for another program's hold on the library, or was
// given up (`waiting` false), and is given again at the next song change.
struct LeavingSong {
  std::string path;
  bool waiting = true;
};

// The pump keeps at most this many replaced tracks.
inline constexpr std::size_t kHistoryLimit = 100;

struct PlaybackState {
  std::deque<std::string> history;
  // Sent to the engine, waiting for its TrackStarted or Failed.
  std::optional<TrackRequest> pending_request;
  // The newest request made while one was pending; started after it.
  std::optional<TrackRequest> queued_request;
  std::optional<std::string> current_path;
  // The title and artist shown for current_path when it started: a resume
  // point takes them with its path. The bar may name another song
  // meanwhile (one whose start failed), whose texts are not this one's.
  std::string current_title;
  std::string current_artist;
  // current_path stopped where the rest of it could not be decoded: not
  // played, so the next start does not put it in the history.
  bool current_failed = false;
  // The song whose start failed last, none once a song started after it:
  // Next and the next song's end go on from its place, as from a song that
  // played, and never start it again right away. It lends nothing else:
  // Play, the history and the resume point keep current_path's.
  std::optional<std::string> failed_path;
  // The request that started current_path (none: a start nobody asked
  // for): a failure later in the track is handled as its start's would be.
  std::optional<TrackRequest> started_request;
  // Meaningful only while collection_anchor is present.
  PlaybackCollection collection;
  std::optional<std::string> collection_anchor;
  std::optional<PendingToggle> pending_toggle;
  Duration position;
  // Of position, what the output had not played out at the engine's last
  // report: the desktop's media controls are told what was heard.
  Duration unheard{};
  std::optional<Duration> duration;
  // Where current_path must start because the engine does not hold it.
  std::optional<Duration> resume_position;
  // The queue's owner, which keeps its length; null reads as an empty
  // queue. It outlives this state.
  const playlists::Queue* queue = nullptr;
  std::optional<PendingQueue> queue_pending;
  // The next choice passes over these, as it will once their rows are out.
  std::vector<LeavingSong> leaving_queue;
  bool queue_from_collection = false;
  bool has_next_in_collection = false;
  bool playing = false;
  bool paused = false;
  bool advance_started = false;
  // A Stop was sent and its Stopped has not arrived: nothing starts on its
  // own (advance, early mix, skip past a failed track) before it does.
  bool stop_pending = false;
  // Pause was asked for while a start was on its way: the track is paused
  // as soon as it is reported started.
  bool pause_on_start = false;
  RepeatMode repeat_mode = RepeatMode::Off;
  bool shuffle = true;
};

// The state at start-up over the queue `queue`: repeat from
// `initial_repeat`, shuffle remembered only when `remember_shuffle` is on
// (on otherwise).
PlaybackState initial_playback_state(const settings::Preferences& prefs, const playlists::Queue* queue);

// The queue's length as its owner reads it; 0 without one.
std::int64_t queue_length(const PlaybackState& state);

// An independent copy.
PlaybackCollection clone_collection(const PlaybackCollection& collection);

// Equal as collections: the same kind with the fields that kind uses equal.
bool same_collection(const PlaybackCollection& a, const PlaybackCollection& b);
bool same_collection(const std::optional<PlaybackCollection>& a, const std::optional<PlaybackCollection>& b);

// Whether `path` has left the queue though its row may still be there.
bool left_queue(const PlaybackState& state, const std::string& path);
// Whether Next can play something: a queued song, a next track in the
// collection, the rest of a collection being queued, or the library walk,
// which also starts the first song when nothing has started (not once a
// collection's rest has run out of the queue).
bool next_available(const PlaybackState& state);

}  // namespace melvo::playback
