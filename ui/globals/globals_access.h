#pragma once

#include <string_view>

#include <QObject>
#include <QVariant>

class QQmlEngine;

namespace melvo::ui {

// A window's instance of one of the UI globals ("Theme", "QueueState", …),
// created on first use; nullptr for a name that is not a global.
QObject* global_object(QQmlEngine* engine, std::string_view name);

// The same, typed, for the globals written in C++.
template <class T>
T* global(QQmlEngine* engine) {
  std::string_view name(T::staticMetaObject.className());
  if (auto colons = name.rfind("::"); colons != std::string_view::npos) name.remove_prefix(colons + 2);
  return qobject_cast<T*>(global_object(engine, name));
}

// Writes one property of a window's global the way QML assignment does:
// a binding the property had is removed (QObject::setProperty would leave
// it in place, to overwrite the value later). False when there is no such
// global or property, or the value does not fit.
bool write_global(QQmlEngine* engine, std::string_view global, const char* property, const QVariant& value);

}  // namespace melvo::ui
