#include "platform/linux/dialogs/portal_file_chooser.h"

#include <atomic>

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QUrl>

#include "platform/linux/portal/portal_request.h"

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

DialogAnswer portal_answer(const portal::Response& response) {
  DialogAnswer answer;
  if (response.code != 0) {
    answer.outcome = DialogOutcome::Cancelled;
    return answer;
  }
  for (const QString& uri : response.results.value("uris").toStringList()) {
    std::string path = local_path_of_uri(uri);
    if (!path.empty()) answer.paths.push_back(std::move(path));
  }
  answer.outcome = answer.paths.empty() ? DialogOutcome::Cancelled : DialogOutcome::Chosen;
  return answer;
}

}  // namespace

void choose_with_portal(QDBusConnection& bus, const DialogRequest& request, QObject* context,
                        std::function<void(std::optional<DialogAnswer>)> done) {
  if (!bus.isConnected()) {
    QMetaObject::invokeMethod(
        context, [done] { done(std::nullopt); }, Qt::QueuedConnection);
    return;
  }
  register_portal_types();
  static std::atomic<unsigned> counter{0};
  const QString token = QString("melvo%1").arg(++counter);
  QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kFileChooserInterface,
                                                     request.kind == DialogKind::SaveFile ? "SaveFile" : "OpenFile");
  call << QString() << QString::fromStdString(request.title) << options_of(request, token);
  portal::start_request(bus, token, call, 10000, context, [done](const Result<portal::Response>& response) {
    if (!response) return done(std::nullopt);
    done(portal_answer(*response));
  });
}

}  // namespace melvo::dialogs
