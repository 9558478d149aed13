#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include "app/playlists/collections.h"
#include "app/playlists/db_util.h"
#include "app/playlists/m3u.h"
#include "app/playlists/queue_handlers.h"
#include "app/playlists/window.h"
#include "library/sqlite.h"

namespace melvo::playlists {

// Songs and whole folders picked in the add-songs panel, in picking order.
struct PickerSelection {
  std::vector<std::int64_t> track_ids;
  std::vector<std::string> folder_paths;
};

// The cover change the next save writes.
struct CoverUnchanged {};
struct CoverRemove {};
struct CoverReplace {
  QByteArray png;
};
using PendingCover = std::variant<CoverUnchanged, CoverRemove, CoverReplace>;

// The collection the window shows, or none.
std::optional<PlaybackCollection> current_collection(const Browsing& browsing);

// The playlist handlers of the main window and its globals, on the UI
// thread's connection (null when the library could not be opened). A call
// from another thread than the one that made the object does nothing.
// `window` identifies the main window for cover results: a result for a
// window that is gone is dropped.
class PlaylistHandlers {
 public:
  PlaylistHandlers(WindowState& state, WindowHost& host, library::Database* db, queue_view::QueueHandlers& queue,
                   QObject* window)
      : state_(state), host_(host), db_(db), queue_(queue), window_(window), ui_thread_(std::this_thread::get_id()) {}

  // Collections.
  void play_collection();
  void enqueue_collection();
  // False when the save failed at once; true when it was saved, or waits
  // for the library and is told when it ends.
  bool save_collection_as_playlist(const std::string& name);
  void count_folder_selection(const std::string& locator, const std::string& folder);
  int folder_selection_state(const std::string& locator, const std::string& folder) const;
  void play_selected_folders();

  // Membership and order of the open playlist.
  void add_track_to_playlist(std::int64_t track);
  void remove_track_from_playlist(std::int64_t track);
  void move_playlist_track(std::int64_t moved, std::int64_t target, bool after);

  // Add-songs picker.
  void open_picker(int playlist_id, const std::string& name);
  void toggle_picked_song(std::int64_t id);
  void toggle_picked_folder(const std::string& path);
  bool is_song_picked(std::int64_t id) const;
  bool is_folder_picked(const std::string& path) const;
  void pick_all_matches(const std::string& search, bool select);
  void add_picked(bool add);

  // Playlist list and lifecycle.
  void refresh_playlists(const std::string& search, int offset);
  void open_playlist();
  void delete_playlist();

  // Editor and cover.
  void load_playlist_editor();
  void reset_cover_editor(bool show_stored);
  void clear_pending_cover();
  void pick_cover_image(int token);
  void apply_cover_image(int token, const QByteArray& png);
  // A prepared cover, and the answer of a write that waited for another
  // program's hold on the library, arrive outside any of the window's
  // callbacks; the shell runs them the way it runs those, so the state
  // they change reaches the window. Without a delivery they apply at once.
  using LateDelivery = std::function<void(std::function<void()> apply)>;
  void set_late_delivery(LateDelivery deliver) {
    queue_.writes().set_delivery(deliver);
    deliver_late_ = std::move(deliver);
  }
  // False when the save failed at once; true when it was saved, or waits
  // for the library and is told when it ends.
  bool save_playlist_details(const std::string& name, std::int64_t id, const std::string& description);

  // M3U files: each asks for a file and returns; the work is done with the
  // answer, when the user has given one.
  void export_m3u();
  void import_m3u();

  const PickerSelection& picker_selection() const { return picked_; }
  const collections::FolderSelection& folder_selection() const { return folders_; }
  const PendingCover& pending_cover() const { return pending_; }

 private:
  bool on_ui_thread() const { return std::this_thread::get_id() == ui_thread_; }
  void picker_changed();
  // Has the catalog show the playlist's songs in the playlists view.
  void show_playlist(std::int64_t id, const std::string& name);
  void start_collection(const PlaybackCollection& c, const char* empty_notice, bool allow_shuffle);
  // Failure number of the import, or the new playlist's id, name and counts.
  struct Imported {
    std::int64_t id = 0;
    std::string name;
    std::int64_t added = 0;
    std::int64_t skipped = 0;
  };
  // The file's entries and the playlist name it gives, or the failure's
  // number; then the playlist they make (none when no entry named a song).
  struct ImportRead {
    std::vector<M3uEntry> entries;
    std::string name;
  };
  static std::variant<int, ImportRead> read_import(const std::string& path);
  static Result<std::optional<Imported>> store_import(library::Database& db, const ImportRead& read);
  void leave_picker(std::int64_t playlist);
  void import_chosen(const std::string& path);
  void prepare_chosen_cover(const std::string& path, int token);
  void export_chosen(std::int64_t id, const std::string& path);
  // Runs `body` only while these handlers exist: a dialog's answer may
  // come after they are gone.
  WindowHost::ChosenPath while_alive(std::function<void(const std::string&)> body);

  WindowState& state_;
  WindowHost& host_;
  library::Database* db_;
  queue_view::QueueHandlers& queue_;
  QPointer<QObject> window_;
  std::thread::id ui_thread_;
  PickerSelection picked_;
  collections::FolderSelection folders_;
  PendingCover pending_;
  LateDelivery deliver_late_;
  // The window connection's waiting writes, the queue's own among them.
  WaitingWrites& writes_ = queue_.writes();
  // Cover results and dialog answers check this before they reach the
  // handlers.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace melvo::playlists
