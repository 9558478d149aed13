#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>

#include "globals/state_globals.h"

namespace melvo::ui {

// The selected song of the full-size queue view and what the keyboard does
// with it: Up and Down move the selection (across page edges), Return
// switches a moving mode in which Up and Down carry the song through the
// queue, Escape leaves that mode and Delete removes the song.
//
// The selection is a path, never an index: every step looks the path up in
// the page `queue_state` holds now, so it survives paging, filtering and
// rebuilt pages while the song is on the page shown. Every change goes to
// the queue logic through `queue_state`'s signals and `move_song`, whose
// handlers rebuild the page before they return (UI thread only); each step
// reads the rows afresh after such a call.
//
// Scrolling: rows are `row_height` high, stacked from the top; `scroll_y`
// is the distance the list is scrolled down (0 at the top), written by the
// list and by this object when it brings a row into view.
class QueueSelection : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(melvo::ui::QueueState* queue_state READ queue_state WRITE set_queue_state NOTIFY queue_state_changed)
  Q_PROPERTY(QString selected_path READ selected_path WRITE set_selected_path NOTIFY selected_path_changed)
  Q_PROPERTY(bool moving READ moving WRITE set_moving NOTIFY moving_changed)
  Q_PROPERTY(qreal scroll_y READ scroll_y WRITE set_scroll_y NOTIFY scroll_y_changed)
  Q_PROPERTY(qreal visible_height MEMBER visible_height_ NOTIFY geometry_changed)
  Q_PROPERTY(qreal row_height MEMBER row_height_ NOTIFY geometry_changed)

 public:
  // One queue page holds this many rows.
  static constexpr int kPageRows = 30;

  explicit QueueSelection(QObject* parent = nullptr) : QObject(parent) {}

  QueueState* queue_state() const { return queue_state_; }
  void set_queue_state(QueueState* state);
  QString selected_path() const { return selected_path_; }
  void set_selected_path(const QString& path);
  bool moving() const { return moving_; }
  void set_moving(bool on);
  qreal scroll_y() const { return scroll_y_; }
  void set_scroll_y(qreal y);

  // Selects row `index` of the page and scrolls it into view; an index
  // outside the page clears the selection and leaves the scroll alone.
  Q_INVOKABLE void focus_row(int index);
  // Moves the selection by `step` rows, to the neighbouring page at the
  // page's edges.
  Q_INVOKABLE void move_selection(int step);
  // Moves the selected song one place up (step < 0) or down through
  // `move_song`, across page edges, and keeps it selected.
  Q_INVOKABLE void shift_selected_song(int step);
  // Removes the song at `path` and selects the row that takes its place.
  Q_INVOKABLE void dequeue_song(const QString& path);
  // A key press of the view's key handler (a Qt::Key, its modifiers and
  // whether it is an auto-repeat); true when the view handled it, false
  // when it goes on to the window (a first Escape closes the view there).
  Q_INVOKABLE bool handle_key(int key, int modifiers, bool auto_repeat);

  // The page as `queue_state` holds it now: its row count (0 without a
  // model) and the path of row `index` (empty when there is none).
  int row_count() const;
  QString path_at(int index) const;

 signals:
  void queue_state_changed();
  void selected_path_changed();
  void moving_changed();
  void scroll_y_changed();
  void geometry_changed();
  // Asks for the song at `path` to be moved next to the song at
  // `target_path`: after it when `after`, else before it.
  void move_song(const QString& path, const QString& target_path, bool after);

 private:
  int row_of(const QString& path) const;
  int page_offset() const;
  // Sets the page offset and asks for that page.
  void load_page(int offset);

  QPointer<QueueState> queue_state_;
  QString selected_path_;
  bool moving_ = false;
  qreal scroll_y_ = 0;
  qreal visible_height_ = 0;
  qreal row_height_ = 42;
};

}  // namespace melvo::ui
