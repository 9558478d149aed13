#pragma once

#include <utility>

#include <QMetaMethod>
#include <QQmlExpression>
#include <QQmlProperty>
#include <QQuickItem>
#include <QVariant>

#include "app/main_window/main_window.h"
#include "support/item_tree.h"

namespace melvo::test {

// The window's own side of the link, by QML name: what its QML code or a
// user's action does. Tests drive and read the window through it where
// they play the window, or where the shell's list has no such member; the
// shell itself only ever uses the listed names.
class WindowProbe {
 public:
  explicit WindowProbe(app::MainWindow& window) : window_(window) {}

  bool set(const char* name, const QVariant& value) const {
    return window_.window() != nullptr && QQmlProperty(window_.window(), name, window_.engine()).write(value);
  }
  QVariant get(const char* name) const {
    if (window_.window() == nullptr) return {};
    return app::plain_value(QQmlProperty(window_.window(), name, window_.engine()).read());
  }
  bool raise(const char* name, const QVariantList& args = {}) const { return window_.invoke(name, args); }
  // Installs a handler of the signal `name`, whatever its arguments.
  bool connect(const char* name, app::MainWindow::Handler handler) const {
    if (window_.window() == nullptr) return false;
    const QMetaObject* meta = window_.window()->metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
      const QMetaMethod method = meta->method(i);
      if (method.methodType() != QMetaMethod::Signal || method.name() != name) continue;
      return window_.connect_callback(name, std::size_t(method.parameterCount()), std::move(handler));
    }
    return false;
  }
  QObject* global(const char* name) const {
    if (window_.window() == nullptr) return nullptr;
    QQmlExpression expression(qmlContext(window_.window()), window_.window(), QString::fromLatin1(name));
    const QVariant value = expression.evaluate();
    return expression.hasError() ? nullptr : value.value<QObject*>();
  }

 private:
  app::MainWindow& window_;
};

inline WindowProbe qml(app::MainWindow& window) { return WindowProbe(window); }

}  // namespace melvo::test
