#pragma once

#include <functional>

#include <QtQml/qqmlregistration.h>
#include <QObject>

class QQuickItem;
class QWindow;

namespace melvo::ui {

// Takes the move of a window that the program draws off screen into a
// surface of its own (a layer surface), which no window system moves:
// true when it did. Installed once, before the windows are made.
using OffscreenMoveHandler = std::function<bool(QWindow*)>;
void set_offscreen_move_handler(OffscreenMoveHandler handler);

// Starts an interactive move of the window an item is drawn in, from the
// pointer's drag: by the window system, or for a window drawn off screen
// by the handler above.
class WindowMoves : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit WindowMoves(QObject* parent = nullptr) : QObject(parent) {}

  // False when nobody took the move.
  Q_INVOKABLE bool start_move(QQuickItem* item) const;
};

}  // namespace melvo::ui
