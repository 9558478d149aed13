#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <thread>

#include "app/playlists/db_util.h"
#include "app/playlists/queue.h"
#include "app/playlists/window.h"

namespace melvo::queue_view {

using playlists::QueueRow;
using playlists::WindowHost;
using playlists::WindowState;

inline constexpr int kPanelRows = 15;

// The queue head line: the head's file name ("Archivo local" when it is
// not text), or the random-library text for an empty queue. `head` is the
// path at position 0, none for an empty queue. Untranslated.
std::string playback_source_text(const std::optional<std::string>& head);
// Gives each panel row of `after` (its paths set, its covers not yet) the
// cover that `before` showed for the same path. The covers' requester asks
// only for paths it has not asked for yet: a rebuild of the same songs that
// dropped their covers would leave placeholders for good.
void keep_shown_covers(const WindowState& before, WindowState& after);
// Index of the first row whose path equals `path`, -1 when none.
int row_of_path(const std::string& path, const std::vector<QueueRow>& rows);

// The queue handlers of the side panel and the queue view. They change the
// queue through its owner and read it on the owner's connection (null when
// the library could not be opened). A call from another thread than the
// one that made the object does nothing. A change that another program's
// hold on the library keeps waiting is made, and told, once the library is
// free or the wait is given up; its places are read when it is made.
// The changes wait in `writes`, the line of all the window connection's
// writes (over the queue's connection), so they keep their order with the
// rest; a change still waiting when the handlers go is made all the same.
class QueueHandlers {
 public:
  QueueHandlers(WindowState& state, WindowHost& host, playlists::Queue& queue, playlists::WaitingWrites& writes)
      : state_(state),
        host_(host),
        queue_(queue),
        db_(queue.db()),
        ui_thread_(std::this_thread::get_id()),
        writes_(writes) {}

  playlists::Queue& queue() { return queue_; }
  playlists::WaitingWrites& writes() { return writes_; }

  void move_queued_song(const std::string& moved, const std::string& target, bool after);
  void step_queue_selection(int direction, bool move);
  void move_to_queue_head(const std::string& path);
  void emit_queue_position(const std::string& path);
  void remove_from_queue(std::int64_t position);
  void restore_removed_track();
  void clear_queue();
  void save_queue_as_playlist(const std::string& name);
  void reveal_queue_item(const std::string& path);
  void reload_queue_page();

  // Models and head line.
  void load_queue_page();
  void rebuild_queue_model(std::int64_t requested_offset);
  void refresh_queue_head_name();
  // Recomputes the transport flags for a queue of `length` songs; the
  // next flag is the player's own rule, so it agrees with what Next does.
  void recompute_transport(std::int64_t length);
  // Head line, then the side panel at the current window start.
  void queue_refresh();

 private:
  bool on_ui_thread() const { return std::this_thread::get_id() == ui_thread_; }
  // Selects the song at `target` after a step, the panel following.
  void select_stepped(std::int64_t target, bool moved);
  void step_failed(const playlists::WriteEnd& end);

  WindowState& state_;
  WindowHost& host_;
  playlists::Queue& queue_;
  library::Database* db_;
  std::thread::id ui_thread_;
  playlists::WaitingWrites& writes_;
};

}  // namespace melvo::queue_view
