#include "platform/linux/mpris/service.h"

#include <cmath>
#include <limits>
#include <mutex>
#include <system_error>
#include <utility>

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QEventLoop>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>

#include "platform/linux/bus/session_bus.h"
#include "platform/linux/mpris/metadata.h"
#include "platform/linux/threads.h"

namespace melvo::mpris {
namespace {

const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kIntrospectable = QStringLiteral("org.freedesktop.DBus.Introspectable");
const QString kPeer = QStringLiteral("org.freedesktop.DBus.Peer");
const QString kInvalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
// A change the bus did not take is offered again after this long.
constexpr int kRetryMs = 250;

QString root_iface() { return QString::fromLatin1(kRootInterface); }
QString player_iface() { return QString::fromLatin1(kPlayerInterface); }

const QStringList& root_property_names() {
  static const QStringList names{QStringLiteral("CanQuit"),           QStringLiteral("CanRaise"),
                                 QStringLiteral("HasTrackList"),      QStringLiteral("Identity"),
                                 QStringLiteral("DesktopEntry"),      QStringLiteral("SupportedUriSchemes"),
                                 QStringLiteral("SupportedMimeTypes")};
  return names;
}

const QStringList& player_property_names() {
  static const QStringList names{
      QStringLiteral("PlaybackStatus"), QStringLiteral("LoopStatus"),    QStringLiteral("Shuffle"),
      QStringLiteral("Metadata"),       QStringLiteral("Volume"),        QStringLiteral("Position"),
      QStringLiteral("CanGoNext"),      QStringLiteral("CanGoPrevious"), QStringLiteral("CanPlay"),
      QStringLiteral("CanPause"),       QStringLiteral("CanSeek"),       QStringLiteral("CanControl")};
  return names;
}

QVariant root_property(const QString& name) {
  if (name == QLatin1String("CanQuit") || name == QLatin1String("CanRaise")) return true;
  if (name == QLatin1String("HasTrackList")) return false;
  if (name == QLatin1String("Identity")) return QStringLiteral("Melvo");
  // The installed entry's name without ".desktop": shells find the icon and
  // name of the media controls through it.
  if (name == QLatin1String("DesktopEntry")) return QStringLiteral("io.github.qorvath.Melvo");
  if (name == QLatin1String("SupportedUriSchemes")) return QStringList{};
  if (name == QLatin1String("SupportedMimeTypes")) {
    return QStringList{QStringLiteral("audio/mpeg"), QStringLiteral("audio/flac"), QStringLiteral("audio/ogg"),
                       QStringLiteral("audio/wav")};
  }
  return {};
}

// Properties, methods and the Seeked signal as the introspection data shows them.
const char kIntrospection[] = R"(  <interface name="org.mpris.MediaPlayer2">
    <method name="Raise"/>
    <method name="Quit"/>
    <property name="CanQuit" type="b" access="read"/>
    <property name="CanRaise" type="b" access="read"/>
    <property name="HasTrackList" type="b" access="read"/>
    <property name="Identity" type="s" access="read"/>
    <property name="DesktopEntry" type="s" access="read"/>
    <property name="SupportedUriSchemes" type="as" access="read"/>
    <property name="SupportedMimeTypes" type="as" access="read"/>
  </interface>
  <interface name="org.mpris.MediaPlayer2.Player">
    <method name="Next"/>
    <method name="Previous"/>
    <method name="Pause"/>
    <method name="PlayPause"/>
    <method name="Stop"/>
    <method name="Play"/>
    <method name="Seek">
      <arg name="offset" type="x" direction="in"/>
    </method>
    <method name="SetPosition">
      <arg name="_track_id" type="o" direction="in"/>
      <arg name="position" type="x" direction="in"/>
    </method>
    <method name="OpenUri">
      <arg name="_uri" type="s" direction="in"/>
    </method>
    <signal name="Seeked">
      <arg name="Position" type="x"/>
    </signal>
    <property name="PlaybackStatus" type="s" access="read"/>
    <property name="LoopStatus" type="s" access="readwrite"/>
    <property name="Shuffle" type="b" access="readwrite"/>
    <property name="Metadata" type="a{sv}" access="read"/>
    <property name="Volume" type="d" access="readwrite"/>
    <property name="Position" type="x" access="read"/>
    <property name="CanGoNext" type="b" access="read"/>
    <property name="CanGoPrevious" type="b" access="read"/>
    <property name="CanPlay" type="b" access="read"/>
    <property name="CanPause" type="b" access="read"/>
    <property name="CanSeek" type="b" access="read"/>
    <property name="CanControl" type="b" access="read"/>
  </interface>
)";

QDBusMessage properties_changed(const QString& property, const QVariant& value) {
  QDBusMessage signal =
      QDBusMessage::createSignal(QString::fromLatin1(kObjectPath), kProperties, QStringLiteral("PropertiesChanged"));
  signal << player_iface() << QVariantMap{{property, value}} << QStringList{};
  return signal;
}

// The object at kObjectPath. Its handlers run on the service thread, take
// the read lock only to copy and never wait for the UI thread.
class MprisObject : public QDBusVirtualObject {
 public:
  MprisObject(std::shared_ptr<RequestQueue> queue, std::shared_ptr<SharedPlayerState> state)
      : queue_(std::move(queue)), state_(std::move(state)) {}

