#include "support/session_bus.h"

#include <cstdlib>

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include "support/process.h"
#include "support/test_dirs.h"

namespace melvo::test {

SessionBus::SessionBus() : daemon_(std::make_unique<QProcess>()) {
  if (const char* prev = std::getenv("DBUS_SESSION_BUS_ADDRESS")) previous_address_ = prev;
  daemon_->start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                 QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
  std::string out;
  if (!daemon_->waitForStarted(5000) || !wait_for_output(*daemon_, "\n", out, 10000)) return;
  address_ = out.substr(0, out.find('\n'));
  set_env("DBUS_SESSION_BUS_ADDRESS", address_);
}

SessionBus::~SessionBus() {
  if (daemon_->state() != QProcess::NotRunning) {
    daemon_->terminate();
    if (!daemon_->waitForFinished(3000)) {
      daemon_->kill();
      daemon_->waitForFinished(3000);
    }
  }
  if (previous_address_.empty()) {
    unset_env("DBUS_SESSION_BUS_ADDRESS");
  } else {
    set_env("DBUS_SESSION_BUS_ADDRESS", previous_address_);
  }
}

bool SessionBus::wait_for_name(const QString& name, std::chrono::milliseconds limit) const {
  if (!running()) return false;
  const QString connection = QStringLiteral("melvo-test-name-wait");
  bool owned = false;
  {
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromStdString(address_), connection);
    owned = bus.isConnected() && eventually([&] { return bus.interface()->isServiceRegistered(name).value(); }, limit);
  }
  QDBusConnection::disconnectFromBus(connection);
  return owned;
}

}  // namespace melvo::test
