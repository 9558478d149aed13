#include "app/run.h"

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <QThreadPool>

#include "app/config_dir.h"
#include "app/event_log.h"
#include "app/events/pump.h"
#include "app/main_window/main_window.h"
#include "app/playlists/queue_writer.h"
#include "app/settings/apply.h"
#include "app/settings/preferences.h"
#include "app/shell/context.h"
#include "app/shell/global_shortcuts.h"
#include "app/shell/settings_state.h"
#include "app/shell/startup.h"
#include "app/shell/tray.h"
#include "app/single_instance.h"
#include "app/updater/updater.h"
#include "app/window_factory.h"
#include "app/windows/secondary_windows.h"
#include "app/wiring/settings_adapter.h"
#include "app/wiring/wiring.h"
#include "globals/icon_set.h"
#include "label_translator.h"
#include "library/database.h"
#include "library/short_jobs.h"
#include "locale/language.h"
#include "main/window_support.h"
#include "platform/linux/display.h"
#include "platform/linux/floating/connection.h"
#include "platform/linux/floating/surface.h"
#include "platform/linux/window/activation.h"
#include "platform/linux/window/ewmh.h"
#include "titlebar/window_moves.h"

namespace melvo::app {
namespace {

constexpr const char* kAppId = "io.github.qorvath.Melvo";

// SIGTERM (logout, `kill`) and SIGINT end the event loop like a normal quit,
// so shutdown still releases the instance and saves state. The handler only
// writes to a pipe; the UI thread does the rest.
class TerminationSignals {
 public:
  // Catches the signals from the very start: a signal that arrives while the
  // windows are still being built ends the loop as soon as it runs.
  TerminationSignals() {
    if (::pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0) return;
    write_fd_ = fds_[1];
    struct sigaction sa {};
    sa.sa_handler = [](int) {
      const char byte = 1;
      [[maybe_unused]] auto n = ::write(write_fd_, &byte, 1);
    };
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
  }

