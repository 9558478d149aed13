#include "app/shell/tray.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQuickWindow>

#include "app/main_window/main_window.h"
#include "app/main_window/property_watch.h"
#include "app/settings/preferences.h"
#include "app/shell/context.h"
#include "app/shell/now_playing_state.h"
#include "app/window_factory.h"
#include "app/windows/secondary_windows.h"

namespace melvo::app {

namespace tray = platform::tray;

tray::TrayState tray_state(ShellContext& ctx) {
  const ShownPlayer shown = shown_player(ctx);
  tray::TrayState s;
  s.can_go_next = shown.can_go_next;
  s.can_go_previous = shown.can_go_previous;
  s.has_track = shown.track_loaded;
  s.playing = shown.playing;
  s.artist = shown.now_playing_artist;
  s.track_title = shown.now_playing_title;
  s.startup_sound_on = ctx.prefs && ctx.prefs->startup_sound;
  return s;
}

namespace {

void make_tray(ShellContext& ctx) {
  MainWindow* main = ctx.window;
  // The window goes first at shutdown; a late menu choice then does nothing.
  const QPointer<QQuickWindow> alive(main->window());
  const auto with_main = [main, alive](auto action) {
    return [main, alive, action] {
      if (alive) action(*main);
    };
  };
  tray::TrayActions actions;
  // The main window takes the compact player's place.
  const std::weak_ptr<SecondaryWindows> secondary = ctx.secondary_windows;
  actions.show_main = with_main([secondary](MainWindow& w) {
    if (auto windows = secondary.lock()) windows->close_compact();
    present_window(w.window());
  });
  actions.show_mini_player = with_main([](MainWindow& w) { w.raise(mw::show_compact_player); });
  actions.previous = with_main([](MainWindow& w) { w.raise(mw::start_stored_track); });
  actions.play_pause = with_main([](MainWindow& w) { w.raise(mw::play_pause_plain); });
  actions.next = with_main([](MainWindow& w) { w.raise(mw::play_random); });
  actions.toggle_focus_mode = with_main([](MainWindow& w) { w.raise(mw::toggle_focus_mode); });
  actions.toggle_startup_sound = with_main([](MainWindow& w) { w.raise(mw::set_startup_sound); });
  actions.quit = with_main([](MainWindow& w) { w.raise(mw::quit_application); });
  auto made = std::make_shared<tray::TrayWindow>(std::move(actions));
  made->set_state(tray_state(ctx));
  // The icon leaves the tray before the program ends.
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, made.get(),
                   [t = made.get()] { t->set_visible(false); });
  ctx.tray = std::move(made);
}

}  // namespace

void create_tray(ShellContext& ctx) {
  MainWindow* main = ctx.window;
  if (main == nullptr) return;
  const QPointer<QQuickWindow> alive(main->window());
  // The context outlives the window and the watch.
  ShellContext* context = &ctx;
  // Watching before asking, so a host that comes in between is not missed.
  ctx.tray_host = std::make_shared<tray::HostWatch>([context, alive](bool registered) {
    if (!alive || registered == bool(context->tray)) return;
    if (registered) {
      make_tray(*context);
    } else {
      context->tray.reset();
    }
  });
  if (tray::host_registered()) make_tray(ctx);

  // The window's members change as their owners hand them over, which is
  // when the tray reads the owners again.
  const auto refresh = [context, alive] {
    if (context->tray && alive) context->tray->set_state(tray_state(*context));
  };
  for (const PropertyName property :
       {PropertyName(mw::can_go_next), PropertyName(mw::can_go_previous), PropertyName(mw::track_loaded),
        PropertyName(mw::playing), PropertyName(mw::now_playing_artist), PropertyName(mw::now_playing_title),
        PropertyName(mw::startup_sound), PropertyName(mw::language_index)}) {
    new PropertyWatch(main->window(), property, refresh);
  }
}

}  // namespace melvo::app
