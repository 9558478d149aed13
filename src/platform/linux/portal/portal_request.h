#pragma once

#include <functional>
#include <optional>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include "util/status.h"

// The desktop portal's request protocol: a method returns the path of a
// Request object at once, and the answer comes later as that object's
// Response signal. Shared by every portal caller of the program.
namespace melvo::portal {

inline constexpr const char* kService = "org.freedesktop.portal.Desktop";
inline constexpr const char* kPath = "/org/freedesktop/portal/desktop";
inline constexpr const char* kRequestInterface = "org.freedesktop.portal.Request";

// The unique bus name as it appears in request paths: every leading ':'
// dropped, dots made underscores (":1.42" gives "1_42").
QString sender_part(const QString& unique_name);

// Calls `slot` (no arguments, or one QDBusMessage) of `receiver` on its
// thread once `bus` closes, so a wait on the connection ends without
// looking at it on a clock. False when the subscription was refused.
bool watch_disconnection(QDBusConnection& bus, QObject* receiver, const char* slot);
void unwatch_disconnection(QDBusConnection& bus, QObject* receiver, const char* slot);

// Where the portal puts the Request object of a call that carries
// `handle_token` from the connection with `unique_name`.
QString request_path(const QString& unique_name, const QString& handle_token);

// The answer of one request: the portal's response code (0 granted) and
// its results.
struct Response {
  uint code = 0;
  QVariantMap results;
};

// The Response of one Request object. Made before the method call, so an
// answer that beats the method's reply is kept; only the portal's own name
// may answer, since anyone on the bus can emit a signal on that path.
// Lives on, and is waited for on, one thread.
class ResponseWatch : public QObject {
  Q_OBJECT
 public:
  ResponseWatch(QDBusConnection bus, QString path, QObject* parent = nullptr);
  ~ResponseWatch() override;
  ResponseWatch(const ResponseWatch&) = delete;
  ResponseWatch& operator=(const ResponseWatch&) = delete;

  // False when the bus refused the subscription.
  bool subscribed() const { return subscribed_; }
  const QString& path() const { return path_; }

  // From now on, a portal that leaves the bus or a connection that closes
  // ends the watch, since no Response can come any more; so does either
  // having happened already.
  void watch_for_closing();
  // The Response came, or none can come any more.
  bool ended() const { return response_.has_value() || closed_; }
  // The Response; "Portal closed" when none came, and an error for a body
  // that is not (u, a{sv}).
  Result<Response> outcome() const;

  // Runs the calling thread's event loop until the watch has ended, and
  // gives its outcome.
  Result<Response> wait();

 signals:
  // Raised once, when the watch ends after watch_for_closing.
  void finished();

 private slots:
  void take(const QDBusMessage& message);
  void gone();

 private:
  void end();

  QDBusConnection bus_;
  QString path_;
  bool subscribed_ = false;
  bool watching_connection_ = false;
  bool closed_ = false;
  std::optional<QDBusMessage> response_;
};

// Carries out one portal request: `call` is the method call, its options
// holding "handle_token" = `handle_token`. The Response is watched for on
// the path the token gives before the call goes out, so an answer that
// beats the reply counts, and only the portal's bus name may answer. A
// reply naming any other Request object fails: the program never follows a
// request it did not name itself. `mode` and `timeout_ms` are those of the
// method call; QDBus::BlockWithGui serves every event of the calling thread
// meanwhile, user input included, as the file chooser always has.
// Failures: the bus's error, the reply's error, "Unexpected portal request
// path" for a reply that is not the expected object path, and those of
// ResponseWatch::wait.
Result<Response> run_request(QDBusConnection& bus, const QString& handle_token, const QDBusMessage& call,
                             QDBus::CallMode mode, int timeout_ms);

// The same request without waiting: the call goes out and this returns at
// once, running no event loop. `done` runs later on the calling thread's
// event loop, once, with what run_request would have given; never when
// `context` is destroyed first. Failures before the call goes out are
// delivered the same way, never inside this call.
void start_request(QDBusConnection bus, const QString& handle_token, const QDBusMessage& call, int timeout_ms,
                   QObject* context, std::function<void(Result<Response>)> done);

}  // namespace melvo::portal
