#include "globals/globals_access.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include <QHash>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQmlProperty>

namespace melvo::ui {

namespace {

bool is_identifier(std::string_view name) {
  if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// The globals a window's engine has handed out, by name, kept with the
// engine so that it goes with it.
class GlobalsCache : public QObject {
 public:
  using QObject::QObject;
  QHash<QByteArray, QPointer<QObject>> found;
};

GlobalsCache* cache_of(QQmlEngine* engine) {
  for (QObject* child : engine->children()) {
    if (auto* cache = dynamic_cast<GlobalsCache*>(child)) return cache;
  }
  return new GlobalsCache(engine);
}

}  // namespace

QObject* global_object(QQmlEngine* engine, std::string_view name) {
  if (engine == nullptr || !is_identifier(name)) return nullptr;
  const QByteArray type_name(name.data(), qsizetype(name.size()));
  GlobalsCache* cache = cache_of(engine);
  if (QObject* cached = cache->found.value(type_name)) return cached;
  // The globals written in QML have no type id to look up: the name is
  // resolved the way a component of the window resolves it.
  QQmlComponent probe(engine);
  probe.setData("import QtQml\nimport Melvo\nQtObject {}\n", QUrl(QStringLiteral("qrc:/Melvo/globals_probe.qml")));
  std::unique_ptr<QObject> holder(probe.create());
  if (!holder) return nullptr;
  QQmlExpression expression(qmlContext(holder.get()), holder.get(), QString::fromLatin1(type_name));
  const QVariant value = expression.evaluate();
  QObject* instance = expression.hasError() ? nullptr : value.value<QObject*>();
  if (instance == nullptr) return nullptr;
  cache->found.insert(type_name, instance);
  return instance;
}

bool write_global(QQmlEngine* engine, std::string_view global, const char* property, const QVariant& value) {
  QObject* object = global_object(engine, global);
  if (object == nullptr) return false;
  QQmlProperty target(object, QString::fromUtf8(property), engine);
  return target.isValid() && target.isWritable() && target.write(value);
}

}  // namespace melvo::ui
