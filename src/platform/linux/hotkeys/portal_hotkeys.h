#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

#include "platform/linux/hotkeys/hotkeys.h"
#include "platform/linux/portal/portal_request.h"
#include "util/channel.h"
#include "util/status.h"

class QDBusConnection;

namespace melvo::wayland_hotkeys {

inline constexpr const char* kPortalService = portal::kService;
inline constexpr const char* kPortalPath = portal::kPath;
inline constexpr const char* kShortcutsInterface = "org.freedesktop.portal.GlobalShortcuts";
inline constexpr const char* kRequestInterface = portal::kRequestInterface;
inline constexpr const char* kSessionInterface = "org.freedesktop.portal.Session";

// One element of the portal's a(sa{sv}) shortcut lists: an action id with
// its properties (what we ask for, or what the desktop bound).
struct PortalShortcut {
  QString id;
  QVariantMap properties;
};
using PortalShortcuts = QList<PortalShortcut>;
QDBusArgument& operator<<(QDBusArgument& arg, const PortalShortcut& shortcut);
const QDBusArgument& operator>>(const QDBusArgument& arg, PortalShortcut& shortcut);
void register_portal_types();

// Each action's portal id and the description the desktop shows for it,
// in action order.
struct PortalAction {
  const char* id;
  const char* description;
};
extern const std::array<PortalAction, hotkeys::kActionCount> kPortalActions;

// The portal's spelling of a chord ("CTRL+ALT+k"); "Invalid shortcut" when
// there is no chord or its key has no portal name.
Result<std::string> portal_trigger(const std::optional<settings::ShortcutChord>& chord);

// Tokens of this process: one counter for session and handle tokens alike.
unsigned next_token();

// Runs CreateSession; the results of its Response.
Result<QVariantMap> create_session(QDBusConnection& bus, const QString& session_token);

struct PortalShortcutSession {
  QString handle;
  std::array<std::string, hotkeys::kActionCount> triggers;
};

PortalShortcut shortcut_entry(hotkeys::GlobalShortcutAction action, const std::string& trigger);

// Opens a session and binds all six actions; a failure leaves no session
// behind.
Result<PortalShortcutSession> bind_shortcuts(QDBusConnection& bus, const hotkeys::ShortcutChords& set);

// Closes a session; every outcome is dropped.
void close_session(QDBusConnection& bus, const QString& handle);

// The handle of the session whose Activated signals count; none while no
// session is bound.
struct ActiveSessionHandle {
  std::mutex mutex;
  std::optional<QString> handle;
  void set(std::optional<QString> value) {
    std::lock_guard lock(mutex);
    handle = std::move(value);
  }
  bool matches(const QString& candidate) {
    std::lock_guard lock(mutex);
    return handle && *handle == candidate;
  }
};

// The body of the portal service thread. `bus_address` empty: the session
// bus that DBUS_SESSION_BUS_ADDRESS names.
void run_portal_service(Sender<hotkeys::HotkeyEvent> events, Receiver<hotkeys::ShortcutChords> commands,
                        hotkeys::ShortcutChords initial, const QString& bus_address = {});

}  // namespace melvo::wayland_hotkeys

Q_DECLARE_METATYPE(melvo::wayland_hotkeys::PortalShortcut)
