#include "platform/linux/portal/portal_request.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>

namespace melvo::portal {

QString sender_part(const QString& unique_name) {
  QString part = unique_name;
  qsizetype colons = 0;
  while (colons < part.size() && part[colons] == QChar(':')) ++colons;
  part.remove(0, colons);
  return part.replace(QChar('.'), QChar('_'));
}

namespace {

// The bus library's own signal, raised inside the program when the
// connection closes; it comes from no sender on the bus.
const QString kLocalPath = QStringLiteral("/org/freedesktop/DBus/Local");
const QString kLocalInterface = QStringLiteral("org.freedesktop.DBus.Local");
const QString kDisconnected = QStringLiteral("Disconnected");

}  // namespace

bool watch_disconnection(QDBusConnection& bus, QObject* receiver, const char* slot) {
  return bus.connect(QString(), kLocalPath, kLocalInterface, kDisconnected, receiver, slot);
}

void unwatch_disconnection(QDBusConnection& bus, QObject* receiver, const char* slot) {
  bus.disconnect(QString(), kLocalPath, kLocalInterface, kDisconnected, receiver, slot);
}

QString request_path(const QString& unique_name, const QString& handle_token) {
  return QStringLiteral("%1/request/%2/%3").arg(QLatin1String(kPath), sender_part(unique_name), handle_token);
}

ResponseWatch::ResponseWatch(QDBusConnection bus, QString path) : bus_(std::move(bus)), path_(std::move(path)) {
  subscribed_ =
      bus_.connect(kService, path_, kRequestInterface, QStringLiteral("Response"), this, SLOT(take(QDBusMessage)));
}

ResponseWatch::~ResponseWatch() {
  if (subscribed_)
    bus_.disconnect(kService, path_, kRequestInterface, QStringLiteral("Response"), this, SLOT(take(QDBusMessage)));
}

void ResponseWatch::take(const QDBusMessage& message) {
  if (response_) return;
  response_ = message;
  loop_.quit();
}

void ResponseWatch::gone() {
  closed_ = true;
  loop_.quit();
}

Result<Response> ResponseWatch::wait() {
  if (!subscribed_) return Result<Response>::failure("Portal closed");
  // A portal that quits while the desktop is asking never answers; neither
  // does a closed connection. Either ends the wait.
  QDBusServiceWatcher watcher(kService, bus_, QDBusServiceWatcher::WatchForUnregistration);
  connect(&watcher, &QDBusServiceWatcher::serviceUnregistered, this, &ResponseWatch::gone);
  const bool watching_connection = watch_disconnection(bus_, this, SLOT(gone()));
  // The portal or the connection may have gone before the watches were
  // there to see it.
  const QDBusConnectionInterface* daemon = bus_.interface();
  if (!watching_connection || !bus_.isConnected() || daemon == nullptr ||
      !daemon->isServiceRegistered(kService).value())
    closed_ = true;
  while (!response_ && !closed_) loop_.exec();
  if (watching_connection) unwatch_disconnection(bus_, this, SLOT(gone()));
  if (!response_) return Result<Response>::failure("Portal closed");
  if (response_->signature() != QLatin1String("ua{sv}"))
    return Result<Response>::failure("Unexpected Response body: " + response_->signature().toStdString());
  Response out;
  out.code = response_->arguments().value(0).toUInt();
  const QVariant results = response_->arguments().value(1);
  out.results =
      results.canConvert<QDBusArgument>() ? qdbus_cast<QVariantMap>(results.value<QDBusArgument>()) : results.toMap();
  return out;
}

namespace {

std::string error_text(const QDBusError& error) { return (error.name() + ": " + error.message()).toStdString(); }

}  // namespace

Result<Response> run_request(QDBusConnection& bus, const QString& handle_token, const QDBusMessage& call,
                             QDBus::CallMode mode, int timeout_ms) {
  const QString unique = bus.baseService();
  if (unique.isEmpty()) return Result<Response>::failure("No unique bus name");
  ResponseWatch watch(bus, request_path(unique, handle_token));
  if (!watch.subscribed()) return Result<Response>::failure(error_text(bus.lastError()));

  QDBusMessage reply;
  if (mode == QDBus::BlockWithGui) {
    QDBusPendingCallWatcher pending(bus.asyncCall(call, timeout_ms));
    QEventLoop loop;
    QObject::connect(&pending, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    while (!pending.isFinished()) loop.exec();
    reply = pending.reply();
  } else {
    reply = bus.call(call, mode, timeout_ms);
  }
  if (reply.type() != QDBusMessage::ReplyMessage) return Result<Response>::failure(error_text(QDBusError(reply)));
  // Byte for byte: a Request object at any other path is not followed, and
  // nothing is waited for.
  if (reply.signature() != QLatin1String("o") ||
      reply.arguments().value(0).value<QDBusObjectPath>().path() != watch.path())
    return Result<Response>::failure("Unexpected portal request path");
  return watch.wait();
}

}  // namespace melvo::portal
