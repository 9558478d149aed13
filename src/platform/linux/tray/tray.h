#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QIcon>
#include <QObject>
#include <QString>

class QPlatformMenu;
class QPlatformSystemTrayIcon;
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

// Follows the tray host through the run, as a panel often starts after the
// program: `on_change` gets the answer anew whenever it may have changed (the
// watcher's name appeared or went, or the watcher announced or lost a host).
// Asked on the session bus the toolkit's tray item uses, without blocking;
// nothing is watched without a session bus. UI thread.
class HostWatch final : public QObject {
  Q_OBJECT

 public:
  explicit HostWatch(std::function<void(bool registered)> on_change);

 private slots:
  void ask();

 private:
  std::function<void(bool)> on_change_;
};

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

// One line of the menu as the tray host shows it.
struct TrayEntry {
  QString text;  // empty for a separator
  bool enabled = true;
  bool separator = false;
  QIcon icon;
};

// The tray item goes to the host through the platform's own tray and menu
// (the StatusNotifierItem and its D-Bus menu), so that the program needs no
// widget toolkit. Without a platform tray the entries are kept and shown
// nowhere.
class TrayWindow final : public QObject {
 public:
  explicit TrayWindow(TrayActions actions);
  ~TrayWindow() override;

  void set_state(const TrayState& state);
  const TrayState& state() const { return state_; }
  void set_visible(bool visible);

  // The texts rebuilt from the state and the UI language.
  void retranslate();

  const QIcon& icon() const { return icon_; }
  const QString& tool_tip() const { return tool_tip_; }
  std::vector<TrayEntry> entries() const;
  // What choosing the entry at `index` in the host's menu does.
  void choose(std::size_t index);
  // The icon's primary activation from the tray host.
  void activated();

 private:
  struct Item;
  void add(bool separator, std::function<void()> action = {});
  void show_entry(std::size_t index, QString text, bool enabled = true, const char* shape = nullptr);
  void choose_main();

  TrayActions actions_;
  TrayState state_;
  QIcon icon_;
  QString tool_tip_;
  // Declared before the platform menu and icon, which point at them and go
  // first.
  std::vector<std::unique_ptr<Item>> items_;
  std::unique_ptr<QPlatformMenu> menu_;
  std::unique_ptr<QPlatformSystemTrayIcon> platform_icon_;
  bool shown_ = false;
  // The first click waits here for a second one.
  QTimer* click_timer_ = nullptr;
};

// The texts of the tray, in the UI language.
QString tooltip_text(const TrayState& state);
QString now_playing_text(const TrayState& state);
QString status_text(const TrayState& state);

}  // namespace melvo::platform::tray
