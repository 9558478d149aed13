#include "app/wiring/wiring.h"

#include <climits>
#include <memory>
#include <utility>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>
#include <QThreadPool>

#include "app/catalog/navigation.h"
#include "app/catalog/queries.h"
#include "app/desktop/reveal.h"
#include "app/event_log.h"
#include "app/library/integrity_check.h"
#include "app/playback/controller.h"
#include "app/settings/apply.h"
#include "app/settings/handlers.h"
#include "app/shell/now_playing_state.h"
#include "app/shell/panel_state.h"
#include "app/shell/settings_state.h"
#include "app/sources/handlers.h"
#include "app/windows/compact_window.h"
#include "app/windows/notice_window.h"
#include "app/windows/secondary_windows.h"
#include "app/wiring/handlers.h"
#include "app/wiring/playlist_wiring.h"
#include "app/wiring/settings_adapter.h"
#include "app/wiring/window_state.h"
#include "library/database.h"
#include "library/resume_store.h"
#include "locale/format.h"
#include "main/main_window_handlers.h"
#include "platform/linux/floating/connection.h"
#include "platform/linux/floating/surface.h"
#include "platform/linux/hotkeys/hotkeys.h"
#include "platform/linux/window/activation.h"

namespace melvo::wiring {
namespace {

// The address of the donation page that the support view offers, chosen
// when the program is built (MELVO_DONATION_ADDRESS); empty offers none.
constexpr const char* kDonationAddress = MELVO_DONATION_ADDRESS;

constexpr std::string_view kPreferenceSaveFailed = "No se pudo guardar la preferencia";

std::string to_std(const QString& text) { return text.toStdString(); }

// The source handlers' view of the main window.
class WindowSources final : public sources::SourcesWindow {
 public:
  explicit WindowSources(Handlers& handlers) : handlers_(handlers) {}

  void set_music_folders(const QStringList& folders) override {
    if (auto* w = handlers_.window()) w->set(mw::music_folders, folders);
  }
  void show_notice(const QString& text) override {
    if (auto* w = handlers_.window()) w->show_notice(text, false);
  }
  // The selected row is the user's: the window's own value.
  int catalog_selected_row() const override {
    auto* w = const_cast<Handlers&>(handlers_).window();
    return w != nullptr ? w->get(mw::current_row) : 0;
  }
  void set_catalog_selected_row(int row) override {
    if (auto* c = handlers_.catalog()) c->state().current_row = row;
    if (auto* w = handlers_.window()) w->set(mw::current_row, row);
  }
  int catalog_total_rows() const override { return browse().list_row_count; }
  int catalog_first_row() const override { return browse().catalog_page_start; }
  void refresh_catalog(int first_row) override {
    auto* c = handlers_.catalog();
    if (c == nullptr) return;
    c->refresh_view(static_cast<std::uint64_t>(std::max(first_row, 0)));
    c->host().catalog_changed();
  }
  void refresh_queue() override {
    if (handlers_.library() == nullptr) return;
    playlists::Queue& queue = app::queue_of(handlers_.ctx());
    queue.committed();
    handlers_.queue_changed(queue.length());
  }

