#pragma once

#include <functional>

#include <QQuickWindow>
#include <QVariant>

#include "app/main_window/window_names.h"
#include "app/window_factory.h"

namespace melvo::app {

class MainWindow;

// A window besides the main window, made from one QML file with an engine
// of its own: what the compact player, the focus-mode window and the
// playback notice share. UI thread only.
class OwnEngineWindow {
 public:
  OwnEngineWindow(const OwnEngineWindow&) = delete;
  OwnEngineWindow& operator=(const OwnEngineWindow&) = delete;

  QQuickWindow* window() const { return instance_.window.get(); }
  QQmlEngine* engine() const { return instance_.engine.get(); }

  // Scales the window's content as the interface size of the preferences.
  void set_interface_size(int percent);
  // Takes the main window's look: dark mode, the classic look and the
  // interface size.
  void copy_look(const MainWindow& main);

 protected:
  explicit OwnEngineWindow(WindowInstance instance);
  ~OwnEngineWindow();

  // A listed member of the window's root; a broken link is reported.
  bool write(PropertyName property, const QVariant& value);
  QVariant read(PropertyName property) const;

 private:
  WindowInstance instance_;
};

// Raises the main window's `callback` whenever the window's listed
// `signal` fires, while the main window lives and `allowed` (when set)
// agrees. The signal carries the callback's arguments.
void forward_to_main(QQuickWindow* window, const char* signal, MainWindow& main, Callback<> callback,
                     std::function<bool()> allowed = {});
void forward_to_main(QQuickWindow* window, const char* signal, MainWindow& main, Callback<double> callback);

}  // namespace melvo::app
