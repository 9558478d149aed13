#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QTimer>

namespace melvo::ui {

// Key codes the main window's shortcuts compare with key events.
namespace KeyCodes {
Q_NAMESPACE
QML_ELEMENT

enum Key {
  Space = Qt::Key_Space,
  Escape = Qt::Key_Escape,
  Delete = Qt::Key_Delete,
  Return = Qt::Key_Return,
  Enter = Qt::Key_Enter,
  Up = Qt::Key_Up,
  Down = Qt::Key_Down,
  Left = Qt::Key_Left,
  Right = Qt::Key_Right,
  Home = Qt::Key_Home,
  End = Qt::Key_End,
  PageUp = Qt::Key_PageUp,
  PageDown = Qt::Key_PageDown,
  Plus = Qt::Key_Plus,
  Minus = Qt::Key_Minus,
  Digit0 = Qt::Key_0,
  Digit1 = Qt::Key_1,
  Digit2 = Qt::Key_2,
  Digit3 = Qt::Key_3,
  Digit4 = Qt::Key_4,
  Digit5 = Qt::Key_5,
  Digit6 = Qt::Key_6,
  Digit7 = Qt::Key_7,
  F = Qt::Key_F,
  J = Qt::Key_J,
  K = Qt::Key_K,
  Q = Qt::Key_Q,
};
Q_ENUM_NS(Key)

}  // namespace KeyCodes

// Window edges for a resize the window system carries out.
namespace WindowEdges {
Q_NAMESPACE
QML_ELEMENT

enum Edge {
  Top = Qt::TopEdge,
  Left = Qt::LeftEdge,
  Right = Qt::RightEdge,
  Bottom = Qt::BottomEdge,
};
Q_ENUM_NS(Edge)

}  // namespace WindowEdges

// Which parts the main window makes for its first frame. While the program
// makes the window, the view-dependent parts wait until the window holds
// its start values (so a start in the songs view never makes the home page
// first), and the parts the first view does not show wait until that view
// is on screen. Anywhere else (the tests, the other windows) both hold from
// the start and every part is made at once.
class StartParts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool view_known READ view_known NOTIFY view_known_changed FINAL)
  Q_PROPERTY(bool first_frame_drawn READ first_frame_drawn NOTIFY first_frame_drawn_changed FINAL)

 public:
  explicit StartParts(QObject* parent = nullptr);

  // Whether the instance made next (the next window's) starts held; the
  // program sets it around the making of the main window only.
  static void hold_next(bool hold);

  bool view_known() const { return view_known_; }
  bool first_frame_drawn() const { return first_frame_drawn_; }
  void set_view_known();
  // Implies the view is known.
  void set_first_frame_drawn();

 signals:
  void view_known_changed();
  void first_frame_drawn_changed();

 private:
  bool view_known_;
  bool first_frame_drawn_;
};

// A timer for QML that starts, stops and restarts on request only.
class IntervalTimer : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int interval READ interval WRITE set_interval NOTIFY interval_changed FINAL)
  Q_PROPERTY(bool repeat READ repeat WRITE set_repeat NOTIFY repeat_changed FINAL)
  Q_PROPERTY(bool running READ running NOTIFY running_changed FINAL)

 public:
  explicit IntervalTimer(QObject* parent = nullptr);

  int interval() const { return timer_.interval(); }
  void set_interval(int ms);
  bool repeat() const { return !timer_.isSingleShot(); }
  void set_repeat(bool repeat);
  bool running() const { return timer_.isActive(); }

  Q_INVOKABLE void start();
  Q_INVOKABLE void stop();
  Q_INVOKABLE void restart();

 signals:
  void triggered();
  void interval_changed();
  void repeat_changed();
  void running_changed();

 private:
  QTimer timer_;
};

}  // namespace melvo::ui
