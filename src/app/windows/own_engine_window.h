#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QQuickWindow>
#include <QVariant>

#include "app/main_window/active_settings.h"
#include "app/main_window/appearance.h"
#include "app/main_window/window_link.h"
#include "app/main_window/window_names.h"
#include "app/window_factory.h"

namespace melvo::app {

class MainWindow;

// A window besides the main window, made from one QML file with an engine
// of its own: what the compact player, the focus-mode window and the
// playback notice share. UI thread only.
//
// An engine with its window holds a few MiB, so a window can be deferred:
// it is made the first time it is shown (tens of milliseconds), and until
// then window() and engine() are null and writes to it go nowhere.
class OwnEngineWindow {
 public:
  OwnEngineWindow(const OwnEngineWindow&) = delete;
  OwnEngineWindow& operator=(const OwnEngineWindow&) = delete;

  QQuickWindow* window() const { return instance_.window.get(); }
  QQmlEngine* engine() const { return instance_.engine.get(); }

  // Makes a deferred window now unless it exists; false when it cannot be
  // made (reported once; it is not tried again).
  bool make();
  // Runs `hook` on the window once it is made: at once when it exists,
  // else right after it is made, in the order the hooks were given.
  void when_made(std::function<void(QQuickWindow&)> hook);
  // Why the window could not be made; empty while nothing failed.
  const std::string& failure() const { return failure_; }

  // Scales the window's content as the interface size of the preferences
  // (a deferred window takes it when it is made).
  void set_interface_size(int percent);
  // Takes the main window's look: its dark mode, the classic look and the
  // interface font in force, and the interface size it was given.
  void copy_look(const MainWindow& main, const ActiveSettings& settings, const Appearance& appearance);

 protected:
  // A deferred window: `maker` makes it on first use; `what` names it when
  // that fails.
  OwnEngineWindow(std::function<Result<WindowInstance>()> maker, std::string what);
  ~OwnEngineWindow();

  // A listed member of the window's root; a broken link is reported.
  bool write(PropertyName property, const QVariant& value);
  QVariant read(PropertyName property) const;

 private:
  WindowInstance instance_;
  std::function<Result<WindowInstance>()> maker_;
  std::string what_;
  std::string failure_;
  std::optional<int> interface_size_;
  std::vector<std::function<void(QQuickWindow&)>> made_hooks_;
};

// A deferred window made at once, or why it could not be.
template <typename Window>
Result<std::unique_ptr<Window>> made_now(std::unique_ptr<Window> window) {
  if (!window->make()) return Status::failure(window->failure());
  return window;
}

// Runs `handler` with the signal's arguments, typed as listed, whenever
// the window's listed `signal` fires (replacing the handler before). A
// signal the window lacks, or one with other arguments, is a broken link.
template <typename... Args, typename F>
bool on_signal(QQuickWindow* window, Callback<Args...> signal, F handler) {
  return connect_listed_signal(window, signal.name, sizeof...(Args), [handler](const QVariantList& args) {
    [&]<std::size_t... I>(std::index_sequence<I...>) { handler(args.value(qsizetype(I)).template value<Args>()...); }
    (std::index_sequence_for<Args...>{});
  });
}

// Raises the main window's `callback` whenever the window's listed
// `signal` fires, while the main window lives and `allowed` (when set)
// agrees. The signal carries the callback's arguments.
void forward_to_main(QQuickWindow* window, Callback<> signal, MainWindow& main, Callback<> callback,
                     std::function<bool()> allowed = {});
void forward_to_main(QQuickWindow* window, Callback<double> signal, MainWindow& main, Callback<double> callback);

// The transport every player window has: play/pause, previous, next,
// shuffle and seek, to the main window's player callbacks.
void forward_transport_to_main(QQuickWindow* window, MainWindow& main);

}  // namespace melvo::app
