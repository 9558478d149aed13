#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include "util/status.h"

class QTimer;
class QWindow;

namespace melvo::ui {
class MainWindowHandlers;
}

namespace melvo::app {

// A keyboard shortcut as the window's key bindings compare it: a Qt key
// code and the modifiers that must be held; an ignored modifier is not
// compared.
struct KeyChord {
  int key = 0;
  bool alt = false;
  bool control = false;
  bool shift = false;
  bool meta = false;
  bool ignore_shift = false;
  bool ignore_alt = false;

  QVariantMap to_variant() const;
};

// The shell's handle on the main window. Everything here runs on the UI
// thread, except `post`, which any thread may call. Once the window is gone
// every operation does nothing and answers with the zero value.
class MainWindow {
 public:
  using Callback = std::function<void(const QVariantList& args)>;

  // Creates the window (hidden) with its own engine.
  static Result<std::unique_ptr<MainWindow>> create();

  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;
  ~MainWindow();

  QQuickWindow* window() const { return window_; }
  QQmlEngine* engine() const { return engine_.get(); }
  ui::MainWindowHandlers* handlers() const;

  // Writes a property the way a QML assignment does (a binding it had is
  // removed). False for an unknown or read-only property, or a value that
  // does not fit.
  bool set(std::string_view property, const QVariant& value);
  bool set_chord(std::string_view property, const KeyChord& chord);
  QVariant get(std::string_view property) const;

  // Installs the handler of a callback without a result, replacing the one
  // installed before. False when the window has no such callback.
  bool connect_callback(std::string_view name, Callback handler);

  // The same with typed arguments: on<QString>("open_view", [](QString v) {…}).
  template <typename... Args, typename F>
  bool on(std::string_view name, F handler) {
    return connect_callback(name, [handler](const QVariantList& args) {
      invoke_typed<Args...>(handler, args, std::index_sequence_for<Args...>{});
    });
  }

  // Raises a callback (or calls one of the window's own functions, such
  // as `notice_timeout`) with the given arguments.
  bool raise(std::string_view name, const QVariantList& args = {});

  // The in-app notice line: a transient notice disappears after 4 s.
  void show_notice(const QString& text, bool auto_hide = false);
  void show_timed_notice(const QString& text) { show_notice(text, true); }

  void focus_search();
  // Opens an https address in the browser; false for any other address.
  bool open_url(const QString& address);

  // Offers contributions through the donation page at `address`: the
  // support button opens it in the browser. An empty address offers none.
  void install_support_page(const QString& address);

  // Runs `task` on the UI thread once the event loop gets to it, if the
  // window still exists then. Safe to call from any thread.
  void post(std::function<void(MainWindow&)> task);

  // A timer that lives as long as the window and runs `tick` on the UI
  // thread every `interval_ms` (once when `repeat` is false).
  QTimer* start_timer(int interval_ms, std::function<void()> tick, bool repeat = true);

  // The window's instance of one of its UI globals ("Theme", "QueueState").
  QObject* global(std::string_view name) const;

 private:
  MainWindow() = default;

  template <typename... Args, typename F, std::size_t... I>
  static void invoke_typed(F& handler, const QVariantList& args, std::index_sequence<I...>) {
    handler(args.value(qsizetype(I)).template value<Args>()...);
  }

  std::unique_ptr<QQmlEngine> engine_;
  QPointer<QQuickWindow> window_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Makes `child` a child window of `parent` for a Wayland compositor. Does
// nothing on any other platform, or while either window is missing.
void set_wayland_parent(QWindow* child, QWindow* parent);

// Copies the player state and theme flags of the main window into the
// focus-mode window.
void forward_player_state(const MainWindow& main, QQuickWindow* focus_window);

}  // namespace melvo::app
