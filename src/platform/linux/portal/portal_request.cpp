#include "platform/linux/portal/portal_request.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QEventLoop>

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

ResponseWatch::ResponseWatch(QDBusConnection bus, QString path, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), path_(std::move(path)) {
  subscribed_ =
      bus_.connect(kService, path_, kRequestInterface, QStringLiteral("Response"), this, SLOT(take(QDBusMessage)));
}

ResponseWatch::~ResponseWatch() {
  if (watching_connection_) unwatch_disconnection(bus_, this, SLOT(gone()));
  if (subscribed_)
    bus_.disconnect(kService, path_, kRequestInterface, QStringLiteral("Response"), this, SLOT(take(QDBusMessage)));
}

void ResponseWatch::take(const QDBusMessage& message) {
  if (response_) return;
  const bool was_ended = ended();
  response_ = message;
  if (!was_ended) end();
}

void ResponseWatch::gone() {
  if (ended()) return;
  closed_ = true;
  end();
}

void ResponseWatch::end() {
  if (watching_connection_) {
    unwatch_disconnection(bus_, this, SLOT(gone()));
    watching_connection_ = false;
  }
  emit finished();
}

void ResponseWatch::watch_for_closing() {
  if (!subscribed_) closed_ = true;
  if (ended()) return;
  // A portal that quits while the desktop is asking never answers; neither
  // does a closed connection. Either ends the watch.
  auto* watcher = new QDBusServiceWatcher(kService, bus_, QDBusServiceWatcher::WatchForUnregistration, this);
  connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this, &ResponseWatch::gone);
  watching_connection_ = watch_disconnection(bus_, this, SLOT(gone()));
  // The portal or the connection may have gone before the watches were
  // there to see it.
  const QDBusConnectionInterface* daemon = bus_.interface();
  if (!watching_connection_ || !bus_.isConnected() || daemon == nullptr ||
      !daemon->isServiceRegistered(kService).value())
    gone();
}

Result<Response> ResponseWatch::outcome() const {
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

Result<Response> ResponseWatch::wait() {
  QEventLoop loop;
  connect(this, &ResponseWatch::finished, &loop, &QEventLoop::quit);
  watch_for_closing();
  while (!ended()) loop.exec();
  return outcome();
}

namespace {

std::string error_text(const QDBusError& error) { return (error.name() + ": " + error.message()).toStdString(); }

// The Request object the reply names is ours, byte for byte: one at any
// other path is not followed, and nothing is waited for.
Status check_reply(const QDBusMessage& reply, const ResponseWatch& watch) {
  if (reply.type() != QDBusMessage::ReplyMessage) return Status::failure(error_text(QDBusError(reply)));
  if (reply.signature() != QLatin1String("o") ||
      reply.arguments().value(0).value<QDBusObjectPath>().path() != watch.path())
    return Status::failure("Unexpected portal request path");
  return Status::ok();
}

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
  if (Status checked = check_reply(reply, watch); !checked) return Result<Response>::failure(checked.message());
  return watch.wait();
}

void start_request(QDBusConnection bus, const QString& handle_token, const QDBusMessage& call, int timeout_ms,
                   QObject* context, std::function<void(Result<Response>)> done) {
  const auto refuse = [&](std::string message) {
    QMetaObject::invokeMethod(
        context, [done, message] { done(Result<Response>::failure(message)); }, Qt::QueuedConnection);
  };
  const QString unique = bus.baseService();
  if (unique.isEmpty()) return refuse("No unique bus name");
  // Everything the request holds hangs off the watch, and the watch off the
  // context: destroying the context ends the request unanswered.
  auto* watch = new ResponseWatch(bus, request_path(unique, handle_token), context);
  if (!watch->subscribed()) {
    delete watch;
    return refuse(error_text(bus.lastError()));
  }
  const auto finish = [watch, done](Result<Response> outcome) {
    watch->deleteLater();
    done(std::move(outcome));
  };
  auto* pending = new QDBusPendingCallWatcher(bus.asyncCall(call, timeout_ms), watch);
  QObject::connect(pending, &QDBusPendingCallWatcher::finished, watch, [watch, pending, finish] {
    const QDBusMessage reply = pending->reply();
    pending->deleteLater();
    if (Status checked = check_reply(reply, *watch); !checked)
      return finish(Result<Response>::failure(checked.message()));
    // An answer that beat the reply is taken at once.
    if (watch->ended()) return finish(watch->outcome());
    QObject::connect(watch, &ResponseWatch::finished, watch, [watch, finish] { finish(watch->outcome()); });
    watch->watch_for_closing();
  });
}

}  // namespace melvo::portal
