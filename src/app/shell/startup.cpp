#include "app/shell/startup.h"

#include <system_error>
#include <thread>

#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>

#include "app/catalog/view.h"
#include "app/catalog/worker.h"
#include "app/config_dir.h"
#include "app/event_log.h"
#include "app/library/cover_worker.h"
#include "app/library/library_db.h"
#include "app/library/resume_point.h"
#include "app/main_window/main_window.h"
#include "app/main_window/qt_texts.h"
#include "app/playback/controller.h"
#include "app/playback/state.h"
#include "app/playlists/queue_handlers.h"
#include "app/playlists/queue_writer.h"
#include "app/settings/handlers.h"
#include "app/settings/preferences.h"
#include "app/shell/adapters.h"
#include "app/shell/now_playing_state.h"
#include "app/shell/panel_state.h"
#include "app/shell/settings_state.h"
#include "app/sources/handlers.h"
#include "app/sources/sources.h"
#include "app/windows/secondary_windows.h"
#include "audio/cue.h"
#include "library/file_check.h"
#include "library/sqlite.h"
#include "library/thumbnails.h"
#include "locale/format.h"
#include "platform/linux/mpris/service.h"
#include "platform/linux/threads.h"
#include "updates/first_use.h"

namespace melvo::app {
namespace {

constexpr std::string_view kLibraryOpenFailed = "No se pudo abrir la base local de música";
constexpr std::string_view kLibraryNewer =
    "No se pudo abrir la base local de música: es de una versión más nueva de Melvo";
constexpr std::string_view kLibraryForeign =
    "No se pudo abrir la base local de música: library.sqlite3 no es una base de música de Melvo";
constexpr std::string_view kSearchStartFailed = "No se pudo iniciar el buscador local";
constexpr std::string_view kIndexerStartFailed = "No se pudo iniciar el indexador local";
constexpr std::string_view kRetryFailed = "No se pudieron recuperar las tareas de indexación pendientes";
constexpr std::string_view kPathsAddFailed = "No se pudieron añadir las rutas recibidas al iniciar";

library::Database* db_of(const ShellContext& ctx) { return ctx.library ? &ctx.library->db : nullptr; }

void log(ErrorCode code) { (void)log_error_code(code); }

// A file refused as the library names why, which the user can act on (a
// newer build, or another program's file in its place); any other failure
// reads as the library not opening.
std::string_view library_open_notice(const std::string& why) {
  if (why == library::kNewerLibraryFile) return kLibraryNewer;
  if (why == library::kForeignLibraryFile) return kLibraryForeign;
  return kLibraryOpenFailed;
}

// The preferences keep the view's text; a text that names no view opens
// the home page, as a first start does.
catalog::ViewKey::Key saved_view(const settings::Preferences& prefs) {
  return catalog::view_key(prefs.view).value_or(catalog::ViewKey::Home);
}

// The remembered track, current and paused at its point, in the state and
// the window.
void apply_resume_point(ShellContext& ctx, const playback::RestoredPoint& point) {
  playback::PlaybackState& state = *ctx.playback;
  const audio::Duration position = audio::Duration::from_millis(point.position_ms);
  state.current_path = point.path;
  state.current_title = point.title;
  state.current_artist = point.artist;
  state.position = position;
  state.resume_position = position;
  state.duration = point.duration_ms ? std::optional(audio::Duration::from_millis(*point.duration_ms)) : std::nullopt;
  state.paused = true;

  change_now_playing(ctx, [&](NowPlaying& s) {
    s.now_playing_title = QString::fromStdString(point.title);
    s.now_playing_artist = QString::fromStdString(point.artist);
    s.position_seconds = point.position_seconds();
    s.seek_value = point.position_seconds();
    s.position_text = QString::fromStdString(point.position_text);
    s.duration_seconds = point.duration_seconds();
    s.duration_text = QString::fromStdString(point.duration_text);
  });
  if (PanelState* panel = panel_state(ctx)) {
    panel->change([&](playlists::WindowState& s) {
      s.track_loaded = true;
      s.can_go_next = playback::next_available(state);
    });
  }
  change_now_playing(ctx, [&](NowPlaying& s) {
    s.playing = false;
    s.seekable = point.duration_ms.has_value();
    s.playback_status = playback::PlaybackStatus::PausedToResume;
  });
}

}  // namespace

StartVolume start_volume(const settings::Preferences& prefs) {
  if (!prefs.remember_volume) return {settings::default_preferences().volume, false};
  const bool muted = prefs.muted || prefs.volume == 0.0f;
  return {muted ? 0.0f : prefs.volume, muted};
}

void show_start_notice(ShellContext& ctx, std::string_view spanish) {
  if (ctx.window != nullptr) app::show_notice(*ctx.window, spanish);
}

void apply_first_values(ShellContext& ctx) {
  MainWindow& w = *ctx.window;
  const settings::Preferences& prefs = *ctx.prefs;
  w.set(mw::language_index, settings::language_index(prefs.language));
  w.set(mw::language_choices, qtexts(settings::language_options()));
  w.set(mw::window_title, QStringLiteral("Melvo"));
  // The catalog's first values, shown before the catalog exists.
  w.set(mw::current_view, saved_view(prefs));
  w.set(mw::catalog_folder_tree, prefs.catalog_folder_tree);
  const StartVolume start = start_volume(prefs);
  ctx.start_volume = start.volume;
  change_now_playing(ctx, [&start](NowPlaying& s) {
    s.volume = static_cast<double>(start.volume);
    s.volume_percent = static_cast<double>(start.volume) * 100.0;
    s.volume_zero = start.muted;
  });
}

void create_secondary_windows(ShellContext& ctx) {
  ctx.secondary_windows = make_secondary_windows(ctx.prefs ? ctx.prefs->interface_size : 100);
}

LibraryOpening start_opening_library() {
  try {
    return std::async(std::launch::async, [] {
      platform::set_thread_name("melvo-library-open");
      return open_library_db();
    });
  } catch (const std::system_error&) {
    return {};
  }
}

void open_library_and_workers(ShellContext& ctx, LibraryOpening opening) {
  if (auto opened = opening.valid() ? opening.get() : open_library_db()) {
    ctx.library = std::make_shared<library::LibraryConnection>(std::move(*opened));
  } else {
    log(ErrorCode::library_read_failed);
    show_start_notice(ctx, library_open_notice(opened.message()));
  }

  std::unique_ptr<catalog::CatalogWorker> worker;
  if (ctx.library) {
    if (auto spawned = catalog::CatalogWorker::spawn(ctx.library->path)) worker = std::move(*spawned);
  }
  if (auto covers = covers::spawn_worker()) ctx.cover_worker = std::move(*covers);
  if (auto thumbs = thumbnails::spawn_worker()) ctx.thumbnail_worker = std::move(*thumbs);
  // Without a library the search cannot start either: that refusal was
  // logged and told once above, and the one notice line keeps the cause
  // the user can act on instead of replacing it.
  if (!worker && ctx.library) {
    log(ErrorCode::library_read_failed);
    show_start_notice(ctx, kSearchStartFailed);
  }
  // The view exists even without a worker, so browsing state and
  // navigation keep working; it then sends no request.
  auto host = std::make_shared<WindowCatalogHost>(*ctx.window);
  ctx.catalog = std::make_shared<catalog::CatalogView>(*host, std::move(worker));
  // The catalog owns the view and the folder grouping and starts on the
  // saved ones.
  ctx.catalog->state().current_view = saved_view(*ctx.prefs);
  ctx.catalog->state().catalog_folder_tree = ctx.prefs->catalog_folder_tree;
  host->attach(ctx.catalog.get());
  ctx.catalog_host = std::move(host);

  if (!ctx.library) return;
  if (auto writer = collections::QueueWriter::spawn(ctx.library->path)) ctx.queue_writer = std::move(*writer);
  auto indexer = sources::spawn_indexer(ctx.library->path);
  if (!indexer) {
    log(ErrorCode::library_scan_failed);
    show_start_notice(ctx, kIndexerStartFailed);
    return;
  }
  ctx.indexer_commands = std::move(indexer->commands);
  ctx.indexer_events = std::move(indexer->events);
  send_first_indexer_commands(ctx);
}

void send_first_indexer_commands(ShellContext& ctx) {
  if (!ctx.indexer_commands) return;
  const settings::Preferences& prefs = *ctx.prefs;
  const sources::CommandSender& indexer = *ctx.indexer_commands;
  (void)indexer.send(sources::SetScanOptions{prefs.watch_library, prefs.scan_subfolders,
                                             std::uint64_t{prefs.scan_minimum_mb} * 1'000'000u});
  // A library without sources has nothing to rescan or retry, and the
  // indexer then opens no connection until the first source comes.
  if (library::Database* db = db_of(ctx)) {
    if (const auto any = sources::has_sources(*db); any && !*any) return;
  }
  if (prefs.scan_at_start) (void)indexer.send(sources::RescanFolders{});
  if (!indexer.send(sources::RetryUnfinished{})) {
    log(ErrorCode::library_scan_failed);
    show_start_notice(ctx, kRetryFailed);
  }
}

namespace {

// How long the paths given at start keep being tried again while another
// process holds the library (a tool writing it, a backup), and how often
// the file is looked at meanwhile: the window is up and working, and the
// songs come in once the file is free.
constexpr int kStartPathsRetryMs = 60'000;
constexpr int kStartPathsLookMs = 200;

// The command-line paths the library has not taken yet, made absolute.
struct StartPaths {
  std::vector<std::string> files;
  std::vector<std::string> folders;
  bool empty() const { return files.empty() && folders.empty(); }
};

// Adds `paths` to the library and has the indexer read what was added,
// waiting `wait_ms` for another process's lock, and no longer once it kept
// one path out. What the lock kept out stays in `paths` (the answer is
// then true); what failed otherwise is logged and told, and dropped.
bool add_start_paths(ShellContext& ctx, library::Database& db, StartPaths& paths, int wait_ms) {
  (void)db.set_busy_timeout(wait_ms);
  const auto held_out = [&db] {
    if (!db.held_by_another()) return false;
    (void)db.set_busy_timeout(0);
    return true;
  };
  bool failed = false;
  std::vector<std::string> files;
  if (!paths.files.empty()) {
    if (sources::add_individual_files(db, paths.files)) {
      files = std::move(paths.files);
      paths.files.clear();
    } else if (!held_out()) {
      // Not stored, so not indexed: the pass would fail and promise a
      // retry of what was never stored.
      failed = true;
      paths.files.clear();
    }
  }
  std::vector<std::string> held;
  std::vector<std::string> new_folders;
  for (std::string& folder : paths.folders) {
    auto inserted = sources::add_folder_source(db, folder);
    if (!inserted) {
      if (held_out()) {
        held.push_back(std::move(folder));
      } else {
        failed = true;
      }
    } else if (*inserted) {
      if (auto canonical = sources::canonical_text(folder)) new_folders.push_back(std::move(*canonical));
    }
  }
  paths.folders = std::move(held);
  (void)db.set_busy_timeout(library::kBusyTimeoutMs);
  if (failed) {
    log(ErrorCode::library_write_failed);
    show_start_notice(ctx, kPathsAddFailed);
  }

  if (!ctx.indexer_commands) return !paths.empty();
  const sources::CommandSender& indexer = *ctx.indexer_commands;
  if (!new_folders.empty() && !indexer.send(sources::IndexFolders{std::move(new_folders)})) {
    log(ErrorCode::library_scan_failed);
  }
  if (!files.empty() && !indexer.send(sources::IndexFiles{std::move(files)})) log(ErrorCode::library_scan_failed);
  return !paths.empty();
}

// Tries `paths` again every little while, without waiting on the file, until
// the library takes them or the time is up; then they are logged and told.
void retry_start_paths(ShellContext& ctx, StartPaths paths) {
  auto timer = std::make_shared<QTimer>();
  timer->setInterval(kStartPathsLookMs);
  QElapsedTimer since;
  since.start();
  QObject::connect(timer.get(), &QTimer::timeout, [&ctx, paths = std::move(paths), since]() mutable {
    library::Database* db = db_of(ctx);
    bool keep = false;
    if (db != nullptr) {
      const std::size_t waiting = paths.files.size() + paths.folders.size();
      keep = add_start_paths(ctx, *db, paths, 0);
      if (ctx.catalog && paths.files.size() + paths.folders.size() < waiting) (void)ctx.catalog->refresh_view(0);
    }
    if (keep && since.elapsed() >= kStartPathsRetryMs) {
      log(ErrorCode::library_write_failed);
      show_start_notice(ctx, kPathsAddFailed);
      keep = false;
    }
    if (!keep && ctx.start_paths_retry) ctx.start_paths_retry->stop();
  });
  ctx.start_paths_retry = std::move(timer);
  ctx.start_paths_retry->start();
}

}  // namespace

void add_command_line_paths(ShellContext& ctx) {
  library::Database* db = db_of(ctx);
  if (!ctx.command_line_paths.empty() && db != nullptr) {
    // Relative paths mean the directory melvo was started in.
    sources::SplitPaths split = sources::split_paths(ctx.command_line_paths);
    StartPaths paths{std::move(split.files), std::move(split.folders)};
    if (add_start_paths(ctx, *db, paths, library::kBusyTimeoutMs)) retry_start_paths(ctx, std::move(paths));
  }
  // The first page, with whatever the library holds now.
  if (ctx.catalog) (void)ctx.catalog->refresh_view(0);
}

void restore_playback(ShellContext& ctx) {
  library::Database* db = db_of(ctx);
  const playlists::Queue& queue = queue_of(ctx);
  ctx.playback = std::make_shared<playback::PlaybackState>(playback::initial_playback_state(*ctx.prefs, &queue));
  if (!ctx.player_window)
    ctx.player_window =
        std::make_shared<WindowPlayer>(*ctx.window, *panel_state(ctx), *now_playing_state(ctx), *settings_state(ctx));
  if (!ctx.lookups) ctx.lookups = std::make_shared<LibraryLookups>();

  if (ctx.prefs->remember_track) {
    const auto point = playback::restore_resume_point([&ctx](std::string_view text) { show_start_notice(ctx, text); });
    if (point) apply_resume_point(ctx, *point);
  }

  const playback::PlaybackState& state = *ctx.playback;
  MainWindow& w = *ctx.window;
  PanelState* panel = panel_state(ctx);
  if (panel != nullptr) {
    panel->change([&](playlists::WindowState& s) {
      s.track_loaded = state.current_path.has_value() || queue.length() != 0;
      s.can_go_next = playback::next_available(state);
    });
  }
  change_now_playing(ctx, [&state](NowPlaying& s) {
    s.repeat_mode = state.repeat_mode;
    s.shuffle = state.shuffle;
  });

  if (db == nullptr) return;
  if (panel != nullptr) {
    panel->change([&](playlists::WindowState& s) {
      s.playback_source = locale::tr_q(queue_view::playback_source_text(queue.head())).toStdString();
    });
  }
  if (auto folders = sources::list_source_locators(*db)) w.set(mw::music_folders, qtexts(*folders));
}

Status start_audio(ShellContext& ctx, audio::backend::EngineOptions options) {
  auto engine = audio::backend::start_engine(std::move(options));
  if (!engine) return engine.status();
  ctx.engine = std::make_shared<audio::backend::EngineHandle>(std::move(*engine));

  if (auto service = mpris::start_service()) ctx.mpris = std::move(*service);

  if (!ctx.player_window)
    ctx.player_window =
        std::make_shared<WindowPlayer>(*ctx.window, *panel_state(ctx), *now_playing_state(ctx), *settings_state(ctx));
  if (!ctx.lookups) ctx.lookups = std::make_shared<LibraryLookups>();
  ctx.controller = std::make_shared<playback::Controller>(*ctx.playback, ctx.engine->commands, *ctx.player_window,
                                                          *ctx.prefs, db_of(ctx), *ctx.lookups);

  const settings::Preferences& prefs = *ctx.prefs;
  audio::backend::send_normalize_volume(*ctx.engine, prefs.normalize_volume);
  audio::backend::send_skip_silence(*ctx.engine, prefs.skip_silence);
  audio::backend::send_output_device(*ctx.engine, prefs.audio_output);
  // The message never reaches the user: start-up only reports that it failed.
  if (!audio::backend::send_volume(*ctx.engine, ctx.start_volume)) {
    return Status::failure("No se pudo configurar el motor de audio");
  }
  return Status::ok();
}

void play_startup_sound(ShellContext& ctx) {
  if (!ctx.startup_sound) ctx.startup_sound = std::make_shared<audio::cue::CueSlot>();
  const NowPlayingState* now = now_playing_state(ctx);
  if (!ctx.prefs->startup_sound || now == nullptr) return;
  audio::cue::play_startup_sound(*ctx.startup_sound, ctx.prefs->audio_output, static_cast<float>(now->state().volume));
}

void stop_startup_sound(ShellContext& ctx) {
  if (ctx.startup_sound) ctx.startup_sound->sender.reset();
}

void save_resume_point_at_exit(ShellContext& ctx) {
  if (ctx.controller) (void)ctx.controller->save_final_resume_point();
}

void release_context(ShellContext& ctx) {
  ctx.start_paths_retry.reset();
  // A write still waiting is tried once more while the queue and the
  // library it writes are there.
  ctx.writes.reset();
  stop_startup_sound(ctx);
  ctx.mpris.reset();
  ctx.hotkeys.reset();
  ctx.controller.reset();
  ctx.engine.reset();
  ctx.playback.reset();
  ctx.command_line_paths.clear();
  ctx.indexer_commands.reset();
  ctx.indexer_events.reset();
  ctx.catalog.reset();
  ctx.catalog_host.reset();
  // A queue still being written is finished first.
  ctx.queue_writer.reset();
  ctx.queue.reset();
  ctx.thumbnail_worker.reset();
  ctx.cover_worker.reset();
  ctx.lookups.reset();
  ctx.player_window.reset();
  ctx.panel.reset();
  ctx.now_playing.reset();
  ctx.settings_state.reset();
  ctx.library.reset();
}

void spawn_first_use_report() {
  const auto dir = settings::config_dir();
  if (!dir) return;
  try {
    std::thread([dir = *dir] {
      platform::set_thread_name("melvo-first-use");
      updates::send_first_use_report(dir);
    }).detach();
  } catch (const std::system_error&) {
    // No thread, no report: it is tried again at the next start.
  }
}

}  // namespace melvo::app