  QString introspect(const QString&) const override { return QString::fromLatin1(kIntrospection); }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    const QString iface = message.interface();
    // Introspection and the peer interface are the library's.
    if (iface == kIntrospectable || iface == kPeer) return false;
    QDBusMessage reply = iface == kProperties ? properties_call(message, connection) : method_call(message);
    connection.send(reply);
    return true;
  }

 private:
  QVariant live_player_property(const QString& name) const {
    // The initial state holds exactly the defaults a damaged value reads as.
    return state_->read([&](const PlayerState& s) { return player_property(name, s); },
                        player_property(name, PlayerState{}));
  }

  static QDBusMessage invalid_args(const QDBusMessage& m) {
    return m.createErrorReply(kInvalidArgs, QStringLiteral("Invalid arguments for %1").arg(m.member()));
  }

  QDBusMessage method_call(const QDBusMessage& m) {
    using Kind = MprisRequest::Kind;
    const QString iface = m.interface();
    const QString member = m.member();
    const QString sig = m.signature();
    const bool on_root = iface.isEmpty() || iface == root_iface();
    const bool on_player = iface.isEmpty() || iface == player_iface();
    static const std::pair<const char*, Kind> root_methods[] = {{"Raise", Kind::Raise}, {"Quit", Kind::Quit}};
    static const std::pair<const char*, Kind> player_methods[] = {
        {"Next", Kind::Next},           {"Previous", Kind::Previous}, {"Pause", Kind::Pause},
        {"PlayPause", Kind::PlayPause}, {"Stop", Kind::Stop},         {"Play", Kind::Play}};
    auto plain = [&](const auto& table, bool applies) -> std::optional<Kind> {
      if (!applies) return std::nullopt;
      for (const auto& [name, kind] : table) {
        if (member == QLatin1String(name)) return kind;
      }
      return std::nullopt;
    };
    std::optional<Kind> kind = plain(player_methods, on_player);
    if (!kind) kind = plain(root_methods, on_root);
    if (kind) {
      if (!sig.isEmpty()) return invalid_args(m);
      queue_->offer(MprisRequest::simple(*kind));
      return m.createReply();
    }
    if (on_player && member == QLatin1String("Seek")) {
      if (sig != QLatin1String("x")) return invalid_args(m);
      queue_->offer(MprisRequest::seek(m.arguments().at(0).toLongLong()));
      return m.createReply();
    }
    if (on_player && member == QLatin1String("SetPosition")) {
      // The track id is not compared: there is one fixed id for every track.
      if (sig != QLatin1String("ox")) return invalid_args(m);
      queue_->offer(MprisRequest::set_position(m.arguments().at(1).toLongLong()));
      return m.createReply();
    }
    if (on_player && member == QLatin1String("OpenUri")) {
      if (sig != QLatin1String("s")) return invalid_args(m);
      return m.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.NotSupported"),
                                QStringLiteral("Melvo solo admite archivos locales añadidos a la biblioteca"));
    }
    if (!on_root && !on_player) {
      return m.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"),
                                QStringLiteral("No such interface '%1'").arg(iface));
    }
    return m.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                              QStringLiteral("No such method '%1'").arg(member));
  }

  // Which interface a property belongs to; an empty interface name looks in both.
  enum class Owner { None, Root, Player, UnknownInterface };
  static Owner owner_of(const QString& iface, const QString& name) {
    const bool any = iface.isEmpty();
    if (!any && iface != root_iface() && iface != player_iface()) return Owner::UnknownInterface;
    if ((any || iface == player_iface()) && player_property_names().contains(name)) return Owner::Player;
    if ((any || iface == root_iface()) && root_property_names().contains(name)) return Owner::Root;
    return Owner::None;
  }

  static QDBusMessage unknown(const QDBusMessage& m, Owner owner, const QString& iface, const QString& name) {
    if (owner == Owner::UnknownInterface) {
      return m.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"),
                                QStringLiteral("No such interface '%1'").arg(iface));
    }
    return m.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"),
                              QStringLiteral("No such property '%1'").arg(name));
  }

  QDBusMessage properties_call(const QDBusMessage& m, const QDBusConnection& connection) {
    const QString member = m.member();
    const QString sig = m.signature();
    const QVariantList args = m.arguments();
    if (member == QLatin1String("Get")) {
      if (sig != QLatin1String("ss")) return invalid_args(m);
      const QString iface = args.at(0).toString();
      const QString name = args.at(1).toString();
      const Owner owner = owner_of(iface, name);
      if (owner == Owner::Root) return m.createReply(QVariant::fromValue(QDBusVariant(root_property(name))));
      if (owner == Owner::Player) return m.createReply(QVariant::fromValue(QDBusVariant(live_player_property(name))));
      return unknown(m, owner, iface, name);
    }
    if (member == QLatin1String("GetAll")) {
      if (sig != QLatin1String("s")) return invalid_args(m);
      const QString iface = args.at(0).toString();
      QVariantMap all;
      if (iface == root_iface()) {
        for (const QString& name : root_property_names()) all.insert(name, root_property(name));
      } else if (iface == player_iface()) {
        const PlayerState s = state_->snapshot();
        for (const QString& name : player_property_names()) all.insert(name, player_property(name, s));
      } else {
        return unknown(m, Owner::UnknownInterface, iface, {});
      }
      return m.createReply(QVariant::fromValue(all));
    }
    if (member == QLatin1String("Set")) {
      if (sig != QLatin1String("ssv")) return invalid_args(m);
      return set_property(m, args.at(0).toString(), args.at(1).toString(), args.at(2).value<QDBusVariant>().variant(),
                          connection);
    }
    return m.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                              QStringLiteral("No such method '%1'").arg(member));
  }

  QDBusMessage set_property(const QDBusMessage& m, const QString& iface, const QString& name, const QVariant& value,
                            const QDBusConnection& connection) {
    const Owner owner = owner_of(iface, name);
    if (owner == Owner::None || owner == Owner::UnknownInterface) return unknown(m, owner, iface, name);
    const int type = value.metaType().id();
    if (owner == Owner::Player && name == QLatin1String("Volume")) {
      // NaN has no place on a 0..1 scale: refused like a wrong type.
      if (type != QMetaType::Double || std::isnan(value.toDouble())) return invalid_args(m);
      queue_->offer(MprisRequest::set_volume(value.toDouble()));
    } else if (owner == Owner::Player && name == QLatin1String("Shuffle")) {
      if (type != QMetaType::Bool) return invalid_args(m);
      queue_->offer(MprisRequest::set_shuffle(value.toBool()));
    } else if (owner == Owner::Player && name == QLatin1String("LoopStatus")) {
      if (type != QMetaType::QString) return invalid_args(m);
      // Any other text queues nothing, and is still no error.
      if (const auto mode = repeat_mode_of_loop_status(value.toString())) {
        queue_->offer(MprisRequest::set_loop_status(*mode));
      }
    } else {
      return m.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly"),
                                QStringLiteral("Property '%1' is read-only").arg(name));
    }
    // The UI thread has not applied the request yet, so this still carries
    // the old value; the publisher announces the new one once it is stored.
    if (!connection.send(properties_changed(name, live_player_property(name)))) {
      return m.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.Failed"),
                                QStringLiteral("PropertiesChanged could not be sent"));
    }
    return m.createReply();
  }

  std::shared_ptr<RequestQueue> queue_;
  std::shared_ptr<SharedPlayerState> state_;
};

