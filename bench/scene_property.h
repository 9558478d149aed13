#pragma once

#include <cstdio>
#include <cstdlib>

#include <QObject>
#include <QVariant>

namespace melvo::bench {

// Sets a property a benchmark's scene is driven by. A name the QML no
// longer has, or a value its type does not take, ends the run: the scene
// would keep its default and every figure after it would measure another
// scene than the one the case names.
inline void set_scene_property(QObject* object, const char* name, const QVariant& value) {
  if (!object->setProperty(name, value)) {
    std::fprintf(stderr, "%s does not take %s = %s\n", object->metaObject()->className(), name,
                 value.toString().toUtf8().constData());
    std::abort();
  }
}

// Reads a property a benchmark's scene reports (where it scrolled to,
// which rows it wants); a name the QML no longer has ends the run, where
// its empty value would read as 0.
inline QVariant scene_property(const QObject* object, const char* name) {
  QVariant value = object->property(name);
  if (!value.isValid()) {
    std::fprintf(stderr, "%s has no %s\n", object->metaObject()->className(), name);
    std::abort();
  }
  return value;
}

}  // namespace melvo::bench
