#include "support/tray_watcher.h"

#include <chrono>

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include "support/process.h"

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

void StandInWatcher::register_host(const QDBusConnection& bus) {
  answer_ = QVariant(true);
  bus.send(QDBusMessage::createSignal(QStringLiteral("/StatusNotifierWatcher"),
                                      QStringLiteral("org.kde.StatusNotifierWatcher"),
                                      QStringLiteral("StatusNotifierHostRegistered")));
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

void WatcherThread::register_host() {
  QMetaObject::invokeMethod(
      watcher_, [this] { watcher_->register_host(QDBusConnection(QStringLiteral("tb-watcher"))); },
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

TrayMenu::TrayMenu(const std::string& address, const StandInWatcher& watcher)
    : address_(address), watcher_(watcher), connection_name_(QStringLiteral("tray-menu-host")) {}

TrayMenu::~TrayMenu() { QDBusConnection::disconnectFromBus(connection_name_); }

bool TrayMenu::wait_for(std::initializer_list<const char*> labels) {
  QDBusConnection host = QDBusConnection::connectToBus(QString::fromStdString(address_), connection_name_);
  // The item registers and fills its menu on the program's own time.
  return eventually(
      [&] {
        if (menu_.isEmpty()) {
          const auto item = watcher_.item();
          if (item.first.isEmpty()) return false;
          const QDBusMessage path = read_item_property(host, item, "Menu");
          if (path.type() != QDBusMessage::ReplyMessage || path.arguments().isEmpty()) return false;
          service_ = item.first;
          menu_ = qvariant_cast<QDBusObjectPath>(path.arguments().front().value<QDBusVariant>().variant()).path();
        }
        QDBusMessage layout = QDBusMessage::createMethodCall(service_, menu_, QStringLiteral("com.canonical.dbusmenu"),
                                                             QStringLiteral("GetLayout"));
        layout << 0 << -1 << QStringList();
        const QDBusMessage reply = host.call(layout, QDBus::Block, 5000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2) return false;
        ids_.clear();
        read_menu_layout(qvariant_cast<QDBusArgument>(reply.arguments().at(1)), ids_);
        return entry(labels) >= 0;
      },
      std::chrono::seconds(60));
}

int TrayMenu::entry(std::initializer_list<const char*> labels) const {
  for (const char* label : labels) {
    const auto it = ids_.find(QString::fromUtf8(label));
    if (it != ids_.end()) return it->second;
  }
  return -1;
}

void TrayMenu::choose(int id) {
  QDBusConnection host = QDBusConnection::connectToBus(QString::fromStdString(address_), connection_name_);
  QDBusMessage event = QDBusMessage::createMethodCall(service_, menu_, QStringLiteral("com.canonical.dbusmenu"),
                                                      QStringLiteral("Event"));
  event << id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0)) << 0u;
  host.call(event, QDBus::Block, 5000);
}

}  // namespace melvo::test