  // Once the application object exists: quit when a signal was caught.
  void watch() {
    if (write_fd_ < 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(fds_[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [] { QCoreApplication::quit(); });
  }
  ~TerminationSignals() {
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    notifier_.reset();
    if (write_fd_ >= 0) {
      ::close(fds_[0]);
      ::close(fds_[1]);
      write_fd_ = -1;
    }
  }

 private:
  static inline volatile int write_fd_ = -1;
  int fds_[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> notifier_;
};

// Quitting ends the event loop without first asking each window to close,
// as the widget application did: the main window's close handler decides
// between hiding and ending, and a quit that asked it again would go round
// for ever (saving the playback state on each turn) while it hides.
class Application final : public QGuiApplication {
 public:
  using QGuiApplication::QGuiApplication;

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::Quit) return QCoreApplication::event(e);
    return QGuiApplication::event(e);
  }
};

// Set once run() has left the application object to the process's end.
bool toolkit_kept = false;

locale::LanguagePreference language_preference(settings::LanguageChoice choice) {
  switch (choice) {
    case settings::LanguageChoice::es:
      return locale::LanguagePreference::Spanish;
    case settings::LanguageChoice::en:
      return locale::LanguagePreference::English;
    case settings::LanguageChoice::system:
      break;
  }
  return locale::LanguagePreference::System;
}

// The end of the windows, the preferences and the application object, once
// everything else of the program's own is released.
//
// The toolkit's Wayland display, destroyed with the application object,
// waits for its reading thread, and that thread can be left waiting in
// libwayland for a read that no other thread will make once the loop has
// ended (a SIGTERM during the start on a loaded machine left the program
// there for good). And a Wayland window destroyed while the compositor's
// answer to its last frame is on its way can have that answer's object
// destroyed twice, by the window and by the toolkit's frame thread, which
// aborts in libwayland (a SIGTERM just after the first frames, about 1 in
// 30 ends on a loaded machine). Nothing of the program's own is kept in the
// windows: on Wayland the windows and the object are left to the process's
// end, which program entry makes without the static teardown, once the
// jobs in hand have finished, as the object's destruction would wait for
// them.
void release_windows(std::unique_ptr<MainWindow> main_window, ShellContext& ctx, std::unique_ptr<Application> app) {
  const bool wayland = QGuiApplication::platformName() == QLatin1String("wayland");
  if (wayland) {
    (void)main_window.release();
    (void)new std::shared_ptr<SecondaryWindows>(std::move(ctx.secondary_windows));
  } else {
    main_window.reset();
    ctx.secondary_windows.reset();
  }
  ctx.prefs.reset();
  if (!wayland) return;
  QThreadPool::globalInstance()->waitForDone();
  library::short_jobs().waitForDone();
  (void)app.release();
  toolkit_kept = true;
}

}  // namespace

bool toolkit_left_to_the_end() { return toolkit_kept; }

RunOutcome run(int argc, char** argv) {
  // 1. Single instance, before anything else is read or created.
  auto instance = acquire_single_instance();
  if (std::holds_alternative<SecondInstance>(instance)) return RunExit{};
  if (auto* error = std::get_if<Status>(&instance)) return RunStartupFailed{*error, error->message()};
  std::unique_ptr<InstanceGuard> guard = std::move(std::get<std::unique_ptr<InstanceGuard>>(instance));

  TerminationSignals termination;

  // Every argument after the program path is a file or folder to add, taken
  // before the toolkit strips the options it knows.
  ShellContext ctx;
  for (int i = 1; i < argc; ++i) ctx.command_line_paths.emplace_back(argv[i]);

  // 2. Preferences.
  settings::migrate_legacy_config_dir();
  ctx.prefs = std::make_shared<settings::Preferences>(settings::load_preferences_at_startup());

  // 3. Toolkit platform: software rendering everywhere, chosen before any
  // window exists. Qt aborts when no platform can start, so check first.
  // On a Wayland compositor with the layer shell, the compact player and
  // the notice float on a connection of our own; without one nothing is
  // logged and they are ordinary windows.
  floating::connect([] { (void)log_error_code(ErrorCode::floating_surface_failed); });
  // No window system moves a layer surface: its drag moves its margins.
  ui::set_offscreen_move_handler([](QWindow* window) {
    floating::FloatingSurface* surface = floating::surface_for_window(window);
    if (surface == nullptr) return false;
    surface->begin_move();
    return true;
  });
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  if (!platform::graphical_session_reachable()) return RunStartupFailed{Status::failure("no graphical session")};
  platform::avoid_seatless_wayland_text_input();
  // The library opens beside the toolkit and the main window; step 10
  // takes the connection.
  LibraryOpening library_opening = start_opening_library();
  // The toolkit keeps a reference to the count: it lasts as long as the
  // application object, which may outlive this function (see its end).
  static int kept_argc = argc;
  auto app = std::make_unique<Application>(kept_argc, argv);
  // The toolkit's tray item reads its title from the application name, and
  // the X11 platform writes it as the windows' WM_CLASS class, which the
  // desktop entry's StartupWMClass names. Nothing we store is placed by it:
  // the configuration folder and the instance socket have their own names.
  QGuiApplication::setApplicationName(QStringLiteral("Melvo"));
  // No display name: the X11 platform would append " — " and it to every
  // window title that does not already end with it, and each window's title
  // is already the whole text it should show.
  // Before any window exists: a window takes the icon and the desktop file
  // name (its Wayland app id, matched to the installed entry) when it is
  // made, and an X11 window made earlier keeps no icon. Every window and the
  // tray carry the one application icon, read as PNG outright, so that no
  // image format plugin is loaded for it.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kAppId));
  QGuiApplication::setWindowIcon(
      QIcon(QPixmap::fromImage(ui::read_own_png(QStringLiteral(":/icons/io.github.qorvath.Melvo.png")))));
  // Closing the main window decides by itself whether the program ends.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  termination.watch();

  // 4. Main window, holding the parts that wait for its start values and
  // its first frame (make_start_parts below).
  ui::StartParts::hold_next(true);
  auto created = MainWindow::create();
  ui::StartParts::hold_next(false);
  if (!created) return RunStartupFailed{created.status(), "no se pudo crear la ventana principal"};
  std::unique_ptr<MainWindow> main_window = std::move(created.value());
  QQuickWindow* window = main_window->window();
  ctx.window = main_window.get();

  // 5. Language.
  if (!locale::apply_language(language_preference(ctx.prefs->language))) {
    return RunStartupFailed{Status::failure("language"), "no se pudo cargar el idioma de la interfaz"};
  }
  main_window->engine()->retranslate();
  ui::notify_language_changed();

  // 6. Secondary windows.
  create_secondary_windows(ctx);

  // 7. Tray, then show requests from later starts bring the main window to
  // the front as soon as the activation thread hears one.
  create_tray(ctx);
  const auto show_requested = [&guard, w = QPointer<QQuickWindow>(window),
                               secondary = std::weak_ptr(ctx.secondary_windows)] {
    const ShowRequests requests = guard->take_show_requests();
    if (requests.count == 0 || !w) return;
    // The main window takes the compact player's place.
    if (auto windows = secondary.lock()) windows->close_compact();
    present_window(w);
    // Each launch that handed over ends its launcher's start-up feedback,
    // and the latest proof of the user's action lets the window take the
    // focus (a token is good for one activation).
    std::vector<std::string> startup_ids;
    std::string latest_token;
    for (const LaunchProof& proof : requests.proofs) {
      if (!proof.startup_id.empty()) startup_ids.push_back(proof.startup_id);
      if (!proof.activation_token.empty()) latest_token = proof.activation_token;
    }
    if (!startup_ids.empty()) surfaces::spawn_end_startups(*w, std::move(startup_ids));
    if (!latest_token.empty()) window::activate_wayland(*w, std::move(latest_token));
  };
  QObject show_requests;
  const auto post_show = [&show_requests, &show_requested] {
    QMetaObject::invokeMethod(
        &show_requests, [&show_requested] { show_requested(); }, Qt::QueuedConnection);
  };
  guard->set_show_request_wake(post_show);
  // Gone before what it posts to, whichever way run() ends.
  const std::unique_ptr<InstanceGuard, void (*)(InstanceGuard*)> show_wake(
      guard.get(), [](InstanceGuard* g) { g->set_show_request_wake({}); });
  // A request that came while the windows were being made.
  post_show();

  // 8. Global shortcuts and the first values.
  start_global_shortcuts(ctx);
  apply_first_values(ctx);

  // 9.1 The remaining preferences into the window and its globals; the
  // column model, the window geometry and the close handling come with the
  // window handlers.
  // The adapter lives as long as the window: a background picture wanted at
  // start loads on a thread of its own and hands its result to this adapter,
  // which would otherwise be gone by then, leaving the picture undrawn and
  // the loader marked busy for good.
  const std::shared_ptr<settings::SettingsWindow> startup_settings =
      wiring::make_settings_window(*main_window, settings_state(ctx));
  settings::apply_to_main_window(*startup_settings, *ctx.prefs, settings::PushMoment::startup);

  // Until the window handlers are registered, closing the window ends the
  // program.
  main_window->on(mw::quit, [] { QCoreApplication::quit(); });
  main_window->on(mw::quit_application, [] { QCoreApplication::quit(); });

  // 10 to 12. Library, workers, indexer, command-line paths, restore.
  open_library_and_workers(ctx, std::move(library_opening));
  // The window's own writes never copy the log of a large queue into the
  // file (the writer's thread does) nor wait for the writer's transaction.
  if (ctx.queue_writer && ctx.library) ctx.queue_writer->serve_window_connection(ctx.library->db);
  add_command_line_paths(ctx);
  restore_playback(ctx);

  // 13. The handlers that need no audio engine.
  wiring::HandlersHandle handlers = wiring::register_first_groups(ctx);

  // 14 and 15. Audio engine, media service, engine settings.
  if (Status started = start_audio(ctx); !started) {
    release_context(ctx);
    return RunStartupFailed{started, "no se pudo iniciar el motor de audio"};
  }

  // 16. The remaining handlers, and the updater with its check a moment
  // after start.
  wiring::register_second_groups(handlers, ctx);
  std::shared_ptr<updater::Updater> updates = updater::start_updater(ctx);

  // 17. Event pumps, the start-up sound and the first-use report.
  std::optional<events::PumpsHandle> pumps(events::install_pumps(ctx));
  play_startup_sound(ctx);
  spawn_first_use_report();

  // 18. Event loop.
  make_start_parts(main_window->engine(), window);
  window->show();
  const int loop_status = app->exec();

  // 19. A chime that still plays stops.
  stop_startup_sound(ctx);

  // 20. The resume point, only after a normal end and before the engine
  // gets its Shutdown.
  const bool loop_failed = loop_status != 0;
  if (!loop_failed) save_resume_point_at_exit(ctx);
  std::optional<PendingUpdateLaunch> update = std::move(*ctx.pending_update);
  ctx.pending_update->reset();

  // 21. Release: the pumps, the handlers, the workers and the engine, the
  // single-instance lock, then the window and the preferences.
  pumps.reset();
  updates.reset();
  { wiring::HandlersHandle released = std::move(handlers); }
  release_context(ctx);
  guard->release();
  ctx.window = nullptr;
  release_windows(std::move(main_window), ctx, std::move(app));

  if (loop_failed)
    return RunStartupFailed{Status::failure("event loop failed"), "el bucle de eventos terminó con un error"};
  if (update) return RunLaunchUpdate{std::move(*update)};
  return RunExit{};
}

}  // namespace melvo::app
