#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/catalog/view.h"
#include "app/playlists/db_util.h"
#include "app/playlists/playback_collection.h"
#include "app/playlists/queue.h"
#include "library/sqlite.h"

namespace melvo::catalog {

// The parts of the player the song actions call; the shell connects them.
class PlaybackPort {
 public:
  virtual ~PlaybackPort() = default;
  virtual void start_track(const std::string& path, std::optional<PlaybackCollection> collection) = 0;
  // A start refused before the player: the song keeps its place as one
  // that failed to start does.
  virtual void keep_place(const std::string& path, std::optional<PlaybackCollection> collection) = 0;
};

class QueuePort {
 public:
  virtual ~QueuePort() = default;
  // The queue's owner, which the song actions write it through.
  virtual playlists::Queue& queue() = 0;
  // The queue has `length` songs now: recompute the transport flags and
  // rebuild the queue panel.
  virtual void queue_changed(std::int64_t length) = 0;
};

class RevealPort {
 public:
  virtual ~RevealPort() = default;
  virtual bool reveal_in_file_manager(const std::string& path) = 0;
};

// The song actions of the library lists, on the UI thread's connection
// (null when the library could not be opened). Songs arrive as their
// library id and are found through the view's track paths. A favourite, a
// queued song or the history's clearing waits in `writes`, the line of all
// the connection's writes, while another program's hold on the library
// keeps it waiting, and is told when it is written, or when the wait is
// given up.
class SongActions {
 public:
  SongActions(CatalogView& view, library::Database* db, playlists::WaitingWrites& writes, PlaybackPort& playback,
              QueuePort& queue, RevealPort& reveal)
      : view_(view), db_(db), writes_(writes), playback_(playback), queue_(queue), reveal_(reveal) {}

  void play_track(std::int64_t id);
  void toggle_favorite(std::int64_t id);
  void enqueue_track(std::int64_t id);
  void reveal_track(std::int64_t id);
  void clear_history();

 private:
  // The shown song's id and path, or none.
  std::optional<std::pair<std::int64_t, std::string>> shown_song(std::int64_t id) const;
  bool unplayable(const std::string& path);
  void refresh_in_place();

  CatalogView& view_;
  library::Database* db_;
  playlists::WaitingWrites& writes_;
  PlaybackPort& playback_;
  QueuePort& queue_;
  RevealPort& reveal_;
};

}  // namespace melvo::catalog
