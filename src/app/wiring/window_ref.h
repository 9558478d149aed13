#pragma once

#include <QPointer>
#include <QQuickWindow>
#include <QThread>

#include "app/main_window/main_window.h"

namespace melvo::wiring {

// What a handler keeps of the main window: a weak reference and the thread
// that owns it. `get` hands out the window only on that thread and only
// while it exists, so a late or stray call does nothing.
class WindowRef {
 public:
  WindowRef() = default;
  explicit WindowRef(app::MainWindow& main)
      : main_(&main), window_(main.window()), thread_(main.window() ? main.window()->thread() : nullptr) {}

  app::MainWindow* get() const {
    if (window_.isNull() || thread_ == nullptr || QThread::currentThread() != thread_) return nullptr;
    return main_;
  }

 private:
  app::MainWindow* main_ = nullptr;
  QPointer<QQuickWindow> window_;
  QThread* thread_ = nullptr;
};

}  // namespace melvo::wiring
