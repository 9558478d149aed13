#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QTimer;

// The tray icon and its menu. Made only when the desktop has a tray host;
// the shell keeps it for the whole run and pushes the player state into it.
namespace melvo::platform::tray {

// How long start-up waits for the tray host's answer; no answer means no
// tray.
inline constexpr int kProbeTimeoutMs = 2000;

// Asks org.kde.StatusNotifierWatcher on the session bus (over a connection
// of its own, closed again) whether a tray host is registered. False for
// every failure: no bus, no watcher, an error, a wrong type, no answer in
// time. Blocks the calling thread until then.
bool host_registered(int timeout_ms = kProbeTimeoutMs);

// What the menu and tooltip show.
struct TrayState {
  bool can_go_next = false;
  bool can_go_previous = false;
  bool has_track = false;
  bool playing = false;
  QString artist;
  QString track_title;  // empty: nothing loaded
  bool startup_sound_on = false;
};

// What the entries and the icon do. Unset actions do nothing.
struct TrayActions {
  std::function<void()> show_main;         // also the icon's double click
  std::function<void()> show_mini_player;  // also the icon's single click
  std::function<void()> previous;
  std::function<void()> play_pause;
  std::function<void()> next;
  std::function<void()> toggle_focus_mode;
  std::function<void()> toggle_startup_sound;
  std::function<void()> quit;
};

// A second click within this time makes a double click.
inline constexpr int kDoubleClickMs = 250;

class TrayWindow final : public QObject {
 public:
  explicit TrayWindow(TrayActions actions);
  ~TrayWindow() override;

  void set_state(const TrayState& state);
  const TrayState& state() const { return state_; }
  void set_visible(bool visible);

  // The texts rebuilt from the state and the UI language.
  void retranslate();

  QSystemTrayIcon& icon() { return *icon_; }
  QMenu& menu() { return *menu_; }
  // The icon's primary activation from the tray host.
  void activated();

 private:
  void choose_main();

  TrayActions actions_;
  TrayState state_;
  std::unique_ptr<QMenu> menu_;
  std::unique_ptr<QSystemTrayIcon> icon_;
  QAction* now_playing_ = nullptr;
  QAction* status_ = nullptr;
  QAction* show_main_ = nullptr;
  QAction* show_mini_ = nullptr;
  QAction* previous_ = nullptr;
  QAction* play_pause_ = nullptr;
  QAction* next_ = nullptr;
  QAction* focus_ = nullptr;
  QAction* startup_sound_ = nullptr;
  QAction* quit_ = nullptr;
  // The first click waits here for a second one.
  QTimer* click_timer_ = nullptr;
};

// The texts of the tray, in the UI language.
QString tooltip_text(const TrayState& state);
QString now_playing_text(const TrayState& state);
QString status_text(const TrayState& state);

}  // namespace melvo::platform::tray