// Lives on the service thread: runs its loop and the publisher, which the
// UI thread wakes when it replaces the state.
class ServiceCore : public QObject {
 public:
  ServiceCore(QDBusConnection& connection, std::shared_ptr<SharedPlayerState> state)
      : connection_(connection), state_(std::move(state)) {
    retry_.setInterval(kRetryMs);
    retry_.setSingleShot(true);
    QObject::connect(&retry_, &QTimer::timeout, this, [this] { publish(); });
  }

  void run() {
    // What was published before the loop could be woken.
    publish();
    loop_.exec();
  }
  void quit() { loop_.quit(); }

  // Announces what changed since the last announcement.
  void publish() {
    const PlayerState now = state_->snapshot();
    const QStringList changed = changed_properties(last_published_, now);
    if (!changed.isEmpty()) {
      QVariantMap values;
      for (const QString& name : changed) values.insert(name, player_property(name, now));
      QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kObjectPath), kProperties,
                                                       QStringLiteral("PropertiesChanged"));
      signal << player_iface() << values << QStringList{};
      // Unsent changes stay pending and go out on the next pass.
      if (!connection_.send(signal)) {
        retry_.start();
        return;
      }
    }
    last_published_ = now;
  }

  void emit_seeked(std::int64_t position_us) {
    QDBusMessage signal =
        QDBusMessage::createSignal(QString::fromLatin1(kObjectPath), player_iface(), QStringLiteral("Seeked"));
    signal << static_cast<qlonglong>(position_us);
    connection_.send(signal);
  }

 private:
  QDBusConnection& connection_;
  std::shared_ptr<SharedPlayerState> state_;
  PlayerState last_published_;
  QEventLoop loop_;
  QTimer retry_;
};

}  // namespace

