#include "app/wiring/property_watch.h"

#include <QMetaProperty>

namespace melvo::wiring {

PropertyWatch::PropertyWatch(QObject* target, const char* property, std::function<void()> on_change)
    : QObject(target), on_change_(std::move(on_change)) {
  const QMetaObject* meta = target->metaObject();
  const int index = meta->indexOfProperty(property);
  if (index < 0) return;
  const QMetaProperty watched = meta->property(index);
  if (!watched.hasNotifySignal()) return;
  QObject::connect(target, watched.notifySignal(), this,
                   staticMetaObject.method(staticMetaObject.indexOfSlot("changed()")));
}

void PropertyWatch::changed() {
  if (on_change_) on_change_();
}

}  // namespace melvo::wiring
