// A program that makes a compact-player window the way the player does and
// tells how it became visible: "floating" (a layer surface) or "ordinary",
// then "shown" once the compositor shows it, and "failure logged" if the
// floating surfaces reported a failure.
#include <cstdio>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>

#include "platform/linux/floating/connection.h"
#include "platform/linux/floating/surface.h"
#include "platform/linux/floating/windows.h"

namespace {

void say(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  QGuiApplication app(argc, argv);
  melvo::floating::connect([] { say("failure logged"); });

  QQmlEngine engine;
  QQmlComponent component(&engine);
  component.setData("import QtQuick\nWindow { width: 200; height: 80; color: \"red\" }", QUrl());
  QObject* made = melvo::floating::create_compact_window([&] { return component.create(); },
                                                         [](QObject* o) { return qobject_cast<QQuickWindow*>(o); });
  auto* window = qobject_cast<QQuickWindow*>(made);
  if (window == nullptr) {
    say("no window");
    return 1;
  }
  melvo::floating::FloatingSurface* surface = melvo::floating::surface_for_window(window);
  say(surface != nullptr ? "floating" : "ordinary");
  if (surface != nullptr) {
    QObject::connect(surface, &melvo::floating::FloatingSurface::frame_presented, &app, [] {
      say("shown");
      QCoreApplication::exit(0);
    });
  } else {
    QTimer* poll = new QTimer(&app);
    QObject::connect(poll, &QTimer::timeout, &app, [window] {
      if (window->isExposed()) {
        say("shown");
        QCoreApplication::exit(0);
      }
    });
    poll->start(20);
  }
  melvo::floating::set_window_visible(window, true);
  return app.exec();
}
