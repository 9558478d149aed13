#include "main/window_support.h"

namespace melvo::ui {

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
