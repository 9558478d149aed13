#pragma once

#include <memory>

#include <QColor>
#include <QObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QVariant>

#include "globals/globals_access.h"
#include "globals/image_providers.h"

namespace melvo::test {

// One window engine as the shell makes one for each top-level window: it
// finds the statically linked module in the resources and has the UI's
// image providers.
struct UiEngine {
  std::unique_ptr<QQmlEngine> engine = [] {
    auto e = std::make_unique<QQmlEngine>();
    e->addImportPath(QStringLiteral("qrc:/"));
    ui::install_image_providers(e.get());
    return e;
  }();

  QObject* global(std::string_view name) { return ui::global_object(engine.get(), name); }

  QVariant read(std::string_view name, const char* property) { return global(name)->property(property); }
  QColor color(std::string_view name, const char* property) { return read(name, property).value<QColor>(); }

  bool write(std::string_view name, const char* property, const QVariant& value) {
    return ui::write_global(engine.get(), name, property, value);
  }

  // An object made from QML text that imports QtQuick and Melvo.
  std::unique_ptr<QObject> create(const QByteArray& body) {
    QQmlComponent component(engine.get());
    component.setData("import QtQuick\nimport Melvo\n" + body, QUrl(QStringLiteral("qrc:/ui_test/inline.qml")));
    std::unique_ptr<QObject> object(component.create());
    if (!object) qWarning() << component.errorString();
    return object;
  }
};

}  // namespace melvo::test
