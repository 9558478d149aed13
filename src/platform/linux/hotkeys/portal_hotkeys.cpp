#include "platform/linux/hotkeys/portal_hotkeys.h"

#include <unistd.h>

#include <cstdlib>
#include <future>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QEventLoop>
#include <QObject>

#include "platform/linux/bus/session_bus.h"
#include "platform/linux/portal/portal_request.h"
#include "platform/linux/threads.h"

namespace melvo::wayland_hotkeys {

using hotkeys::GlobalShortcutAction;
using hotkeys::HotkeyEvent;
using hotkeys::ShortcutChords;
namespace event = hotkeys::hotkey_event;

const std::array<PortalAction, hotkeys::kActionCount> kPortalActions = {{
    {"previous", "Canción anterior"},
    {"play_pause", "Reproducir o pausar"},
    {"next", "Canción siguiente"},
    {"search", "Mostrar Melvo y buscar música"},
    {"mini_player", "Mostrar minirreproductor"},
    {"track_notice", "Mostrar pista actual"},
}};

QDBusArgument& operator<<(QDBusArgument& arg, const PortalShortcut& shortcut) {
  arg.beginStructure();
  arg << shortcut.id << shortcut.properties;
  arg.endStructure();
  return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, PortalShortcut& shortcut) {
  arg.beginStructure();
  arg >> shortcut.id >> shortcut.properties;
  arg.endStructure();
  return arg;
}

void register_portal_types() {
  static std::once_flag once;
  std::call_once(once, [] {
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<PortalShortcuts>();
  });
}

Result<std::string> portal_trigger(const std::optional<settings::ShortcutChord>& chord) {
  const auto invalid = Result<std::string>::failure("Invalid shortcut");
  if (!chord || chord->modifiers == 0) return invalid;
  std::string text;
  const std::pair<std::uint16_t, const char*> modifiers[] = {{settings::kControlMask, "CTRL"},
                                                             {settings::kAltMask, "ALT"},
                                                             {settings::kShiftMask, "SHIFT"},
                                                             {settings::kSuperMask, "LOGO"}};
  for (const auto& [bit, name] : modifiers) {
    if ((chord->modifiers & bit) != 0) text.append(name).append("+");
  }
  const char32_t key = chord->key;
  if (key >= U'a' && key <= U'z') return text + static_cast<char>(key);
  if (key >= U'A' && key <= U'Z') return text + static_cast<char>(key - U'A' + U'a');
  switch (key) {
    case U' ':
      return text + "space";
    case U',':
      return text + "comma";
    case U'-':
      return text + "minus";
    case U'.':
      return text + "period";
    case U'=':
      return text + "equal";
    default:
      return invalid;
  }
}

unsigned next_token() {
  static std::atomic<unsigned> counter{1};
  return counter.fetch_add(1);
}

namespace {

// The portal may take as long as the desktop spends asking the user.
constexpr int kNoTimeLimit = std::numeric_limits<int>::max();

QString pid_text() { return QString::number(static_cast<unsigned>(::getpid())); }

bool valid_object_path(const QString& path) {
  if (path == QLatin1String("/")) return true;
  if (!path.startsWith('/') || path.endsWith('/')) return false;
  bool element_empty = true;
  for (qsizetype i = 1; i < path.size(); ++i) {
    const QChar c = path[i];
    if (c == '/') {
      if (element_empty) return false;
      element_empty = true;
      continue;
    }
    if (!(c.isDigit() || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    element_empty = false;
  }
  return !element_empty;
}

}  // namespace

namespace {

// Carries out one portal request: `call` is sent with its options holding
// only what `options` says plus "handle_token".
Result<QVariantMap> run_request(QDBusConnection& bus, const QString& method, QList<QVariant> leading_args,
                                QVariantMap options, QList<QVariant> trailing_args = {}) {
  const QString token = QString("melvo_%1_%2").arg(pid_text()).arg(next_token());
  options.insert("handle_token", token);
  QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kShortcutsInterface, method);
  QList<QVariant> args = std::move(leading_args);
  args << QVariant(options);
  args << trailing_args;
  call.setArguments(args);
  Result<portal::Response> response = portal::run_request(bus, token, call, QDBus::Block, kNoTimeLimit);
  if (!response) return Result<QVariantMap>::failure(response.message());
  if (response->code != 0) return Result<QVariantMap>::failure("Portal denied or cancelled request");
  return response->results;
}

}  // namespace

Result<QVariantMap> create_session(QDBusConnection& bus, const QString& session_token) {
  return run_request(bus, "CreateSession", {}, {{"session_handle_token", session_token}});
}

PortalShortcut shortcut_entry(GlobalShortcutAction action, const std::string& trigger) {
  const PortalAction& a = kPortalActions[static_cast<std::size_t>(action)];
  return {QString::fromUtf8(a.id),
          {{"description", QString::fromUtf8(a.description)}, {"preferred_trigger", QString::fromStdString(trigger)}}};
}

namespace {

// The desktop's own description of each action's trigger, in action order;
// none unless exactly the six actions came back, once each, described.
std::optional<std::array<QString, hotkeys::kActionCount>> bound_descriptions(const PortalShortcuts& bound) {
  if (bound.size() != static_cast<qsizetype>(hotkeys::kActionCount)) return std::nullopt;
  std::array<QString, hotkeys::kActionCount> descriptions;
  for (std::size_t i = 0; i < hotkeys::kActionCount; ++i) {
    const QString id = QString::fromUtf8(kPortalActions[i].id);
    const PortalShortcut* match = nullptr;
    int count = 0;
    for (const PortalShortcut& s : bound) {
      if (s.id == id) {
        match = &s;
        ++count;
      }
    }
    if (count != 1) return std::nullopt;
    const QVariant description = match->properties.value("trigger_description");
    if (description.metaType() != QMetaType::fromType<QString>()) return std::nullopt;
    if (description.toString().trimmed().isEmpty()) return std::nullopt;
    descriptions[i] = description.toString();
  }
  return descriptions;
}

}  // namespace

Result<PortalShortcutSession> bind_shortcuts(QDBusConnection& bus, const ShortcutChords& set) {
  using R = Result<PortalShortcutSession>;
  register_portal_types();
  const QString session_token = QString("session_%1_%2").arg(pid_text()).arg(next_token());
  Result<QVariantMap> created = create_session(bus, session_token);
  if (!created) return R::failure(created.message());
  if (!created->contains("session_handle")) return R::failure("Missing session handle");
  const QVariant handle_value = created->value("session_handle");
  if (handle_value.metaType() != QMetaType::fromType<QString>()) return R::failure("session_handle is not a string");
  const QString handle = handle_value.toString();
  if (!valid_object_path(handle)) return R::failure("session_handle is not a valid object path");

  // From here on the session exists: every failure closes it first.
  const auto fail = [&](std::string message) {
    close_session(bus, handle);
    return R::failure(std::move(message));
  };
  PortalShortcuts entries;
  for (std::size_t i = 0; i < hotkeys::kActionCount; ++i) {
    const Result<std::string> trigger = portal_trigger(set.chords[i]);
    if (!trigger) return fail(trigger.message());
    entries.append(shortcut_entry(static_cast<GlobalShortcutAction>(i), *trigger));
  }
  Result<QVariantMap> answer = run_request(
      bus, "BindShortcuts",
      {QVariant::fromValue(QDBusObjectPath(handle)), QVariant::fromValue(entries), QVariant(QString())}, {});
  if (!answer) return fail(answer.message());
  if (!answer->contains("shortcuts")) return fail("Missing shortcuts");
  const QVariant shortcuts = answer->value("shortcuts");
  if (!shortcuts.canConvert<QDBusArgument>() ||
      shortcuts.value<QDBusArgument>().currentSignature() != QLatin1String("a(sa{sv})"))
    return fail("shortcuts is not an array of (s, a{sv})");
  const auto descriptions = bound_descriptions(qdbus_cast<PortalShortcuts>(shortcuts.value<QDBusArgument>()));
  if (!descriptions) return fail("Portal did not bind all six actions");

  PortalShortcutSession session{handle, {}};
  for (std::size_t i = 0; i < hotkeys::kActionCount; ++i) session.triggers[i] = (*descriptions)[i].toStdString();
  return session;
}

void close_session(QDBusConnection& bus, const QString& handle) {
  if (!valid_object_path(handle)) return;
  bus.call(QDBusMessage::createMethodCall(kPortalService, handle, kSessionInterface, "Close"), QDBus::Block,
           kNoTimeLimit);
}

// Forwards the Activated signals of the session in force to the UI thread.
class ActivatedListener : public QObject {
  Q_OBJECT
 public:
  ActivatedListener(Sender<HotkeyEvent> events, std::shared_ptr<ActiveSessionHandle> active)
      : events_(std::move(events)), active_(std::move(active)) {}
  QEventLoop loop;

