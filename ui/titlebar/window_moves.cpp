#include "titlebar/window_moves.h"

#include <utility>

#include <qpa/qwindowsysteminterface.h>
#include <QCursor>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

namespace melvo::ui {

namespace {

OffscreenMoveHandler& offscreen_handler() {
  static OffscreenMoveHandler handler;
  return handler;
}

}  // namespace

void set_offscreen_move_handler(OffscreenMoveHandler handler) { offscreen_handler() = std::move(handler); }

bool WindowMoves::start_move(QQuickItem* item) const {
  QQuickWindow* window = item != nullptr ? item->window() : nullptr;
  if (window == nullptr) return false;
  if (offscreen_handler() && offscreen_handler()(window)) return true;
  if (!window->startSystemMove()) return false;
  // A Wayland compositor keeps the pointer for the move it runs, the
  // release that ends it too: the press that began it would stay held in
  // the window, and the drag area would take the next press for it and
  // start no move. The release is assumed once the events already on
  // their way are delivered.
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    const QPointF global = QCursor::pos(window->screen());
    QWindowSystemInterface::handleMouseEvent(window, window->mapFromGlobal(global), global, Qt::NoButton,
                                             Qt::LeftButton, QEvent::MouseButtonRelease);
  }
  return true;
}

}  // namespace melvo::ui
