#include "platform/linux/bus/session_bus.h"

#include <atomic>
#include <cstdlib>

namespace melvo::platform {
namespace {

QString next_connection_name() {
  static std::atomic<unsigned> counter{0};
  return QStringLiteral("melvo-bus-%1").arg(counter.fetch_add(1) + 1);
}

QDBusConnection open(const QString& address, const QString& name) {
  // Without an address there is nothing to connect to; an unconnected
  // named connection still has to be released by the destructor.
  if (address.isEmpty()) return QDBusConnection(name);
  return QDBusConnection::connectToBus(address, name);
}

}  // namespace

QString session_bus_address() {
  const char* value = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  return value == nullptr ? QString() : QString::fromLocal8Bit(value);
}

BusConnection::BusConnection(const QString& address)
    : name_(next_connection_name()), connection_(open(address.isEmpty() ? session_bus_address() : address, name_)) {}

BusConnection::~BusConnection() {
  connection_ = QDBusConnection(QString());
  QDBusConnection::disconnectFromBus(name_);
}

}  // namespace melvo::platform
