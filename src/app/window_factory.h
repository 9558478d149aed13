#pragma once

#include <memory>

#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QString>

#include "util/status.h"

namespace melvo::app {

// A top-level window with the QML engine that owns it. Every top-level
// window gets an engine of its own, so the UI singletons exist once per
// window. The window is destroyed before its engine.
struct WindowInstance {
  std::unique_ptr<QQmlEngine> engine;
  std::unique_ptr<QQuickWindow> window;

  WindowInstance() = default;
  WindowInstance(WindowInstance&&) = default;
  WindowInstance& operator=(WindowInstance&&) = default;
  ~WindowInstance() { window.reset(); }
};

// A new engine that finds the Melvo QML module.
std::unique_ptr<QQmlEngine> make_window_engine();

// Creates the named component of the Melvo module ("main/MainWindow.qml")
// as a window with its own engine.
Result<WindowInstance> create_window(const QString& component_path);

// The main window's start, just before it is first shown: the parts of
// its first view are made now that it holds its start values, and the
// parts that view does not show once its first frame is on screen (see
// ui::StartParts, which holds them while the window is made).
void make_start_parts(QQmlEngine* engine, QQuickWindow* window);

// Takes a window out of the minimised state, shows it and asks the window
// system to activate it.
void present_window(QQuickWindow* window);

}  // namespace melvo::app
