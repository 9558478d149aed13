#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/playlists/playlist_handlers.h"
#include "app/playlists/queue_handlers.h"
#include "library/database.h"

namespace melvo::test {

// Every window operation the handlers call, recorded in order.
class RecordingHost : public playlists::WindowHost {
 public:
  std::vector<std::string> notices;
  std::vector<std::int64_t> refreshes;
  std::vector<std::vector<std::string>> opened;  // open_collection(kind, title, key)
  std::vector<catalog::ViewKey::Key> views;
  std::vector<int> focused_rows;
  std::vector<std::string> revealed;
  bool reveal_answer = true;
  std::vector<std::pair<std::string, playlists::PlaybackCollection>> started;
  std::vector<std::int64_t> shown_tracks;  // ids the catalog rows hold
  std::optional<std::string> dialog_answer;
  std::string dialog_title;
  playlists::FileFilter dialog_filter;
  std::string proposed_name;
  int dialogs = 0;
  // The owners the handlers reach through the host: what the catalog
  // browses and the playback state's flags.
  playlists::Browsing browse;
  playlists::PlaybackShared playing;

  void show_notice(std::string_view text) override { notices.emplace_back(text); }
  void refresh_view(std::int64_t offset) override { refreshes.push_back(offset); }
  void open_collection(catalog::FilterKind::Kind k, const std::string& t, const std::string& key) override {
    opened.push_back({std::string(catalog::text_of(k)), t, key});
  }
  void open_view(catalog::ViewKey::Key v) override { views.push_back(v); }
  void scroll_queue_to_row(int row) override { focused_rows.push_back(row); }
  bool reveal_in_file_manager(const std::string& path) override {
    revealed.push_back(path);
    return reveal_answer;
  }
  bool track_shown(std::int64_t id) override {
    return std::find(shown_tracks.begin(), shown_tracks.end(), id) != shown_tracks.end();
  }
  void start_track(const std::string& path, const playlists::PlaybackCollection& c) override {
    started.emplace_back(path, c);
  }
  playlists::Browsing browsing() const override { return browse; }
  void set_view(catalog::ViewKey::Key view) override { browse.current_view = view; }
  void set_collection(catalog::FilterKind::Kind kind, const std::string& label, const std::string& value) override {
    browse.catalog_filter_kind = kind;
    browse.catalog_filter_label = label;
    browse.catalog_filter_value = value;
  }
  void set_open_playlist(int id, const std::string& name) override {
    browse.open_playlist_id = id;
    browse.open_playlist_name = name;
  }
  void clear_search(bool) override {}
  playlists::PlaybackShared playback() const override { return playing; }
  void open_file(const std::string& title, const playlists::FileFilter& filter, ChosenPath chosen) override {
    ++dialogs;
    dialog_title = title;
    dialog_filter = filter;
    answer_or_hold(std::move(chosen));
  }
  void save_file(const std::string& title, const playlists::FileFilter& filter, const std::string& proposed,
                 ChosenPath chosen) override {
    ++dialogs;
    dialog_title = title;
    dialog_filter = filter;
    proposed_name = proposed;
    answer_or_hold(std::move(chosen));
  }
  // The dialog answers `dialog_answer` at once, or, with `hold_dialogs`,
  // stays open until `answer_held` (the user still choosing).
  bool hold_dialogs = false;
  ChosenPath held;
  void answer_held(const std::string& path) {
    ChosenPath chosen = std::move(held);
    held = nullptr;
    if (chosen) chosen(path);
  }
  void answer_or_hold(ChosenPath chosen) {
    if (hold_dialogs) {
      held = std::move(chosen);
    } else if (dialog_answer) {
      chosen(*dialog_answer);
    }
  }
  std::string last_notice() const { return notices.empty() ? std::string() : notices.back(); }
};

// A library file made through the real schema code, with the handlers on
// its connection.
class PlaylistsFixture {
 public:
  PlaylistsFixture();

  library::Database& db() { return connection_.db; }
  // A track row; the file is created on disk unless `on_disk` is false.
  std::int64_t add_track(const std::string& path, const std::string& title, bool on_disk = true,
                         const std::string& extra_columns = "", const std::string& extra_values = "");
  std::int64_t add_playlist(const std::string& name);
  void add_to_playlist(std::int64_t playlist, std::int64_t track, std::int64_t position);
  void queue(const std::vector<std::string>& paths);
  void exec(const std::string& sql);
  std::int64_t count(const std::string& sql);

  // The queued paths in position order, after checking that the
  // positions are exactly 0..n-1.
  std::vector<std::string> queue_paths();
  // A playlist's track ids in order, after checking that its positions
  // are unique and, when `dense`, exactly 0..n-1.
  std::vector<std::int64_t> playlist_tracks(std::int64_t playlist, bool dense = false);
  std::vector<std::int64_t> playlist_positions(std::int64_t playlist);

  // A music folder under the test's work directory.
  std::filesystem::path music;
  playlists::WindowState state;
  RecordingHost host;
  library::LibraryConnection connection_;
  QObject window;
  playlists::Queue owner{&connection_.db};
  // The window connection's one line of waiting writes.
  playlists::WaitingWrites writes{&connection_.db};
  queue_view::QueueHandlers queue_handlers;
  playlists::PlaylistHandlers handlers;
};

// The same handlers without a library connection.
struct NoLibrary {
  playlists::WindowState state;
  RecordingHost host;
  QObject window;
  playlists::Queue owner{nullptr};
  playlists::WaitingWrites writes{nullptr};
  queue_view::QueueHandlers queue_handlers{state, host, owner, writes};
  playlists::PlaylistHandlers handlers{state, host, nullptr, queue_handlers, &window};
};

}  // namespace melvo::test
