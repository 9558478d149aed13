#pragma once

#include <chrono>
#include <memory>
#include <string>

#include <QProcess>
#include <QString>

namespace melvo::test {

// A private D-Bus session bus for one test: a real dbus-daemon that lives as
// long as this object. The constructor points DBUS_SESSION_BUS_ADDRESS at it
// so child processes (playerctl, gdbus, notify-send, melvo) find it.
//
// QDBusConnection::sessionBus() is made once per process and keeps the
// first address it saw; in-process code under test should connect with
// QDBusConnection::connectToBus(address(), name) instead.
class SessionBus {
 public:
  SessionBus();
  ~SessionBus();
  SessionBus(const SessionBus&) = delete;
  SessionBus& operator=(const SessionBus&) = delete;

  bool running() const { return !address_.empty(); }
  const std::string& address() const { return address_; }

  // Waits until a client owns `name` on this bus; false after `limit`. A
  // service that starts on a thread of its own (MPRIS) takes its name a
  // moment after its start returns, and a call made before then finds no
  // one: playerctl drops it as "no players found".
  bool wait_for_name(const QString& name, std::chrono::milliseconds limit = std::chrono::seconds(20)) const;

 private:
  std::unique_ptr<QProcess> daemon_;
  std::string address_;
  std::string previous_address_;
};

}  // namespace melvo::test
