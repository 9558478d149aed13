#include "queue_view/queue_selection.h"

#include <algorithm>
#include <limits>

namespace melvo::ui {

void QueueSelection::set_queue_state(QueueState* state) {
  if (queue_state_ == state) return;
  queue_state_ = state;
  emit queue_state_changed();
}

void QueueSelection::set_selected_path(const QString& path) {
  if (selected_path_ == path) return;
  selected_path_ = path;
  emit selected_path_changed();
}

void QueueSelection::set_moving(bool on) {
  if (moving_ == on) return;
  moving_ = on;
  emit moving_changed();
}

void QueueSelection::set_scroll_y(qreal y) {
  if (qFuzzyCompare(scroll_y_ + 1, y + 1)) return;
  scroll_y_ = y;
  emit scroll_y_changed();
}

int QueueSelection::row_count() const { return queue_state_ ? queue_state_->rows()->count() : 0; }

QString QueueSelection::path_at(int index) const {
  return queue_state_ ? queue_state_->rows()->path_at(index) : QString();
}

int QueueSelection::row_of(const QString& path) const {
  if (!queue_state_) return -1;
  return queue_state_->rows()->row_of(path);
}

int QueueSelection::page_offset() const { return queue_state_ ? queue_state_->page_offset() : 0; }

void QueueSelection::load_page(int offset) {
  if (!queue_state_) return;
  queue_state_->set_page_offset(offset);
  emit queue_state_->reload_page();
}

void QueueSelection::focus_row(int index) {
  if (index < 0 || index >= row_count()) {
    set_selected_path(QString());
    return;
  }
  set_selected_path(path_at(index));
  const qreal top = row_height_ * index;
  // A row that only touches an edge is in view.
  if (scroll_y_ > top)
    set_scroll_y(top);
  else if (top + row_height_ > visible_height_ + scroll_y_)
    set_scroll_y(std::max(top + row_height_ - visible_height_, qreal(0)));
}

void QueueSelection::move_selection(int step) {
  const int current = row_of(selected_path_);
  const int n = row_count();
  if (current < 0) {
    focus_row(step > 0 ? 0 : n - 1);
    return;
  }
  const bool has_next = queue_state_ && queue_state_->has_next_page();
  const int offset = page_offset();
  if (step < 0 && current == 0 && offset > 0) {
    load_page(std::max(offset - kPageRows, 0));
    focus_row(row_count() - 1);
    return;
  }
  if (step > 0 && current == n - 1 && has_next) {
    load_page(offset > std::numeric_limits<int>::max() - kPageRows ? std::numeric_limits<int>::max()
                                                                   : offset + kPageRows);
    focus_row(0);
    return;
  }
  focus_row(std::clamp(current + std::clamp(step, -n, n), 0, std::max(n - 1, 0)));
}

void QueueSelection::shift_selected_song(int step) {
  const int current = row_of(selected_path_);
  if (current < 0) {
    set_moving(false);
    return;
  }
  const int old_offset = page_offset();
  const int n = row_count();
  const bool has_next = queue_state_ && queue_state_->has_next_page();
  int target = current + step;
  if (current == 0 && step < 0 && old_offset > 0) {
    load_page(std::max(old_offset - kPageRows, 0));
    target = row_count() - 1;
  } else if (step > 0 && current == n - 1 && has_next) {
    load_page(old_offset > std::numeric_limits<int>::max() - kPageRows ? std::numeric_limits<int>::max()
                                                                       : old_offset + kPageRows);
    target = 0;
  }
  if (target < 0 || target >= row_count()) return;
  // The handler rebuilds the page before it returns; the path may have
  // been taken away meanwhile, so it is held here.
  const QString moved = selected_path_;
  emit move_song(moved, path_at(target), step > 0);
  const int index = row_of(moved);
  if (index >= 0) {
    focus_row(index);
    return;
  }
  // Refused, or the song went to another page: show the page it was on.
  if (page_offset() == old_offset) return;
  load_page(old_offset);
  focus_row(current);
}

void QueueSelection::dequeue_song(const QString& path) {
  const int index = row_of(path);
  if (index < 0 || !queue_state_) return;
  emit queue_state_->position_of_path(path);
  focus_row(std::min(index, row_count() - 1));
}

bool QueueSelection::handle_key(int key, int modifiers, bool auto_repeat) {
  if (modifiers & (Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier | Qt::MetaModifier)) return false;
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (selected_path_.isEmpty()) return false;
      if (!auto_repeat) set_moving(!moving_);
      return true;
    case Qt::Key_Escape:
      if (moving_) {
        if (!auto_repeat) set_moving(false);
        return true;
      }
      return auto_repeat;
    case Qt::Key_Up:
    case Qt::Key_Down: {
      const int step = key == Qt::Key_Up ? -1 : 1;
      if (moving_)
        shift_selected_song(step);
      else
        move_selection(step);
      return true;
    }
    case Qt::Key_Delete:
      set_moving(false);
      dequeue_song(selected_path_);
      return true;
    default:
      return false;
  }
}

}  // namespace melvo::ui
