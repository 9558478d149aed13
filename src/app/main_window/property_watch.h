#pragma once

#include <functional>

#include <QObject>

#include "app/main_window/window_names.h"

namespace melvo::app {

// Runs `on_change` whenever a property of `target` signals a change. Lives
// as a child of the target, so it goes with it.
class PropertyWatch : public QObject {
  Q_OBJECT

 public:
  PropertyWatch(QObject* target, PropertyName property, std::function<void()> on_change);

 private slots:
  void changed();

 private:
  std::function<void()> on_change_;
};

}  // namespace melvo::app
