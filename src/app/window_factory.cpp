#include "app/window_factory.h"

#include <QQmlComponent>

#include "globals/image_providers.h"

namespace melvo::app {

std::unique_ptr<QQmlEngine> make_window_engine() {
  auto engine = std::make_unique<QQmlEngine>();
  // The module is linked in statically and lives in the resource system.
  engine->addImportPath(QStringLiteral("qrc:/"));
  // The icon pictures and tinted images of the window's own globals.
  ui::install_image_providers(engine.get());
  return engine;
}

Result<WindowInstance> create_window(const QString& component_path) {
  WindowInstance instance;
  instance.engine = make_window_engine();
  QQmlComponent component(instance.engine.get(), QUrl(QStringLiteral("qrc:/Melvo/") + component_path));
  if (component.isError()) return Result<WindowInstance>::failure(component.errorString().toStdString());
  QObject* object = component.create();
  auto* window = qobject_cast<QQuickWindow*>(object);
  if (window == nullptr) {
    delete object;
    return Result<WindowInstance>::failure("component is not a window: " + component.errorString().toStdString());
  }
  instance.window.reset(window);
  return instance;
}

void present_window(QQuickWindow* window) {
  if (window == nullptr) return;
  window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
  window->show();
  window->raise();
  window->requestActivate();
}

}  // namespace melvo::app