// The handle's side of the service thread: stop and Seeked reach the
// thread's loop through here, whichever of the two ends first.
struct ServiceControl {
  std::mutex mutex;
  bool stop = false;
  bool publish_posted = false;  // one wake-up covers every change before it runs
  QPointer<ServiceCore> core;
};

namespace {

void run_service(const QString& address, std::shared_ptr<RequestQueue> queue, std::shared_ptr<SharedPlayerState> state,
                 std::shared_ptr<ServiceControl> control) {
  platform::set_thread_name(kThreadName);
  platform::BusConnection bus(address);
  if (!bus.connected()) return;
  MprisObject object(std::move(queue), state);
  const QString path = QString::fromLatin1(kObjectPath);
  if (!bus.get().registerVirtualObject(path, &object)) return;
  if (!bus.get().registerService(QString::fromLatin1(kBusName))) {
    bus.get().unregisterObject(path);
    return;
  }
  {
    ServiceCore core(bus.get(), std::move(state));
    bool run = false;
    {
      std::lock_guard lock(control->mutex);
      run = !control->stop;
      if (run) control->core = &core;
    }
    if (run) core.run();
    std::lock_guard lock(control->mutex);
    control->core = nullptr;
  }
  bus.get().unregisterService(QString::fromLatin1(kBusName));
  bus.get().unregisterObject(path);
}

}  // namespace

