#include "platform/linux/dialogs/portal_file_chooser.h"

#include <atomic>

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QObject>
#include <QUrl>

namespace melvo::dialogs {

QDBusArgument& operator<<(QDBusArgument& arg, const PortalFilterRule& rule) {
  arg.beginStructure();
  arg << rule.kind << rule.pattern;
  arg.endStructure();
  return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, PortalFilterRule& rule) {
  arg.beginStructure();
  arg >> rule.kind >> rule.pattern;
  arg.endStructure();
  return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const PortalFilter& filter) {
  arg.beginStructure();
  arg << filter.name << filter.rules;
  arg.endStructure();
  return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, PortalFilter& filter) {
  arg.beginStructure();
  arg >> filter.name >> filter.rules;
  arg.endStructure();
  return arg;
}

void register_portal_types() {
  qDBusRegisterMetaType<PortalFilterRule>();
  qDBusRegisterMetaType<QList<PortalFilterRule>>();
  qDBusRegisterMetaType<PortalFilter>();
  qDBusRegisterMetaType<PortalFilters>();
}

std::string local_path_of_uri(const QString& uri) {
  const QUrl url(uri, QUrl::StrictMode);
  if (!url.isValid() || url.scheme() != QLatin1String("file") || !(url.host().isEmpty() || url.host() == "localhost"))
    return {};
  const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

namespace {

// Collects the one Response of a request object.
class ResponseWaiter : public QObject {
  Q_OBJECT
 public:
  QEventLoop loop;
  std::optional<uint> code;
  QVariantMap results;
  bool portal_gone = false;

 public slots:
  void response(uint response_code, const QVariantMap& response_results) {
    if (code) return;
    code = response_code;
    results = response_results;
    loop.quit();
  }
  void gone() {
    portal_gone = true;
    loop.quit();
  }
};

QString sender_part(const QString& unique_name) {
  QString s = unique_name;
  if (s.startsWith(':')) s.remove(0, 1);
  return s.replace('.', '_');
}

QVariantMap options_of(const DialogRequest& request, const QString& token) {
  QVariantMap options;
  options["handle_token"] = token;
  options["modal"] = true;
  if (request.kind != DialogKind::SaveFile) options["multiple"] = request.multiple;
  if (request.kind == DialogKind::OpenFolders) options["directory"] = true;
  if (request.kind == DialogKind::SaveFile && !request.suggested_name.empty())
    options["current_name"] = QString::fromStdString(request.suggested_name);
  if (!request.start_folder.empty()) {
    QByteArray folder(request.start_folder.data(), static_cast<qsizetype>(request.start_folder.size()));
    folder.append('\0');
    options["current_folder"] = folder;
  }
  if (!request.filters.empty()) {
    PortalFilters filters;
    for (const FileFilter& f : request.filters) {
      PortalFilter pf{QString::fromStdString(f.name), {}};
      for (const std::string& ext : f.extensions) {
        // Globs are matched with case; offer both spellings.
        const QString e = QString::fromStdString(ext);
        pf.rules.append({0, "*." + e.toLower()});
        if (e.toUpper() != e.toLower()) pf.rules.append({0, "*." + e.toUpper()});
      }
      filters.append(pf);
    }
    options["filters"] = QVariant::fromValue(filters);
  }
  return options;
}

bool subscribe(QDBusConnection& bus, const QString& path, ResponseWaiter& waiter) {
  // Only the portal's own name may answer (anyone could send a Response
  // signal on this path).
  return bus.connect(kPortalService, path, kRequestInterface, "Response", &waiter, SLOT(response(uint, QVariantMap)));
}

}  // namespace

std::optional<DialogAnswer> choose_with_portal(QDBusConnection& bus, const DialogRequest& request) {
  if (!bus.isConnected()) return std::nullopt;
  register_portal_types();
  static std::atomic<unsigned> counter{0};
  const QString token = QString("melvo%1").arg(++counter);
  QString request_path = QString("%1/request/%2/%3").arg(kPortalPath, sender_part(bus.baseService()), token);

  ResponseWaiter waiter;
  // Subscribed before the call, so an early answer is not missed.
  if (!subscribe(bus, request_path, waiter)) return std::nullopt;
  QDBusServiceWatcher watcher(kPortalService, bus, QDBusServiceWatcher::WatchForUnregistration);
  QObject::connect(&watcher, &QDBusServiceWatcher::serviceUnregistered, &waiter, &ResponseWaiter::gone);

  QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kFileChooserInterface,
                                                     request.kind == DialogKind::SaveFile ? "SaveFile" : "OpenFile");
  call << QString() << QString::fromStdString(request.title) << options_of(request, token);
  QDBusPendingCallWatcher pending(bus.asyncCall(call, 10000));
  QObject::connect(&pending, &QDBusPendingCallWatcher::finished, &waiter.loop, &QEventLoop::quit);
  while (!pending.isFinished()) waiter.loop.exec();
  const QDBusPendingReply<QDBusObjectPath> reply = pending;
  if (reply.isError()) {
    bus.disconnect(kPortalService, request_path, kRequestInterface, "Response", &waiter,
                   SLOT(response(uint, QVariantMap)));
    return std::nullopt;
  }
  // Older portals choose the request path themselves.
  if (reply.value().path() != request_path) {
    bus.disconnect(kPortalService, request_path, kRequestInterface, "Response", &waiter,
                   SLOT(response(uint, QVariantMap)));
    request_path = reply.value().path();
    if (!subscribe(bus, request_path, waiter)) return std::nullopt;
  }
  while (!waiter.code && !waiter.portal_gone) waiter.loop.exec();
  bus.disconnect(kPortalService, request_path, kRequestInterface, "Response", &waiter,
                 SLOT(response(uint, QVariantMap)));
  if (!waiter.code) return std::nullopt;

  DialogAnswer answer;
  if (*waiter.code != 0) {
    answer.outcome = DialogOutcome::Cancelled;
    return answer;
  }
  for (const QString& uri : waiter.results.value("uris").toStringList()) {
    std::string path = local_path_of_uri(uri);
    if (!path.empty()) answer.paths.push_back(std::move(path));
  }
  answer.outcome = answer.paths.empty() ? DialogOutcome::Cancelled : DialogOutcome::Chosen;
  return answer;
}

}  // namespace melvo::dialogs

#include "portal_file_chooser.moc"
