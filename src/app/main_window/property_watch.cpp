#include "app/main_window/property_watch.h"

#include <QMetaProperty>

#include "app/main_window/window_link.h"

namespace melvo::app {

PropertyWatch::PropertyWatch(QObject* target, PropertyName property, std::function<void()> on_change)
    : QObject(target), on_change_(std::move(on_change)) {
  const QMetaObject* meta = target->metaObject();
  const int index = meta->indexOfProperty(property.name());
  const QMetaProperty watched = index < 0 ? QMetaProperty() : meta->property(index);
  if (!watched.hasNotifySignal()) {
    report_broken_link(property.name(), "is not a property of the window with a change signal");
    return;
  }
  QObject::connect(target, watched.notifySignal(), this,
                   staticMetaObject.method(staticMetaObject.indexOfSlot("changed()")));
}

void PropertyWatch::changed() {
  if (on_change_) on_change_();
}

}  // namespace melvo::app
