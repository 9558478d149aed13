#include "support/tray_watcher.h"

#include <QDBusConnection>
#include <QDBusVariant>

namespace melvo::test {

QString StandInWatcher::introspect(const QString&) const {
  return QStringLiteral(
      "<interface name=\"org.kde.StatusNotifierWatcher\">"
      "<method name=\"RegisterStatusNotifierItem\"><arg name=\"service\" type=\"s\" direction=\"in\"/></method>"
      "<property name=\"IsStatusNotifierHostRegistered\" type=\"b\" access=\"read\"/>"
      "</interface>");
}

std::pair<QString, QString> StandInWatcher::item() const {
  std::lock_guard lock(mutex_);
  return item_;
}

bool StandInWatcher::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
  if (message.member() == QLatin1String("Get")) {
    if (!answer_.isValid()) {
      message.setDelayedReply(true);  // and never answer
      return true;
    }
    connection.send(message.createReply(QVariant::fromValue(QDBusVariant(answer_))));
    return true;
  }
  if (message.member() == QLatin1String("RegisterStatusNotifierItem")) {
    const QString arg = message.arguments().value(0).toString();
    {
      std::lock_guard lock(mutex_);
      // The argument is a bus name or an object path on the sender.
      item_ = arg.startsWith(u'/') ? std::pair{message.service(), arg}
                                   : std::pair{arg, QStringLiteral("/StatusNotifierItem")};
    }
    connection.send(message.createReply());
    return true;
  }
  return false;
}

WatcherThread::WatcherThread(const std::string& address, QVariant answer) {
  thread_.start();
  watcher_ = new StandInWatcher(std::move(answer));
  watcher_->moveToThread(&thread_);
  QMetaObject::invokeMethod(
      watcher_,
      [this, address] {
        QDBusConnection bus = QDBusConnection::connectToBus(QString::fromStdString(address), "tb-watcher");
        bus.registerVirtualObject(QStringLiteral("/StatusNotifierWatcher"), watcher_);
        bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
      },
      Qt::BlockingQueuedConnection);
}

WatcherThread::~WatcherThread() {
  QMetaObject::invokeMethod(
      watcher_, [] { QDBusConnection::disconnectFromBus("tb-watcher"); }, Qt::BlockingQueuedConnection);
  watcher_->deleteLater();
  thread_.quit();
  thread_.wait();
}

QDBusMessage read_item_property(const QDBusConnection& reader, const std::pair<QString, QString>& item,
                                const char* name) {
  QDBusMessage get = QDBusMessage::createMethodCall(
      item.first, item.second, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  get << QStringLiteral("org.kde.StatusNotifierItem") << QString::fromLatin1(name);
  return reader.call(get, QDBus::BlockWithGui, 5000);
}

void read_menu_layout(const QDBusArgument& layout, std::map<QString, int>& out) {
  int id = 0;
  QVariantMap props;
  layout.beginStructure();
  layout >> id >> props;
  if (props.contains(QStringLiteral("label"))) out[props.value(QStringLiteral("label")).toString()] = id;
  layout.beginArray();
  while (!layout.atEnd()) {
    QDBusVariant child;
    layout >> child;
    read_menu_layout(qvariant_cast<QDBusArgument>(child.variant()), out);
  }
  layout.endArray();
  layout.endStructure();
}

}  // namespace melvo::test