  void lost() {
    events_.send(event::Availability{false});
    events_.send(event::Status{"Se perdió el portal de atajos; vuelve a abrir Melvo para reconectar"});
  }

 public slots:
  void activated(const QDBusMessage& message) {
    if (message.signature() != QLatin1String("osta{sv}")) return;
    const QList<QVariant> args = message.arguments();
    if (!active_->matches(args[0].value<QDBusObjectPath>().path())) return;
    const QString id = args[1].toString();
    std::optional<GlobalShortcutAction> action;
    for (std::size_t i = 0; i < hotkeys::kActionCount; ++i) {
      if (id == QString::fromUtf8(kPortalActions[i].id)) action = static_cast<GlobalShortcutAction>(i);
    }
    if (!action) return;
    const QVariantMap options =
        args[3].canConvert<QDBusArgument>() ? qdbus_cast<QVariantMap>(args[3].value<QDBusArgument>()) : args[3].toMap();
    std::optional<std::string> token;
    const QVariant value = options.value("activation_token");
    if (value.metaType() == QMetaType::fromType<QString>()) token = value.toString().toStdString();
    events_.send(event::ActivatedWithToken{std::move(token), *action});
  }

 private:
  Sender<HotkeyEvent> events_;
  std::shared_ptr<ActiveSessionHandle> active_;
};

namespace {

// How the service ends its listener when it ends itself: the listener's
// loop, while it runs one, and whether the service has asked it to end.
struct ListenerStop {
  std::mutex mutex;  // guards the rest
  QEventLoop* loop = nullptr;
  bool stopping = false;
};

struct ListenerShare {
  std::shared_ptr<platform::BusConnection> bus;
  std::shared_ptr<ActiveSessionHandle> active;
  std::shared_ptr<std::atomic<bool>> portal_active;
  std::shared_ptr<ListenerStop> stop;
};

// The body of the listener thread. Subscribes on the shared connection,
// tells the service whether that worked, then forwards signals until the
// connection is gone or the service ends it.
void listen_activated(Sender<HotkeyEvent> events, ListenerShare share, std::promise<bool> subscribed) {
  ActivatedListener listener(std::move(events), share.active);
  QDBusConnection& bus = share.bus->get();
  // Only the portal's own name counts: anyone on the bus may emit a
  // signal with this interface and member.
  if (!bus.connect(kPortalService, kPortalPath, kShortcutsInterface, "Activated", &listener,
                   SLOT(activated(QDBusMessage)))) {
    subscribed.set_value(false);
    return;
  }
  // Closed before the watch was there, it is seen at once.
  const bool watching = portal::watch_disconnection(bus, &listener.loop, SLOT(quit()));
  subscribed.set_value(true);
  bool stopped = false;
  {
    std::lock_guard lock(share.stop->mutex);
    stopped = share.stop->stopping;
    if (!stopped) share.stop->loop = &listener.loop;
  }
  // A quit posted before the loop runs is served by it.
  if (!stopped && watching && bus.isConnected()) listener.loop.exec();
  {
    std::lock_guard lock(share.stop->mutex);
    share.stop->loop = nullptr;
    stopped = share.stop->stopping;
  }
  share.portal_active->store(false, std::memory_order_relaxed);
  if (!stopped) listener.lost();
}

// The listener thread, ended and waited for when the service ends, so
// that nothing of the service is left on the bus or running on its own
// once run_portal_service has returned.
class ListenerThread {
 public:
  explicit ListenerThread(std::shared_ptr<ListenerStop> stop) : stop_(std::move(stop)) {}
  ~ListenerThread() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard lock(stop_->mutex);
      stop_->stopping = true;
      if (stop_->loop != nullptr) QMetaObject::invokeMethod(stop_->loop, &QEventLoop::quit, Qt::QueuedConnection);
    }
    thread_.join();
  }
  ListenerThread(const ListenerThread&) = delete;
  ListenerThread& operator=(const ListenerThread&) = delete;