 private:
  // The list's counts are the catalog's, not the window's copy.
  const catalog::BrowseState& browse() const {
    return navigation::browse_state(const_cast<Handlers&>(handlers_).catalog());
  }
  Handlers& handlers_;
};

}  // namespace

// The song actions' ports onto the player, the queue and the desktop.
struct Handlers::Ports final : catalog::PlaybackPort, catalog::QueuePort, catalog::RevealPort {
  explicit Ports(Handlers& h) : handlers(h) {}
  void start_track(const std::string& path, std::optional<catalog::PlaybackCollection> collection) override {
    handlers.start_track(path, std::move(collection));
  }
  void keep_place(const std::string& path, std::optional<catalog::PlaybackCollection> collection) override {
    if (handlers.ctx().controller)
      handlers.ctx().controller->keep_place({.path = path, .collection = std::move(collection)});
  }
  playlists::Queue& queue() override { return app::queue_of(handlers.ctx()); }
  void queue_changed(std::int64_t length) override { handlers.queue_changed(length); }
  bool reveal_in_file_manager(const std::string& path) override {
    return catalog::reveal_in_file_manager(QByteArray::fromStdString(path));
  }
  Handlers& handlers;
};

Handlers::Handlers(app::ShellContext& ctx) : ctx_(&ctx) {
  if (ctx.window != nullptr) window_ = WindowRef(*ctx.window);
  if (!ctx.prefs) ctx.prefs = std::make_shared<settings::Preferences>(settings::default_preferences());
  notices_.preferences = ctx.prefs;
}

Handlers::~Handlers() { *alive_ = false; }

void Handlers::register_first_groups() {
  register_window_group();
  register_support_link();
  register_navigation();
  register_settings();
  register_secondary_windows();
  register_notices();
}

void Handlers::register_second_groups() {
  register_playback();
  register_sources();
  register_page_workers();
  register_catalog();
  playlists_ = std::make_unique<PlaylistWiring>(*this);
  playlists_->register_callbacks();
  register_startup_sound();
}

// ---- window state, close and quit ----

void Handlers::persist_state(app::MainWindow& main) {
  // The last save of the run: a reader of the file at quit is waited for.
  if (ctx_->controller) ctx_->controller->save_resume_point(library::HeldFile::keep_trying);
  main.raise(mw::save_window_state);
}

void Handlers::register_window_group() {
  app::MainWindow* main = window_.get();
  if (main == nullptr) return;
  on(mw::minimize_window, [](app::MainWindow& w) { minimize_window(w); });
  restore_window_geometry(*main, prefs(), [ctx = ctx_] { return app::active_settings(*ctx).prefer_primary_monitor; });
  on(mw::save_window_state, [this](app::MainWindow& w) { save_window_state(w, prefs()); });
  // The title bar's close button and the window system's close request.
  on(mw::quit, [this](app::MainWindow& w) {
    if (ctx_->tray) {
      w.raise(mw::save_window_state);
      w.window()->hide();
      return;
    }
    w.window()->hide();
    w.raise(mw::quit_application);
  });
  on(mw::persist_state, [this](app::MainWindow& w) { persist_state(w); });
  on(mw::quit_application, [this](app::MainWindow& w) {
    persist_state(w);
    QCoreApplication::quit();
  });
}

void Handlers::register_support_link() {
  if (app::MainWindow* main = window_.get()) main->install_support_page(QString::fromLatin1(kDonationAddress));
}

// ---- navigation and theme ----

void Handlers::register_navigation() {
  on(mw::open_view, [this](app::MainWindow& w, catalog::ViewKey::Key view) {
    navigation::navigate(w, *navigation_, catalog(), prefs(), view);
    if (view == catalog::ViewKey::Settings) load_page_lists_once();
  });
  on(mw::toggle_theme, [this](app::MainWindow&) { navigation::toggle_theme(settings_ctx_); });
  // The catalog turns idle once the newest request's page is on display:
  // then a pending restore of the navigation applies, before the window is
  // given the page.
  if (catalog::CatalogView* view = catalog()) {
    view->set_idle_listener([this, alive = std::weak_ptr<bool>(alive_)] {
      if (alive.expired()) return;
      if (app::MainWindow* w = window_.get()) navigation::apply_scroll_restore(*w, *navigation_, catalog());
    });
  }
}

// ---- settings ----

void Handlers::register_settings() {
  app::MainWindow* main = window_.get();
  if (main == nullptr) return;
  settings_window_ = make_settings_window(*main, app::settings_state(*ctx_), ctx_->secondary_windows,
                                          [ctx = ctx_] { return app::shown_player(*ctx).shuffle; });
  settings_ctx_ = make_settings_context(*ctx_, settings_window_);
  const settings::SettingsContext& s = settings_ctx_;
  auto sizing = std::make_shared<LiveWindowSize>();
  on(mw::set_interface_size, [&s, sizing](app::MainWindow& w, int percent) {
    sizing->change_interface_size(w, [&] {
      settings::set_interface_size(s, percent);
      return int(s.prefs->interface_size);
    });
  });
  // Another screen, or a panel that came or went, may hold another size.
  if (QQuickWindow* window = main->window()) {
    const auto refit = [this, sizing, alive = std::weak_ptr<bool>(alive_)] {
      if (const auto a = alive.lock(); !a || !*a) return;
      if (app::MainWindow* w = window_.get()) sizing->screen_changed(*w, prefs().interface_size);
    };
    const auto follow_work_area = [window, refit](QScreen* screen) {
      if (screen != nullptr) QObject::connect(screen, &QScreen::availableGeometryChanged, window, refit);
    };
    follow_work_area(window->screen());
    QObject::connect(window, &QWindow::screenChanged, window, [refit, follow_work_area](QScreen* screen) {
      follow_work_area(screen);
      refit();
    });
  }
  on(mw::set_catalog_options, [&s](app::MainWindow&, const QString& display, const QString& sort) {
    settings::set_catalog_view(s, to_std(display), to_std(sort));
  });
  on(mw::set_catalog_folder_tree, [&s](app::MainWindow&, bool on) { settings::set_folder_tree(s, on); });
  on(mw::toggle_focus_mode, [&s](app::MainWindow&) { settings::toggle_focus_mode(s); });
  on(mw::toggle_track_notices, [&s](app::MainWindow&) { settings::toggle_track_notices(s); });
  on(mw::save_notification_settings, [&s](app::MainWindow&, const QString& controls, int duration, double opacity,
                                          const QString& position, bool show_cover, const QString& mode) {
    settings::save_notification_options(s, to_std(controls), duration, float(opacity), to_std(position), show_cover,
                                        to_std(mode));
  });
  on(mw::save_shortcuts, [&s](app::MainWindow&, const QString& a, const QString& b, const QString& c, const QString& d,
                              const QString& e, const QString& f, const QString& g) {
    settings::save_local_shortcuts(s, {to_std(a), to_std(b), to_std(c), to_std(d), to_std(e), to_std(f), to_std(g)});
  });
  on(mw::reset_shortcuts, [&s](app::MainWindow&) { settings::restore_local_shortcuts(s); });
  on(mw::global_shortcuts_answer,
     [&s](app::MainWindow&, bool accepted) { settings::apply_global_shortcut_result(s, accepted); });
  ctx_->hotkeys_closed = [&s, alive = std::weak_ptr<bool>(alive_)] {
    if (const auto a = alive.lock(); a && *a) settings::global_shortcut_channel_closed(s);
  };
  on(mw::save_global_shortcuts, [&s](app::MainWindow&, const QString& a, const QString& b, const QString& c,
                                     const QString& d, const QString& e, const QString& f, bool enabled) {
    settings::save_global_shortcuts(s, {to_std(a), to_std(b), to_std(c), to_std(d), to_std(e), to_std(f)}, enabled);
  });
}

// ---- secondary windows ----

void Handlers::register_secondary_windows() {
  if (ctx_->secondary_windows)
    app::wire_secondary_windows(*ctx_->secondary_windows,
                                {[ctx = ctx_] { return ctx->window; }, [ctx = ctx_] { return app::shown_player(*ctx); },
                                 [ctx = ctx_] { return app::active_settings(*ctx); },
                                 [ctx = ctx_] { return app::appearance(*ctx); }, ctx_->prefs});
  // A desktop shortcut's token brings its window forward: the compact
  // player's for the mini player shortcut (which has just shown it), the
  // main window's otherwise. A layer surface takes no activation.
  on(mw::activate_with_token, [this](app::MainWindow& w, const QString& token, bool compact) {
    if (compact) {
      app::SecondaryWindows* windows = ctx_->secondary_windows.get();
      QQuickWindow* target = windows && windows->compact ? windows->compact->window() : nullptr;
      if (target != nullptr && floating::surface_for_window(target) == nullptr) {
        window::activate_wayland(*target, token.toStdString());
      }
      return;
    }
    // The search shortcut has shown the main window already.
    if (QQuickWindow* main = w.window()) window::activate_wayland(*main, token.toStdString());
  });
}

// ---- playback notices ----

void Handlers::register_notices() {
  // The desktop sender replaces the notice window only on Wayland sessions
  // without a layer-shell surface for it: the session counts, not the
  // window system the program draws with (an X11 window in a Wayland
  // session has no layer surface either).
  app::NoticeWindow* notice = ctx_->secondary_windows ? ctx_->secondary_windows->notice.get() : nullptr;
  const bool layer_surface = notice != nullptr && floating::surface_for_window(notice->window()) != nullptr;
  notices_.native = notifications::start_native_notices({layer_surface, hotkeys::is_wayland_session()});
  app::MainWindow* main = window_.get();
  if (notice != nullptr && main != nullptr) {
    install_notice_window(
        [this, notice](app::MainWindow& w, const app::ShownPlayer& player, NoticeKind kind) {
          notice->show_notice(w, player, app::active_settings(*ctx_), app::appearance(*ctx_), prefs(), kind);
        },
        [notice] { notice->hide(); });
    app::wire_notice_window(*notice, *main, [this, alive = std::weak_ptr<bool>(alive_)] {
      return alive.expired() ? NoticeKind::test : notices_.last_kind;
    });
  }
  on(mw::notify_track, [this](app::MainWindow& w, bool automatic) {
    show_playback_notice(w, app::shown_player(*ctx_), notices_, NoticeKind::now_playing, automatic);
  });
  on(mw::notify_pause_state, [this](app::MainWindow& w) {
    show_playback_notice(w, app::shown_player(*ctx_), notices_, NoticeKind::playback_toggle, false);
  });
  on(mw::preview_notice, [this](app::MainWindow& w) {
    show_playback_notice(w, app::shown_player(*ctx_), notices_, NoticeKind::test, false);
  });
  // A notice on screen is refilled, for the new cover.
  on(mw::refresh_notice_title, [this, notice](app::MainWindow& w) {
    if (notice != nullptr && notice->shown()) {
      notice->fill(w, app::shown_player(*ctx_), app::active_settings(*ctx_), app::appearance(*ctx_), prefs(),
                   notices_.last_kind);
    }
  });
  on(mw::close_notice, [this](app::MainWindow&) { hide_playback_notice(notices_); });
}

// ---- playback ----

void Handlers::start_track(const std::string& path, std::optional<catalog::PlaybackCollection> collection) {
  if (!ctx_->controller) return;
  playback::TrackRequest request;
  request.path = path;
  request.collection = std::move(collection);
  ctx_->controller->start_track(std::move(request));
}

void Handlers::register_playback() {
  auto with_controller = [this](auto action) {
    return [this, action](app::MainWindow&, auto... args) {
      if (ctx_->controller) action(*ctx_->controller, args...);
    };
  };
  on(mw::play_pause_plain, with_controller([](playback::Controller& c) { c.toggle_play_pause(false); }));
  on(mw::play_pause_from_shortcut, with_controller([](playback::Controller& c) { c.toggle_play_pause(true); }));
  on(mw::stop, with_controller([](playback::Controller& c) { c.stop(); }));
  on(mw::play_random, with_controller([](playback::Controller& c) { c.play_next(false); }));
  on(mw::start_stored_track, with_controller([](playback::Controller& c) { c.previous(); }));
  on(mw::toggle_repeat, with_controller([](playback::Controller& c) { c.toggle_repeat(); }));
  on(mw::toggle_shuffle, with_controller([](playback::Controller& c) { c.toggle_shuffle(); }));
  on(mw::save_volume, with_controller([](playback::Controller& c) { c.commit_volume(); }));
  on(mw::toggle_mute, with_controller([](playback::Controller& c) { c.toggle_mute(); }));
  on(mw::seek, with_controller([](playback::Controller& c, double seconds) { c.seek(float(seconds)); }));
  on(mw::set_volume, with_controller([](playback::Controller& c, double volume) { c.set_volume(float(volume)); }));
  // A queued song the next-song choice passes over leaves the queue as a
  // removal does, the queue's lists and the transport following; in the
  // window connection's line, as the choice passes over it again while
  // another program's hold on the library keeps it there.
  if (ctx_->controller) {
    ctx_->controller->set_queue_drop([this, alive = std::weak_ptr<bool>(alive_)](const std::string& path) {
      const auto live = alive.lock();
      if (!live || !*live) return;
      app::window_writes(*ctx_)->run<bool>(
          [queue = app::queue_owner(*ctx_), path](library::Database&) { return queue->remove_path(path); },
          [this, alive](Result<bool> removed, playlists::WriteEnd end) {
            const auto still = alive.lock();
            if (!still || !*still) return;
            if (!removed) return playlists::log_write_failure(library(), end);
            if (*removed) queue_changed(app::queue_of(*ctx_).length());
          });
    });
  }
}

// ---- sources ----

void Handlers::register_sources() {
  sources_window_ = std::make_unique<WindowSources>(*this);
  sources_ctx_ = std::make_unique<sources::SourcesContext>();
  sources_ctx_->window = [this]() -> sources::SourcesWindow* {
    return window_.get() != nullptr ? sources_window_.get() : nullptr;
  };
  sources_ctx_->library = [this] { return library(); };
  sources_ctx_->indexer = &ctx_->indexer_commands;
  sources_ctx_->count_individual_tracks = [](library::Database& db) {
    return catalog::count_filtered_tracks(db, "", catalog::CatalogFilter{catalog::kIndividual, "", ""});
  };
  sources_ctx_->drop_queued_path = [this](library::Database& db, const std::string& path) {
    return app::queue_of(*ctx_).drop_path_in_transaction(db, path);
  };
  const sources::SourcesContext& s = *sources_ctx_;
  on(mw::add_music_files, [&s](app::MainWindow&) { sources::on_add_music_files(s); });
  on(mw::add_music_folders, [&s](app::MainWindow&) { sources::on_add_music_folders(s); });
  on(mw::remove_all_individual_files, [&s](app::MainWindow&) { sources::on_remove_all_individual_files(s); });
  on(mw::restore_excluded_tracks, [&s](app::MainWindow&) { sources::on_restore_excluded_tracks(s); });
  on(mw::remove_music_folder, [&s](app::MainWindow&, int index) { sources::on_remove_music_folder(s, index); });
  on(mw::remove_individual_file, [&s](app::MainWindow&, qint64 id) { sources::on_remove_individual_file(s, id); });
  on(mw::remove_from_library, [&s](app::MainWindow&, qint64 id) { sources::on_exclude_track(s, id); });
  on(mw::files_dropped, [&s](app::MainWindow&, const QStringList& paths) {
    std::vector<std::string> local;
    for (const QString& path : paths) local.push_back(to_std(path));
    if (!local.empty()) sources::import_dropped_paths(s, local);
  });
  if (app::MainWindow* main = window_.get(); main != nullptr && main->handlers() != nullptr) {
    // The window hands over local paths only (remote URLs are dropped there).
    main->handlers()->set_drop_ready([alive = std::weak_ptr<bool>(alive_)](const QStringList& paths) {
      return !alive.expired() && !paths.isEmpty();
    });
  }
  on(mw::remove_current_row, [this](app::MainWindow& w) { navigation::exclude_selected_row(w, catalog()); });
}

// ---- settings page loaders ----

void Handlers::load_page_lists_once() {
  if (std::exchange(page_lists_loaded_, true)) return;
  settings_tools::load_page_lists(settings_ctx_);
}

void Handlers::register_page_workers() {
  settings_tools::start_page_workers(settings_ctx_);
  // A start on the settings pages shows them at once.
  if (catalog::view_key(prefs().view) == catalog::ViewKey::Settings) load_page_lists_once();
  // The library check runs on the shared integrity check, which reads the
  // library through its own connection.
  on(mw::settings_action, [this](app::MainWindow& w, int value) {
    const auto action = settings_tools::settings_action_from(value);
    if (!action) return;
    if (*action != settings::SettingsAction::CheckLibrary) {
      settings_tools::handle_settings_action(settings_ctx_, *action);
      return;
    }
    app::MainWindow* target = &w;
    app::start_library_check(ctx_->library.get(), w.window(), [target, ref = window_](std::string_view text) {
      if (ref.get() != nullptr) show_notice(*target, text);
    });
  });
}

// ---- catalog ----

void Handlers::register_catalog() {
  ports_ = std::make_unique<Ports>(*this);
  if (catalog() != nullptr) {
    song_actions_ = std::make_unique<catalog::SongActions>(*catalog(), library(), *app::window_writes(*ctx_), *ports_,
                                                           *ports_, *ports_);
  }
  auto with_catalog = [this](auto action) {
    return [this, action](app::MainWindow&, auto... args) {
      if (catalog() != nullptr) action(*catalog(), args...);
    };
  };
  auto with_songs = [this](auto action) {
    return [this, action](app::MainWindow&, auto... args) {
      if (song_actions_) action(*song_actions_, args...);
    };
  };
  on(mw::clear_history, with_songs([](catalog::SongActions& a) { a.clear_history(); }));
  on(mw::reset_list, [this](app::MainWindow& w, const QString&) { navigation::restart_from_top(w, catalog()); });
  on(mw::move_current_row, with_catalog([](catalog::CatalogView& c, int step) { c.move_current_row(step); }));
  on(mw::jump_current_row, with_catalog([](catalog::CatalogView& c, int code) { c.jump_current_row(code); }));
  on(mw::play_current_row, [this](app::MainWindow& w) { navigation::play_selected_row(w, catalog()); });
  on(mw::enqueue_current_row, [this](app::MainWindow& w) { navigation::enqueue_selected_row(w, catalog()); });
  on(mw::reveal_song, with_songs([](catalog::SongActions& a, qint64 id) { a.reveal_track(id); }));
  on(mw::open_collection, [this](app::MainWindow&, ShownFilter kind, const QString& label, const QString& value) {
    if (catalog() == nullptr) return;
    catalog::PreferenceAccess access{prefs()};
    catalog::open_collection(*catalog(), access, kind, to_std(label), to_std(value));
  });
  on(mw::close_collection, [this](app::MainWindow&) {
    if (catalog() == nullptr) return;
    catalog::PreferenceAccess access{prefs()};
    catalog::navigate_back(*catalog(), access);
  });
  on(mw::enqueue_song, with_songs([](catalog::SongActions& a, qint64 id) { a.enqueue_track(id); }));
  on(mw::toggle_favorite, with_songs([](catalog::SongActions& a, qint64 id) { a.toggle_favorite(id); }));
  on(mw::set_group_expanded, with_catalog([](catalog::CatalogView& c, const QString& key, int row) {
       c.toggle_folder_group(to_std(key), row);
     }));
  on(mw::toggle_current_group,
     [this](app::MainWindow& w, bool expand) { navigation::set_selected_group_expanded(w, catalog(), expand); });
  on(mw::load_catalog_page, [this](app::MainWindow&, int direction) {
    navigation::change_page(navigation::browse_state(catalog()), navigation::catalog_requester(catalog()), direction);
  });
  on(mw::play_song, with_songs([](catalog::SongActions& a, qint64 id) { a.play_track(id); }));
}

// ---- start-up sound ----

void Handlers::register_startup_sound() {
  // One slot for the start-up chime and the preview: a new chime, or the
  // switch turned off, stops the one that plays.
  if (!ctx_->startup_sound) ctx_->startup_sound = std::make_shared<audio::cue::CueSlot>();
  on(mw::set_startup_sound, [this](app::MainWindow& w) {
    settings::Preferences copy = settings::clone_preferences(prefs());
    copy.startup_sound = !copy.startup_sound;
    if (!settings::save_preferences(copy)) {
      show_notice(w, kPreferenceSaveFailed);
      return;
    }
    prefs() = std::move(copy);
    w.set(mw::startup_sound, prefs().startup_sound);
    if (!prefs().startup_sound && ctx_->startup_sound) ctx_->startup_sound->sender.reset();
  });
  on(mw::play_echo, [this](app::MainWindow&) {
    if (!ctx_->startup_sound) return;
    const app::NowPlayingState* now = app::now_playing_state(*ctx_);
    if (now == nullptr) return;
    audio::cue::play_startup_sound(*ctx_->startup_sound, prefs().audio_output, static_cast<float>(now->state().volume));
  });
}

// ---- the queue's window members ----

void Handlers::queue_changed(std::int64_t length) {
  if (playlists_) {
    playlists_->queue_changed(length);
    return;
  }
  if (app::PanelState* panel = app::panel_state(*ctx_)) panel->publish();
}

// ---- entry points ----

HandlersHandle::HandlersHandle() = default;
HandlersHandle::HandlersHandle(std::unique_ptr<Handlers> handlers) : handlers_(std::move(handlers)) {}
HandlersHandle::HandlersHandle(HandlersHandle&&) noexcept = default;
HandlersHandle& HandlersHandle::operator=(HandlersHandle&&) noexcept = default;
HandlersHandle::~HandlersHandle() = default;

void HandlersHandle::reset() { handlers_.reset(); }

std::shared_ptr<navigation::NavigationState> HandlersHandle::navigation_state() const {
  return handlers_ ? handlers_->navigation() : nullptr;
}

HandlersHandle register_first_groups(app::ShellContext& ctx) {
  auto handlers = std::make_unique<Handlers>(ctx);
  handlers->register_first_groups();
  return HandlersHandle(std::move(handlers));
}

void register_second_groups(HandlersHandle& handlers, app::ShellContext& ctx) {
  if (handlers.get() == nullptr) handlers = register_first_groups(ctx);
  handlers.get()->register_second_groups();
}

}  // namespace melvo::wiring
