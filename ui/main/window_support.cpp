#include "main/window_support.h"

namespace melvo::ui {
namespace {

// Only the UI thread makes windows.
bool hold_next_instance = false;

}  // namespace

StartParts::StartParts(QObject* parent)
    : QObject(parent), view_known_(!hold_next_instance), first_frame_drawn_(!hold_next_instance) {
  hold_next_instance = false;
}

void StartParts::hold_next(bool hold) { hold_next_instance = hold; }

void StartParts::set_view_known() {
  if (view_known_) return;
  view_known_ = true;
  emit view_known_changed();
}

void StartParts::set_first_frame_drawn() {
  set_view_known();
  if (first_frame_drawn_) return;
  first_frame_drawn_ = true;
  emit first_frame_drawn_changed();
}

IntervalTimer::IntervalTimer(QObject* parent) : QObject(parent) {
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (timer_.isSingleShot()) emit running_changed();
    emit triggered();
  });
}

void IntervalTimer::set_interval(int ms) {
  if (ms == timer_.interval()) return;
  timer_.setInterval(ms);
  emit interval_changed();
}

void IntervalTimer::set_repeat(bool repeat) {
  if (repeat == !timer_.isSingleShot()) return;
  timer_.setSingleShot(!repeat);
  emit repeat_changed();
}

void IntervalTimer::start() {
  const bool was_running = timer_.isActive();
  timer_.start();
  if (!was_running) emit running_changed();
}

void IntervalTimer::stop() {
  if (!timer_.isActive()) return;
  timer_.stop();
  emit running_changed();
}

void IntervalTimer::restart() { start(); }

}  // namespace melvo::ui
