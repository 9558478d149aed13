#pragma once

#include <memory>

#include <QQuickWindow>

#include "app/main_window/window_link.h"
#include "app/main_window/window_names.h"
#include "app/windows/own_engine_window.h"
#include "util/status.h"

namespace melvo::app {

class MainWindow;

// What the focus-mode window copies from the main window on every sync:
// X(focus window property, main window property). The square cover is the
// panel's picture, the backdrop the card's.
#define MELVO_FOCUS_WINDOW_FORWARDED(X)         \
  X(track_title, now_playing_title)             \
  X(track_artist, now_playing_artist)           \
  X(status_text, playback_status)               \
  X(elapsed_text, position_text)                \
  X(total_text, duration_text)                  \
  X(duration_seconds, duration_seconds)         \
  X(is_playing, playing)                        \
  X(track_starting, awaiting_engine)            \
  X(has_track, track_loaded)                    \
  X(seekable, seekable)                         \
  X(can_go_previous, can_go_previous)           \
  X(can_go_next, can_go_next)                   \
  X(shuffle_on, shuffle)                        \
  X(cover_image, cover_backdrop)                \
  X(backdrop_image, cover_backdrop_2)           \
  X(cover_accent_color, cover_accent)           \
  X(cover_accent_soft_color, cover_accent_soft) \
  X(cover_foreground_color, cover_accent_3)

// The focus-mode window's own members, by their QML names.
namespace fw {
inline constexpr Property<bool, Access::write> has_cover{"has_cover"};
inline constexpr Property<double, Access::write> position_seconds{"position_seconds"};
inline constexpr Property<bool, Access::read> seeking{"seeking"};
inline constexpr Property<bool, Access::write> floating_surface{"floating_surface"};
}  // namespace fw

// The focus-mode window: a frameless, resizable window with the current
// track large. Made hidden, once, with its own engine; it lives until
// shutdown, and closing it only hides it. UI thread only.
class FocusWindow : public OwnEngineWindow {
 public:
  // Made now.
  static Result<std::unique_ptr<FocusWindow>> create();
  // Made when it is first shown.
  static std::unique_ptr<FocusWindow> deferred();

  bool shown() const;

  // Copies the main window's now-playing state and look; the
  // position only while no seek drag is under way.
  void sync_from(const MainWindow& main);
  bool seeking() const;

  // Shows it with fresh state and keeps it off the taskbar.
  void show(const MainWindow& main);
  // Hides it and lets go of its two pictures.
  void hide();

 private:
  FocusWindow();
  static Result<WindowInstance> make_instance();
};

// Ties the focus-mode window to the main window: its transport and seek go
// to the main window's player callbacks, and its exit button and the
// window system's close request leave focus mode through the main
// window's toggle (only while focus mode is on; the close request hides
// the window in any case).
void wire_focus_window(FocusWindow& focus, MainWindow& main);

}  // namespace melvo::app
