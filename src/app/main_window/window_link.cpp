#include "app/main_window/window_link.h"

#include <cstdlib>
#include <string>

#include <QJSValue>
#include <QQmlProperty>
#include <QtGlobal>

namespace melvo::app {

bool strict_window_links() {
  const char* value = std::getenv(kStrictWindowLinksVariable);
  return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

void report_broken_link(std::string_view member, std::string_view problem) {
  const std::string text = "window link broken: `" + std::string(member) + "` " + std::string(problem);
  if (strict_window_links()) qFatal("%s", text.c_str());
  qCritical("%s", text.c_str());
}

QVariant plain_value(QVariant value) {
  if (value.metaType() == QMetaType::fromType<QJSValue>()) return value.value<QJSValue>().toVariant();
  return value;
}

bool write_listed(QObject* root, QQmlEngine* engine, PropertyName property, const QVariant& value) {
  if (root == nullptr) return false;
  if (!property.written()) {
    report_broken_link(property.name(), "is listed as read-only but was written");
    return false;
  }
  QQmlProperty target(root, QString::fromLatin1(property.name()), engine);
  if (!target.isValid() || !target.isProperty()) {
    report_broken_link(property.name(), "is not a property of the window");
    return false;
  }
  if (!target.isWritable()) {
    report_broken_link(property.name(), "is read-only in the window");
    return false;
  }
  if (!target.write(value)) {
    report_broken_link(property.name(), std::string("does not take a value of type ") +
                                            (value.metaType().isValid() ? value.metaType().name() : "(none)"));
    return false;
  }
  return true;
}

QVariant read_listed(QObject* root, QQmlEngine* engine, PropertyName property) {
  if (root == nullptr) return {};
  QQmlProperty source(root, QString::fromLatin1(property.name()), engine);
  if (!source.isValid() || !source.isProperty()) {
    report_broken_link(property.name(), "is not a property of the window");
    return {};
  }
  return plain_value(source.read());
}

}  // namespace melvo::app
