#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QElapsedTimer>
#include <QPoint>
#include <QQuickWindow>
#include <QRect>
#include <QTimer>

#include "app/main_window/now_playing.h"
#include "app/windows/notice_kind.h"
#include "app/windows/own_engine_window.h"
#include "util/status.h"

namespace melvo::settings {
struct Preferences;
}

namespace melvo::app {

class MainWindow;

// The playback notice: a small card in a corner of the screen that
// announces a track, a pause or resume, or a test from the settings. Made
// hidden, once, with its own engine (a layer surface where the floating
// platform runs); it lives until shutdown. It stays up for the notice
// duration of the preferences, not counting the time the pointer rests on
// it. UI thread only.
class NoticeWindow : public OwnEngineWindow {
 public:
  // Made now.
  static Result<std::unique_ptr<NoticeWindow>> create();
  // Made when the first notice comes.
  static std::unique_ptr<NoticeWindow> deferred();
  ~NoticeWindow();

  bool shown() const;
  bool hovered() const;

  // Fills the card for a notice of `kind` from the player's state, the
  // main window's look and the preferences.
  void fill(const MainWindow& main, const ShownPlayer& player, const ActiveSettings& settings,
            const Appearance& appearance, const settings::Preferences& prefs, wiring::NoticeKind kind);
  // Fills, shows and places the card, and starts its countdown from the
  // full duration (a notice already up is refilled and starts again).
  void show_notice(const MainWindow& main, const ShownPlayer& player, const ActiveSettings& settings,
                   const Appearance& appearance, const settings::Preferences& prefs, wiring::NoticeKind kind);
  // The card's play/pause button follows the player (a card filled later
  // takes the state then).
  void follow_playing(bool playing);
  // Hides the card and stops the countdown.
  void hide();
  // The time left starts again from the full duration.
  void restart_countdown();

  // `taken` gives the screen area another window of ours holds while it is
  // shown (the compact player), none while it is not: the card stands
  // beside that area instead of covering it, and follows when the area
  // comes, goes or moves while the card is up. The area is in the desktop's
  // pixels for an ordinary window, in the outputs' logical layout for a
  // layer surface (`floating::layout_rect`). `taken` is asked only while
  // this card lives.
  void keep_clear_of(std::function<std::optional<QRect>()> taken);

 private:
  NoticeWindow();
  static Result<WindowInstance> make_instance();
  void place();
  void tick();

  QTimer countdown_;
  QElapsedTimer clock_;
  std::int64_t hide_at_ms_ = 0;
  std::int64_t last_tick_ms_ = 0;
  bool last_hovered_ = false;
  int duration_ms_ = 4000;
  std::string corner_ = "bottom-right";
  std::function<std::optional<QRect>()> taken_;
  std::optional<QRect> placed_beside_;  // the area kept clear of at the last placing
};

// Where a card at `card` goes so that it does not cover `taken` on
// `monitor`: where it is when they do not meet; else beside `taken`, `gap`
// pixels off, toward the monitor's middle first (left or right, then above
// or below), on the first side where the whole card stays on the monitor;
// where it is when no side has room.
QPoint card_beside(QRect card, QRect taken, QRect monitor, int gap);

// The card's buttons: previous, play/pause and next reach the main window's
// player callbacks (never for the test notice), each also giving the card
// its full time again; close and the window system's close request hide
// it; a double click brings the main window forward. `last_kind` tells
// which notice is up.
void wire_notice_window(NoticeWindow& notice, MainWindow& main, std::function<wiring::NoticeKind()> last_kind);

}  // namespace melvo::app
