#include "titlebar/window_moves.h"

#include <utility>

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
  return window->startSystemMove();
}

}  // namespace melvo::ui
