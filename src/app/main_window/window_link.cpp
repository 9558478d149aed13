#include "app/main_window/window_link.h"

#include <cstdlib>
#include <string>

#include <QJSValue>
#include <QMetaMethod>
#include <QQmlProperty>
#include <QtGlobal>

namespace melvo::app {
namespace {

// Receives one signal of the window and hands its arguments, as
// QVariants, to the installed handler.
class CallbackRelay : public QObject {
 public:
  CallbackRelay(QObject* sender, const QMetaMethod& signal, SignalHandler handler)
      : QObject(sender), signal_(signal), handler_(std::move(handler)) {
    setObjectName(QString::fromLatin1(signal.name()));
    QMetaObject::connect(sender, signal.methodIndex(), this, QObject::staticMetaObject.methodCount(),
                         Qt::DirectConnection);
  }

  void replace(SignalHandler handler) { handler_ = std::move(handler); }

  int qt_metacall(QMetaObject::Call call, int id, void** argv) override {
    id = QObject::qt_metacall(call, id, argv);
    if (id < 0 || call != QMetaObject::InvokeMetaMethod) return id;
    if (id == 0) relay(argv);
    return -1;
  }

 private:
  void relay(void** argv) {
    QVariantList args;
    for (int i = 0; i < signal_.parameterCount(); ++i) {
      const QMetaType type = signal_.parameterMetaType(i);
      if (type == QMetaType::fromType<QVariant>()) {
        args.append(plain_value(*static_cast<const QVariant*>(argv[i + 1])));
      } else {
        args.append(QVariant(type, argv[i + 1]));
      }
    }
    // A copy, so a handler that replaces itself keeps running safely.
    auto handler = handler_;
    if (handler) handler(args);
  }

  QMetaMethod signal_;
  SignalHandler handler_;
};

}  // namespace

QMetaMethod find_method(const QObject* object, const char* name, bool signals_only) {
  const QMetaObject* meta = object->metaObject();
  const QByteArray wanted(name);
  for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
    QMetaMethod method = meta->method(i);
    if (method.name() != wanted) continue;
    if (signals_only && method.methodType() != QMetaMethod::Signal) continue;
    return method;
  }
  return {};
}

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

bool connect_listed_signal(QObject* root, const char* name, std::size_t arguments, SignalHandler handler) {
  if (root == nullptr) return false;
  const QMetaMethod signal = find_method(root, name, true);
  if (!signal.isValid()) {
    report_broken_link(name, "is not a signal of the window");
    return false;
  }
  if (std::size_t(signal.parameterCount()) != arguments) {
    report_broken_link(name, "has " + std::to_string(signal.parameterCount()) + " arguments in the window, " +
                                 std::to_string(arguments) + " in its handler");
    return false;
  }
  const QString relay_name = QString::fromLatin1(signal.name());
  for (QObject* child : root->children()) {
    if (auto* relay = dynamic_cast<CallbackRelay*>(child); relay != nullptr && relay->objectName() == relay_name) {
      relay->replace(std::move(handler));
      return true;
    }
  }
  new CallbackRelay(root, signal, std::move(handler));
  return true;
}

}  // namespace melvo::app
