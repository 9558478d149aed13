#pragma once

#include <functional>
#include <memory>

#include <QPointer>
#include <QQuickWindow>

#include "app/main_window/active_settings.h"
#include "app/main_window/appearance.h"
#include "app/main_window/now_playing.h"
#include "app/window_factory.h"

class QTimer;

namespace melvo::settings {
struct Preferences;
}

namespace melvo::app {

class MainWindow;
class CompactWindow;
class FocusWindow;
class NoticeWindow;

// The windows besides the main window. Each has its own engine, is made
// once, when it is first shown (the notice at start-up where it floats on a
// layer surface), and lives until shutdown; closing one only hides it.
// They hold no player state of their own: the application copies the
// player's state (from its owners) and the main window's look into them
// and routes their controls to the main window's callbacks. UI thread only.
struct SecondaryWindows {
  SecondaryWindows();
  SecondaryWindows(const SecondaryWindows&) = delete;
  SecondaryWindows& operator=(const SecondaryWindows&) = delete;
  ~SecondaryWindows();

  // The compact player, made on its first show.
  std::unique_ptr<CompactWindow> compact;

  // The focus-mode window, made on its first show, and the playback
  // notice, made on the first notice; null when it floats and could not be
  // made.
  std::unique_ptr<FocusWindow> focus;
  std::unique_ptr<NoticeWindow> notice;

  // The 500 ms timer that keeps a shown secondary window in step with the
  // main window: armed by a show and by a change of the main window while
  // one is shown, so nothing wakes while nothing changes.
  std::unique_ptr<QTimer> sync_timer;
  // What hears the main window's changes and arms the timer; goes first.
  std::unique_ptr<QObject> sync_trigger;

  // Where the player's state is read when a window is shown or synced;
  // set when the windows are wired.
  std::function<ShownPlayer()> player;
  // Where the look and focus mode in force are read, the same way.
  std::function<ActiveSettings()> settings;
  std::function<Appearance()> appearance;

  // Hides the compact player as its own close button does (the tray's
  // "show main window" does this first).
  void close_compact();
  // Shows the focus-mode window with the player's state and the look in
  // force.
  void show_focus(const MainWindow& main);
};

// What the secondary windows borrow from the shell when they are wired.
struct SecondaryWindowsPorts {
  // The main window; nullptr once it is gone.
  std::function<MainWindow*()> main_window;
  // The player's state, as its owners hold it.
  std::function<ShownPlayer()> player;
  // The settings and look in force, and the theme the main window was
  // given, as their owner holds them.
  std::function<ActiveSettings()> settings;
  std::function<Appearance()> appearance;
  // The preferences in force; the compact player saves its place in them.
  std::shared_ptr<settings::Preferences> prefs;
};

// Readies the secondary windows, right after the main window and its
// language, at the interface size in force; only a notice that floats on a
// layer surface is made (hidden) now. A window that cannot be made is left
// out, the failure is logged, and the program runs without it.
std::shared_ptr<SecondaryWindows> make_secondary_windows(int interface_size);

// Connects the secondary windows' controls to the main window's callbacks,
// handles the main window's "show mini player" and volume changes, and
// sets up the sync timer, which ticks after a show and after the main
// window changed while either window is shown. Run once, after the
// settings handlers are registered.
void wire_secondary_windows(SecondaryWindows& windows, const SecondaryWindowsPorts& ports);

// Brings the main window to the front after a click on `clicked`. The
// click on a layer surface reached the floating connection only, so the
// compositor is shown the user's action by a token made there.
void present_main_after_click(QQuickWindow* main, QWindow* clicked);

// Copies the player's state into every secondary window that is shown, as
// the sync timer does on each tick; false when none is.
bool sync_secondary_windows(SecondaryWindows& windows, MainWindow* main);

}  // namespace melvo::app
