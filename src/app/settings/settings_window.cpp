#include "app/settings/settings_window.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

namespace melvo::settings {

std::shared_ptr<SettingsWindow> WindowHandle::lock() const {
  if (std::this_thread::get_id() != ui_thread) return nullptr;
  return window.lock();
}

WindowHandle handle_for(SettingsWindow& window) {
  return WindowHandle{window.weak_from_this(), std::this_thread::get_id()};
}

void post_to_ui(const WindowHandle& handle, std::function<void(SettingsWindow&)> fn) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return;
  QMetaObject::invokeMethod(
      app,
      [handle, fn = std::move(fn)] {
        if (auto window = handle.lock()) fn(*window);
      },
      Qt::QueuedConnection);
}

void run_detached(std::function<void()> job) { QThreadPool::globalInstance()->start(std::move(job)); }

}  // namespace melvo::settings
