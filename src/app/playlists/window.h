#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QImage>

#include "app/playlists/playback_collection.h"

// What the queue and playlist handlers work on: the members of the main
// window and its UI globals that the panel state owns, under their
// canonical names, and ports onto the other owners (the catalog's browsing
// state, the playback state) and the window's operations. The shell
// connects the ports to the owners and the window.
namespace melvo::playlists {

using catalog::PlaybackCollection;

// One row of the queue view's page.
struct QueueRow {
  std::string artist;
  std::string duration;  // "m:ss", empty without a duration
  std::string path;      // as text, invalid UTF-8 replaced
  std::string title;
  int position = 0;
  bool available = false;

  bool operator==(const QueueRow&) const = default;
};

// The queue view's global (QueueState).
struct QueueState {
  std::vector<QueueRow> rows;
  std::string filter_text;
  int page_offset = 0;
  bool has_next_page = false;
  bool view_open = false;
  std::string removed_path;  // empty: nothing to undo
  int removed_position = 0;
  std::string notice;
};

// One row of the playlist list.
struct PlaylistEntry {
  std::string name;
  int song_count = 0;
  int id = 0;

  bool operator==(const PlaylistEntry&) const = default;
};

// The playlist list and add-songs picker global (PlaylistPickerState).
struct PlaylistPickerState {
  std::vector<PlaylistEntry> playlists;
  int library_song_count = 0;
  bool many_playlists = false;
  int picker_playlist_id = -1;
  std::string picker_playlist_name;
  int picked_track_count = 0;
  int picked_folder_count = 0;
  int selection_revision = 0;
};

// What the playback state tells these handlers, read from it when asked:
// they never change it.
struct PlaybackShared {
  bool track_starting = false;  // a start was asked for and not yet answered
  bool has_collection = false;
  // The player's own next-availability rule, read after the queue changed:
  // every control and the desktop show the one answer the player acts on.
  bool next_available = false;
  bool shuffle = false;
};

// What the window browses, read from the catalog, their owner, when asked.
struct Browsing {
  catalog::ViewKey::Key current_view = catalog::ViewKey::Home;
  catalog::FilterKind::Kind catalog_filter_kind = catalog::FilterKind::Unfiltered;
  std::string catalog_filter_label;
  std::string catalog_filter_value;
  std::int64_t catalog_page_start = 0;
  int open_playlist_id = -1;
  std::string open_playlist_name;
};

// The members these handlers change and the panel state owns (it hands
// them to the window once a handler has run): the queue side panel and
// its transport flags, the open playlist's editor and cover, the folder
// selection's counts, and the queue view's and playlist picker's globals.
struct WindowState {
  // Queue side panel and transport.
  std::string queue_selected_path;
  int queue_window_start = 0;
  std::string playback_source;
  bool track_loaded = false;
  bool can_go_next = false;
  std::vector<std::string> queue_panel_titles;
  std::vector<std::string> queue_panel_subtitles;
  std::vector<std::string> queue_panel_durations;
  std::vector<std::string> queue_panel_paths;
  std::vector<QImage> queue_panel_covers;
  std::vector<bool> queue_panel_flags;

  // Playing playlist, editor and cover.
  int playing_playlist_id = -1;
  std::string playing_playlist_name;
  std::string playlist_editor_description;
  QImage playlist_editor_cover;   // the stored cover
  QImage playlist_cover_pending;  // the preview
  bool playlist_cover_loading = false;
  int playlist_cover_request = 0;

  // Folder selection counters.
  int selected_folder_count = 0;
  int folder_song_count = 0;
  int folder_count_generation = 0;

  QueueState queue;
  PlaylistPickerState picker;
};

// A file dialog filter: its (Spanish) name and extensions without dots.
struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

// The catalog's browsing state, its owner, as these handlers see it: what
// the window browses, read when asked, and the changes they make to it,
// which the window shows once the view is refreshed.
class BrowsePort {
 public:
  virtual ~BrowsePort() = default;
  virtual Browsing browsing() const = 0;
  virtual void set_view(catalog::ViewKey::Key view) = 0;
  virtual void set_collection(catalog::FilterKind::Kind kind, const std::string& label, const std::string& value) = 0;
  virtual void set_open_playlist(int id, const std::string& name) = 0;
  // Clears the search and, when `to_top`, scrolls the list to its top.
  virtual void clear_search(bool to_top) = 0;
};

// The playback state as these handlers see it: read only.
class PlaybackView {
 public:
  virtual ~PlaybackView() = default;
  virtual PlaybackShared playback() const = 0;
};

// The window operations and neighbouring services the handlers call, with
// the ports onto the catalog and the player.
class WindowHost : public BrowsePort, public PlaybackView {
 public:
  // A Spanish text for the notice line; the host translates it. Texts
  // built with the message formatter arrive translated already.
  virtual void show_notice(std::string_view text) = 0;
  virtual void refresh_view(std::int64_t row_offset) = 0;
  virtual void open_collection(catalog::FilterKind::Kind kind, const std::string& title, const std::string& key) = 0;
  virtual void open_view(catalog::ViewKey::Key view) = 0;
  virtual void scroll_queue_to_row(int row) = 0;
  virtual bool reveal_in_file_manager(const std::string& path) = 0;
  // Whether the library list's rows hold this song (the catalog's path index).
  virtual bool track_shown(std::int64_t id) = 0;
  virtual void start_track(const std::string& path, const PlaybackCollection& collection) = 0;
  // Desktop dialogs. Each returns while its dialog is open; `chosen` runs
  // later, from the event loop, with the path the user chose, and not at
  // all when the dialog was cancelled or the host is gone by then. Texts
  // are translated.
  using ChosenPath = std::function<void(const std::string& path)>;
  virtual void open_file(const std::string& title, const FileFilter& filter, ChosenPath chosen) = 0;
  virtual void save_file(const std::string& title, const FileFilter& filter, const std::string& proposed_name,
                         ChosenPath chosen) = 0;
};

// A host for work that needs none of the window's operations (a rebuild
// off the window, a benchmark): every call does nothing, finds nothing and
// answers no.
class QuietWindowHost final : public WindowHost {
 public:
  void show_notice(std::string_view) override {}
  void refresh_view(std::int64_t) override {}
  void open_collection(catalog::FilterKind::Kind, const std::string&, const std::string&) override {}
  void open_view(catalog::ViewKey::Key) override {}
  void scroll_queue_to_row(int) override {}
  bool reveal_in_file_manager(const std::string&) override { return false; }
  bool track_shown(std::int64_t) override { return false; }
  void start_track(const std::string&, const PlaybackCollection&) override {}
  Browsing browsing() const override { return {}; }
  void set_view(catalog::ViewKey::Key) override {}
  void set_collection(catalog::FilterKind::Kind, const std::string&, const std::string&) override {}
  void set_open_playlist(int, const std::string&) override {}
  void clear_search(bool) override {}
  PlaybackShared playback() const override { return {}; }
  void open_file(const std::string&, const FileFilter&, ChosenPath) override {}
  void save_file(const std::string&, const FileFilter&, const std::string&, ChosenPath) override {}
};

}  // namespace melvo::playlists