QStringList changed_properties(const PlayerState& last, const PlayerState& now) {
  QStringList out;
  if (last.playback_status != now.playback_status) out << QStringLiteral("PlaybackStatus");
  if (last.title != now.title || last.artist != now.artist || last.art_url != now.art_url ||
      last.length_us != now.length_us) {
    out << QStringLiteral("Metadata");
  }
  if (last.track_loaded() != now.track_loaded()) out << QStringLiteral("CanPlay") << QStringLiteral("CanPause");
  if (last.position_us / 1'000'000 != now.position_us / 1'000'000) out << QStringLiteral("Position");
  if (std::abs(last.volume - now.volume) > std::numeric_limits<double>::epsilon()) out << QStringLiteral("Volume");
  if (last.shuffle != now.shuffle) out << QStringLiteral("Shuffle");
  if (last.repeat != now.repeat) out << QStringLiteral("LoopStatus");
  if (last.can_go_next != now.can_go_next) out << QStringLiteral("CanGoNext");
  if (last.can_go_previous != now.can_go_previous) out << QStringLiteral("CanGoPrevious");
  if (last.can_seek != now.can_seek) out << QStringLiteral("CanSeek");
  return out;
}

QVariant player_property(const QString& name, const PlayerState& s) {
  if (name == QLatin1String("PlaybackStatus")) return s.playback_status;
  if (name == QLatin1String("LoopStatus")) return loop_status_text(s.repeat);
  if (name == QLatin1String("Shuffle")) return s.shuffle;
  if (name == QLatin1String("Metadata")) return build_metadata(s);
  if (name == QLatin1String("Volume")) return s.volume;
  if (name == QLatin1String("Position")) return static_cast<qlonglong>(s.position_us);
  if (name == QLatin1String("CanGoNext")) return s.can_go_next;
  if (name == QLatin1String("CanGoPrevious")) return s.can_go_previous;
  if (name == QLatin1String("CanPlay") || name == QLatin1String("CanPause")) return s.track_loaded();
  if (name == QLatin1String("CanSeek")) return s.can_seek;
  if (name == QLatin1String("CanControl")) return true;
  return {};
}

MprisHandle::MprisHandle(std::shared_ptr<RequestQueue> queue, std::shared_ptr<SharedPlayerState> state,
                         std::shared_ptr<ServiceControl> control)
    : queue_(std::move(queue)), state_(std::move(state)), control_(std::move(control)) {}

MprisHandle::~MprisHandle() {
  {
    std::lock_guard lock(control_->mutex);
    control_->stop = true;
    if (ServiceCore* core = control_->core.data()) {
      QMetaObject::invokeMethod(
          core, [core] { core->quit(); }, Qt::QueuedConnection);
    }
  }
  if (thread_.joinable()) thread_.join();
  queue_->close_receiver();
}

bool MprisHandle::publish(PlayerState state) {
  // Only a change the desktop is told about wakes the service: the
  // position within its second does not.
  const bool announce = !changed_properties(last_written_, state).isEmpty();
  if (!state_->write(state)) return false;
  last_written_ = std::move(state);
  if (!announce) return true;
  std::lock_guard lock(control_->mutex);
  ServiceCore* core = control_->core.data();
  if (core == nullptr || control_->publish_posted) return true;
  control_->publish_posted = true;
  QMetaObject::invokeMethod(
      core,
      [core, control = control_] {
        {
          std::lock_guard taken(control->mutex);
          control->publish_posted = false;
        }
        core->publish();
      },
      Qt::QueuedConnection);
  return true;
}

void MprisHandle::announce_seeked(std::int64_t position_us) {
  std::lock_guard lock(control_->mutex);
  if (!control_->core) return;
  ServiceCore* core = control_->core.data();
  QMetaObject::invokeMethod(
      core, [core, position_us] { core->emit_seeked(position_us); }, Qt::QueuedConnection);
}

Result<std::shared_ptr<MprisHandle>> start_service(const QString& bus_address) {
  auto queue = std::make_shared<RequestQueue>();
  auto state = std::make_shared<SharedPlayerState>();
  auto control = std::make_shared<ServiceControl>();
  auto handle = std::make_shared<MprisHandle>(queue, state, control);
  try {
    handle->thread_ = std::thread(run_service, bus_address, queue, state, control);
  } catch (const std::system_error& e) {
    return Result<std::shared_ptr<MprisHandle>>::failure(e.what());
  }
  return handle;
}

}  // namespace melvo::mpris
