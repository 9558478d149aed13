#include "app/window_factory.h"

#include <memory>

#include <QCoreApplication>
#include <QEvent>
#include <QQmlComponent>

#include "globals/globals_access.h"
#include "globals/image_providers.h"
#include "globals/label_translator.h"
#include "main/window_support.h"

namespace melvo::app {
namespace {

// Installing or removing the English catalogue tells the application that
// the language changed; each window engine then re-reads its texts, so a
// language chosen in the settings shows at once in every window, not only
// after a restart. Owned by its engine.
class LanguageFollower : public QObject {
 public:
  explicit LanguageFollower(QQmlEngine* engine) : QObject(engine), engine_(engine) {
    if (auto* app = QCoreApplication::instance()) app->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::LanguageChange && watched == QCoreApplication::instance()) {
      engine_->retranslate();
      ui::notify_language_changed();
    }
    return false;
  }

 private:
  QQmlEngine* engine_;
};

}  // namespace

std::unique_ptr<QQmlEngine> make_window_engine() {
  auto engine = std::make_unique<QQmlEngine>();
  // The module is linked in statically and lives in the resource system.
  engine->addImportPath(QStringLiteral("qrc:/"));
  // The icon pictures and tinted images of the window's own globals.
  ui::install_image_providers(engine.get());
  new LanguageFollower(engine.get());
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

void make_start_parts(QQmlEngine* engine, QQuickWindow* window) {
  auto* parts = ui::global<ui::StartParts>(engine);
  if (parts == nullptr || window == nullptr) return;
  parts->set_view_known();
  auto first = std::make_shared<QMetaObject::Connection>();
  *first = QObject::connect(window, &QQuickWindow::frameSwapped, parts, [parts, first] {
    QObject::disconnect(*first);
    // After the frame's own work, not inside it.
    QMetaObject::invokeMethod(
        parts, [parts] { parts->set_first_frame_drawn(); }, Qt::QueuedConnection);
  });
}

void present_window(QQuickWindow* window) {
  if (window == nullptr) return;
  window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
  window->show();
  window->raise();
  window->requestActivate();
}

}  // namespace melvo::app
