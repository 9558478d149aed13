#include "globals/globals_access.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>

namespace melvo::ui {

namespace {

bool is_identifier(std::string_view name) {
  if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

}  // namespace

QObject* global_object(QQmlEngine* engine, std::string_view name) {
  if (engine == nullptr || !is_identifier(name)) return nullptr;
  const QByteArray type_name(name.data(), qsizetype(name.size()));
  const QByteArray cache_key = "_melvo_global_" + type_name;
  if (auto cached = engine->property(cache_key.constData()).value<QObject*>()) return cached;
  // The globals written in QML have no type id to look up: let the engine
  // resolve the name the way a component of the window would.
  QQmlComponent probe(engine);
  probe.setData("import QtQml\nimport Melvo\nQtObject { readonly property QtObject target: " + type_name + " }\n",
                QUrl(QStringLiteral("qrc:/Melvo/globals_probe.qml")));
  std::unique_ptr<QObject> holder(probe.create());
  if (!holder) return nullptr;
  QObject* instance = holder->property("target").value<QObject*>();
  if (instance == nullptr) return nullptr;
  engine->setProperty(cache_key.constData(), QVariant::fromValue(instance));
  return instance;
}

bool write_global(QQmlEngine* engine, std::string_view global, const char* property, const QVariant& value) {
  QObject* object = global_object(engine, global);
  if (object == nullptr) return false;
  QQmlProperty target(object, QString::fromUtf8(property), engine);
  return target.isValid() && target.isWritable() && target.write(value);
}

}  // namespace melvo::ui