  std::thread& get() { return thread_; }

 private:
  std::shared_ptr<ListenerStop> stop_;
  std::thread thread_;
};

bool registered(QDBusConnection& bus) {
  if (std::getenv("FLATPAK_ID") != nullptr) return true;  // the sandbox names us
  QDBusMessage call =
      QDBusMessage::createMethodCall(kPortalService, kPortalPath, "org.freedesktop.host.portal.Registry", "Register");
  call << QString("io.github.qorvath.Melvo") << QVariantMap();
  const QDBusMessage reply = bus.call(call, QDBus::Block, kNoTimeLimit);
  if (reply.type() == QDBusMessage::ReplyMessage) return true;
  // A portal without the registry serves unsandboxed programs as they are.
  return reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod") ||
         reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface");
}

bool offers_shortcuts(QDBusConnection& bus) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(kPortalService, kPortalPath, "org.freedesktop.DBus.Properties", "Get");
  call << QString(kShortcutsInterface) << QString("version");
  const QDBusMessage reply = bus.call(call, QDBus::Block, kNoTimeLimit);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
  return reply.arguments()[0].value<QDBusVariant>().variant().metaType() == QMetaType::fromType<uint>();
}

}  // namespace

void run_portal_service(Sender<HotkeyEvent> events, Receiver<ShortcutChords> commands, ShortcutChords initial,
                        const QString& bus_address) {
  register_portal_types();
  auto bus = std::make_shared<platform::BusConnection>(bus_address);
  if (!bus->connected()) {
    events.send(event::Availability{false});
    return;
  }
  if (!registered(bus->get())) {
    events.send(event::Availability{false});
    events.send(event::Status{
        "No se pudo identificar Melvo ante el portal; instala su acceso de escritorio y vuelve a abrirlo"});
    return;
  }
  if (!offers_shortcuts(bus->get())) {
    events.send(event::Availability{false});
    return;
  }
  ListenerShare share{bus, std::make_shared<ActiveSessionHandle>(), std::make_shared<std::atomic<bool>>(true),
                      std::make_shared<ListenerStop>()};
  std::promise<bool> subscribed;
  std::future<bool> subscription = subscribed.get_future();
  ListenerThread listener(share.stop);
  try {
    listener.get() = std::thread([tx = events, share, promise = std::move(subscribed)]() mutable {
      platform::set_thread_name("melvo-portal-activated");
      listen_activated(std::move(tx), std::move(share), std::move(promise));
    });
  } catch (const std::system_error&) {
    events.send(event::Availability{false});
    return;
  }
  if (!subscription.get()) {
    events.send(event::Availability{false});
    return;
  }
  events.send(event::Availability{true});

  std::optional<PortalShortcutSession> current;
  if (initial.enabled) {
    Result<PortalShortcutSession> bound = bind_shortcuts(bus->get(), initial);
    if (bound) {
      share.active->set(bound->handle);
      events.send(event::Bound{bound->triggers});
      current = std::move(*bound);
    } else {
      events.send(event::BindFailed{});
    }
  }

  ShortcutChords next;
  while (commands.recv(next) == RecvStatus::Value) {
    if (!share.portal_active->load(std::memory_order_relaxed)) {
      events.send(event::Applied{false});
      break;
    }
    if (!next.enabled) {
      // Emptied before the close, so no signal of the old session slips
      // through meanwhile.
      share.active->set(std::nullopt);
      if (current) close_session(bus->get(), current->handle);
      current.reset();
      events.send(event::Status{"Atajos globales desactivados"});
      events.send(event::Applied{true});
      continue;
    }
    Result<PortalShortcutSession> bound = bind_shortcuts(bus->get(), next);
    if (!bound) {
      // The session in force stays, and with it the shortcuts.
      events.send(event::Applied{false});
      continue;
    }
    share.active->set(bound->handle);
    if (current) close_session(bus->get(), current->handle);
    events.send(event::Bound{bound->triggers});
    events.send(event::Applied{true});
    current = std::move(*bound);
  }
  share.portal_active->store(false, std::memory_order_relaxed);
  share.active->set(std::nullopt);
  if (current) close_session(bus->get(), current->handle);
}

}  // namespace melvo::wayland_hotkeys

namespace melvo::hotkeys {

std::string_view action_description(GlobalShortcutAction action) {
  return wayland_hotkeys::kPortalActions[static_cast<std::size_t>(action)].description;
}

}  // namespace melvo::hotkeys

#include "portal_hotkeys.moc"
