#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QList>
#include <QString>
#include <QVariantMap>

#include "platform/linux/dialogs/file_dialogs.h"
#include "platform/linux/portal/portal_request.h"

namespace melvo::dialogs {

inline constexpr const char* kPortalService = portal::kService;
inline constexpr const char* kPortalPath = portal::kPath;
inline constexpr const char* kFileChooserInterface = "org.freedesktop.portal.FileChooser";

// The portal's filter shape, a(sa(us)): a name and (kind, pattern) rules,
// kind 0 being a glob.
struct PortalFilterRule {
  uint kind = 0;
  QString pattern;
};
struct PortalFilter {
  QString name;
  QList<PortalFilterRule> rules;
};
using PortalFilters = QList<PortalFilter>;

QDBusArgument& operator<<(QDBusArgument& arg, const PortalFilterRule& rule);
const QDBusArgument& operator>>(const QDBusArgument& arg, PortalFilterRule& rule);
QDBusArgument& operator<<(QDBusArgument& arg, const PortalFilter& filter);
const QDBusArgument& operator>>(const QDBusArgument& arg, PortalFilter& filter);
void register_portal_types();

// Shows the request through the portal and returns at once; `done` runs
// later on the event loop with the answer, or with none when the portal
// cannot be reached (no bus, no service, an error reply, or the portal went
// away); never when `context` is destroyed first.
void choose_with_portal(QDBusConnection& bus, const DialogRequest& request, QObject* context,
                        std::function<void(std::optional<DialogAnswer>)> done);

// The local path of a file URI, bytes as they were percent-encoded; empty
// for anything but a local file URI.
std::string local_path_of_uri(const QString& uri);

}  // namespace melvo::dialogs

Q_DECLARE_METATYPE(melvo::dialogs::PortalFilterRule)
Q_DECLARE_METATYPE(melvo::dialogs::PortalFilter)
