#pragma once

#include <QDBusConnection>
#include <QString>

namespace melvo::platform {

// A private connection to the session bus, closed again when this object
// goes. Each connection gets its own name, so short-lived users on different
// threads never share (or tear down) each other's connection.
//
// QDBusConnection::sessionBus() is made once per process and keeps the first
// address it saw; this one resolves the address when it is opened.
class BusConnection {
 public:
  // `address` empty: the address that DBUS_SESSION_BUS_ADDRESS names now.
  explicit BusConnection(const QString& address = {});
  ~BusConnection();
  BusConnection(const BusConnection&) = delete;
  BusConnection& operator=(const BusConnection&) = delete;

  bool connected() const { return connection_.isConnected(); }
  QDBusConnection& get() { return connection_; }

 private:
  QString name_;
  QDBusConnection connection_;
};

// The session bus address from the environment; empty when there is none.
QString session_bus_address();

}  // namespace melvo::platform
