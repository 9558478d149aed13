#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QPoint>
#include <QPointer>
#include <QQuickWindow>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariant>

#include "app/main_window/now_playing.h"
#include "app/windows/own_engine_window.h"
#include "app/windows/secondary_window_names.h"
#include "util/status.h"

class QTimer;

namespace melvo::settings {
struct Preferences;
}

namespace melvo::app {

class MainWindow;

// The compact player: a frameless strip above other windows with the
// mini player panel. Made hidden, once, with its own engine; it lives until
// shutdown and closing it only hides it. UI thread only.
class CompactWindow : public OwnEngineWindow {
 public:
  // Made now.
  static Result<std::unique_ptr<CompactWindow>> create();
  // Made when it is first shown.
  static std::unique_ptr<CompactWindow> deferred();

  // The window system shows it.
  bool shown() const;

  // Copies the player's state, the look in force and the palette the main
  // window was given. The position only while no seek drag is under way.
  void sync_from(const MainWindow& main, const ShownPlayer& player, const ActiveSettings& settings,
                 const Appearance& appearance);
  // The event pump's share, on every tick: the song's artist and the
  // transport state always, the title and the playing state only when
  // given (they changed). Nothing while the window is not made.
  struct NowPlaying {
    std::optional<QString> title;
    std::optional<bool> playing;
    QString artist;
    bool has_track = false;
    bool can_go_previous = false;
    bool can_go_next = false;
  };
  void mirror(const NowPlaying& state);
  void set_volume(double volume);
  void set_active(bool active);
  // Device pixels to one of the window's pixels on the screen it is shown
  // on: its scrolling title moves by whole ones.
  void set_device_scale(double scale);
  // A tick of the main window's animation clock, while it runs: the
  // shown player's title steps with it rather than waking on its own.
  void follow_clock(double seconds);
  bool active() const;
  bool seeking() const;

  // Hides it as its close button does.
  void close();

 private:
  CompactWindow();
  static Result<WindowInstance> make_instance();
};

// The handlers that tie the compact player to the main window: its
// controls go to the main window's player callbacks, its close button and
// window-system close hide it, a double click brings the main window back,
// the main window's "show mini player" shows it at its saved place, and
// moves after it settled are saved as its place. `prefs` is the shared
// record; a move writes its place there and saves it shortly after.
// `player` gives the player's state, and `settings` and `appearance` the
// look in force, when the player is shown.
void wire_compact_window(CompactWindow& compact, MainWindow& main, std::function<ShownPlayer()> player,
                         std::function<ActiveSettings()> settings, std::function<Appearance()> appearance,
                         std::shared_ptr<settings::Preferences> prefs);

// Where the compact player opens as an ordinary window, in the desktop's
// logical pixels: the saved place when it lies on one of the monitors,
// moved so that the whole window stays on that monitor; otherwise the
// bottom-right corner of the `current` monitor (never past its top-left
// corner, so a window larger than the monitor starts at its origin). None
// without a current monitor: the window system places it.
std::optional<QPoint> compact_place(std::optional<QPoint> saved, QSize window, const std::vector<QRect>& monitors,
                                    std::optional<QRect> current);

// Shows the compact player with fresh state at its saved place, or brings
// it forward when it is already shown.
void show_compact_window(CompactWindow& compact, MainWindow& main, const ShownPlayer& player,
                         const ActiveSettings& settings, const Appearance& appearance,
                         const settings::Preferences& prefs);

}  // namespace melvo::app
