#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "app/catalog/song_actions.h"
#include "app/main_window/main_window.h"
#include "app/settings/settings_window.h"
#include "app/shell/context.h"
#include "app/wiring/navigation.h"
#include "app/wiring/notices.h"
#include "app/wiring/window_ref.h"
#include "audio/cue.h"
#include "library/database.h"

namespace melvo::sources {
struct SourcesContext;
class SourcesWindow;
}  // namespace melvo::sources

namespace melvo::wiring {

class PlaylistWiring;

// Everything the registered callbacks share. Each callback keeps only a
// weak reference to this object and to the main window: it runs only on
// the window's thread, while both exist.
class Handlers {
 public:
  explicit Handlers(app::ShellContext& ctx);
  ~Handlers();

  void register_first_groups();
  void register_second_groups();

  const std::shared_ptr<navigation::NavigationState>& navigation() const { return navigation_; }

  // Installs `body(window, args…)` as the handler of a window callback.
  template <typename... Args, typename F>
  void on(app::Callback<Args...> callback, F body) {
    app::MainWindow* main = window_.get();
    if (main == nullptr) return;
    main->on(callback, [this, alive = std::weak_ptr<bool>(alive_), body](Args... args) {
      if (alive.expired()) return;
      if (app::MainWindow* w = window_.get()) body(*w, args...);
    });
  }

  app::ShellContext& ctx() { return *ctx_; }
  settings::Preferences& prefs() { return *ctx_->prefs; }
  catalog::CatalogView* catalog() { return ctx_->catalog.get(); }
  library::Database* library() { return ctx_->library ? &ctx_->library->db : nullptr; }
  app::MainWindow* window() { return window_.get(); }

  // The floating notice window's hooks: it fills and shows itself for a
  // playback notice the preferences let through, and hides on request.
  void install_notice_window(std::function<void(app::MainWindow&, const app::ShownPlayer&, NoticeKind)> show,
                             std::function<void()> hide) {
    notices_.show_window = std::move(show);
    notices_.hide_window = std::move(hide);
  }

  // The queue changed length: the window's queue members, the transport
  // flags and the side panel follow.
  void queue_changed(std::int64_t length);
  void start_track(const std::string& path, std::optional<catalog::PlaybackCollection> collection);

 private:
  void register_window_group();
  void register_support_link();
  void register_navigation();
  void register_settings();
  void register_secondary_windows();
  void register_notices();
  void register_playback();
  void register_sources();
  void register_page_workers();
  // The settings pages' lists, read once, when the pages first show.
  void load_page_lists_once();
  void register_catalog();
  void register_startup_sound();

  // The save step of quitting: the resume point, then the window state.
  void persist_state(app::MainWindow& main);

  app::ShellContext* ctx_;
  WindowRef window_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::shared_ptr<navigation::NavigationState> navigation_ = std::make_shared<navigation::NavigationState>();
  std::shared_ptr<settings::SettingsWindow> settings_window_;
  settings::SettingsContext settings_ctx_;
  bool page_lists_loaded_ = false;
  PlaybackNoticeState notices_;

  struct Ports;
  std::unique_ptr<Ports> ports_;
  std::unique_ptr<catalog::SongActions> song_actions_;
  std::unique_ptr<sources::SourcesWindow> sources_window_;
  std::unique_ptr<sources::SourcesContext> sources_ctx_;
  std::unique_ptr<PlaylistWiring> playlists_;
};

}  // namespace melvo::wiring
