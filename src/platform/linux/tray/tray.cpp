#include "platform/linux/tray/tray.h"

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformmenu.h>
#include <qpa/qplatformsystemtrayicon.h>
#include <qpa/qplatformtheme.h>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QTimer>
#include <QUuid>

#include "locale/translation_table.h"

namespace melvo::platform::tray {
namespace {

QString tr_text(std::string_view spanish) {
  const std::string_view text = locale::tr(spanish);
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The menu's line icons: 24-unit strokes in the interface's ink colour.
QIcon line_icon(const char* elements, int size = 24) {
  const QByteArray svg =
      QByteArrayLiteral(
          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" "
          "fill=\"none\" stroke=\"#29466f\" stroke-width=\"1.8\" stroke-linecap=\"round\" "
          "stroke-linejoin=\"round\">") +
      QByteArray(elements) + QByteArrayLiteral("</svg>");
  QSvgRenderer renderer(svg);
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  renderer.render(&painter);
  painter.end();
  return QIcon(pixmap);
}

constexpr const char* kMonitor = R"(<rect x="2" y="3" width="20" height="15" rx="2"/><path d="M8 22h8m-4-4v4"/>)";
constexpr const char* kSidePanel = R"(<rect x="2" y="3" width="20" height="18" rx="2"/><path d="M15 3v18"/>)";
constexpr const char* kSkipBack = R"(<path d="M5 4v16M19 5l-13 7 13 7z"/>)";
constexpr const char* kPause =
    R"(<rect x="6" y="4" width="4" height="16" rx="1"/><rect x="14" y="4" width="4" height="16" rx="1"/>)";
constexpr const char* kPlay = R"(<path d="m8 4 12 8-12 8z"/>)";
constexpr const char* kSkipForward = R"(<path d="M19 4v16M5 5l13 7-13 7z"/>)";
constexpr const char* kFrameCorners =
    R"(<path d="M9 3H5a2 2 0 0 0-2 2v4m12-6h4a2 2 0 0 1 2 2v4M3 15v4a2 2 0 0 0 2 2h4m12-6v4a2 2 0 0 1-2 2h-4"/>)";
constexpr const char* kSpeakerWaves = R"(<path d="M3 9h4l5-4v14l-5-4H3zM16 9a5 5 0 0 1 0 6M19 6a9 9 0 0 1 0 12"/>)";
constexpr const char* kSpeakerCross = R"(<path d="M3 9h4l5-4v14l-5-4H3zM17 9l5 6M22 9l-5 6"/>)";
constexpr const char* kPower = R"(<path d="M12 2v10M6 5a9 9 0 1 0 12 0"/>)";

void run(const std::function<void()>& action) {
  if (action) action();
}

// The menu's lines, top to bottom; the ones between are separators.
enum Line : std::size_t {
  kNowPlaying = 0,
  kStatus = 1,
  kShowMain = 3,
  kShowMini = 4,
  kPrevious = 6,
  kPlayPause = 7,
  kNext = 8,
  kFocus = 9,
  kStartupSound = 10,
  kQuit = 12,
};

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");

// Whether a tray host is registered, as asked of the watcher.
QDBusMessage host_question() {
  QDBusMessage get = QDBusMessage::createMethodCall(
      kWatcherService, kWatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  get << kWatcherService << QStringLiteral("IsStatusNotifierHostRegistered");
  return get;
}

// True only for a boolean true: an error, no answer or a wrong type is no host.
bool registered_in(const QDBusMessage& reply) {
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1) return false;
  const QVariant value = reply.arguments().front().value<QDBusVariant>().variant();
  return value.typeId() == QMetaType::Bool && value.toBool();
}

}  // namespace

bool host_registered(int timeout_ms) {
  // A connection of our own, so a slow or broken bus is asked once and
  // then forgotten.
  const QString name = QStringLiteral("melvo-tray-probe-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  QDBusConnection bus = address.isEmpty() ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, name)
                                          : QDBusConnection::connectToBus(QString::fromUtf8(address), name);
  bool registered = false;
  if (bus.isConnected()) registered = registered_in(bus.call(host_question(), QDBus::Block, timeout_ms));
  QDBusConnection::disconnectFromBus(name);
  return registered;
}

HostWatch::HostWatch(std::function<void(bool registered)> on_change) : on_change_(std::move(on_change)) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  auto* names = new QDBusServiceWatcher(kWatcherService, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
  connect(names, &QDBusServiceWatcher::serviceOwnerChanged, this,
          [this](const QString&, const QString&, const QString& new_owner) {
            // A watcher that went takes its host's icons with it.
            if (new_owner.isEmpty()) {
              on_change_(false);
            } else {
              ask();
            }
          });
  for (const char* signal : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"}) {
    bus.connect(kWatcherService, kWatcherPath, kWatcherService, QString::fromLatin1(signal), this, SLOT(ask()));
  }
}

void HostWatch::ask() {
  auto* answer =
      new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(host_question(), kProbeTimeoutMs), this);
  connect(answer, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
    call->deleteLater();
    on_change_(registered_in(call->reply()));
  });
}

QString tooltip_text(const TrayState& state) {
  if (state.track_title.isEmpty()) return tr_text("Melvo — reproductor de música");
  return QStringLiteral("Melvo — ") + state.track_title;
}

QString now_playing_text(const TrayState& state) {
  if (state.track_title.isEmpty()) return tr_text("Ninguna canción");
  if (state.artist.isEmpty()) return state.track_title;
  return state.track_title + QStringLiteral(" · ") + state.artist;
}

QString status_text(const TrayState& state) {
  if (!state.has_track) return tr_text("Sin reproducción");
  return tr_text(state.playing ? "Reproduciendo ahora" : "En pausa");
}

struct TrayWindow::Item {
  TrayEntry entry;
  const char* shape = nullptr;  // the drawing of the entry's icon
  std::function<void()> action;
  std::unique_ptr<QPlatformMenuItem> platform;
};

TrayWindow::TrayWindow(TrayActions actions) : actions_(std::move(actions)) {
  if (QPlatformTheme* theme = QGuiApplicationPrivate::platformTheme()) {
    platform_icon_.reset(theme->createPlatformSystemTrayIcon());
  }
  if (platform_icon_) menu_.reset(platform_icon_->createMenu());
  add(false);
  add(false);
  add(true);
  add(false, [this] { choose_main(); });
  add(false, [this] { run(actions_.show_mini_player); });
  add(true);
  add(false, [this] { run(actions_.previous); });
  add(false, [this] { run(actions_.play_pause); });
  add(false, [this] { run(actions_.next); });
  add(false, [this] { run(actions_.toggle_focus_mode); });
  add(false, [this] { run(actions_.toggle_startup_sound); });
  add(true);
  add(false, [this] { run(actions_.quit); });

  click_timer_ = new QTimer(this);
  click_timer_->setSingleShot(true);
  click_timer_->setInterval(kDoubleClickMs);
  connect(click_timer_, &QTimer::timeout, this, [this] { run(actions_.show_mini_player); });

  // The program's own icon, the one its windows carry; a line drawing only
  // when the program has set none.
  const QIcon app_icon = QGuiApplication::windowIcon();
  icon_ = app_icon.isNull() ? line_icon(kPlay, 256) : app_icon;
  if (platform_icon_) {
    connect(platform_icon_.get(), &QPlatformSystemTrayIcon::activated, this,
            [this](QPlatformSystemTrayIcon::ActivationReason reason) {
              if (reason == QPlatformSystemTrayIcon::Trigger) activated();
            });
  }
  set_state(state_);
  set_visible(true);
}

TrayWindow::~TrayWindow() { set_visible(false); }

void TrayWindow::add(bool separator, std::function<void()> action) {
  auto item = std::make_unique<Item>();
  item->entry.separator = separator;
  item->action = std::move(action);
  if (menu_) item->platform.reset(menu_->createMenuItem());
  if (item->platform) {
    item->platform->setIsSeparator(separator);
    const std::size_t index = items_.size();
    // Queued as a menu's own entries are: the host's click is answered first.
    connect(
        item->platform.get(), &QPlatformMenuItem::activated, this, [this, index] { choose(index); },
        Qt::QueuedConnection);
    menu_->insertMenuItem(item->platform.get(), nullptr);
  }
  items_.push_back(std::move(item));
}

void TrayWindow::set_visible(bool visible) {
  if (!platform_icon_ || visible == shown_) return;
  shown_ = visible;
  if (!visible) {
    platform_icon_->cleanup();
    return;
  }
  platform_icon_->init();
  platform_icon_->updateMenu(menu_.get());
  platform_icon_->updateIcon(icon_);
  platform_icon_->updateToolTip(tool_tip_);
}

void TrayWindow::set_state(const TrayState& state) {
  state_ = state;
  retranslate();
}

std::vector<TrayEntry> TrayWindow::entries() const {
  std::vector<TrayEntry> out;
  out.reserve(items_.size());
  for (const auto& item : items_) out.push_back(item->entry);
  return out;
}

void TrayWindow::choose(std::size_t index) {
  if (index >= items_.size()) return;
  const Item& item = *items_[index];
  // A greyed entry does nothing, even when a host sends its click.
  if (item.entry.enabled) run(item.action);
}

// Only what changed goes to the host: each change is a layout update there.
void TrayWindow::show_entry(std::size_t index, QString text, bool enabled, const char* shape) {
  Item& item = *items_[index];
  if (item.entry.text == text && item.entry.enabled == enabled && item.shape == shape) return;
  item.entry.text = std::move(text);
  item.entry.enabled = enabled;
  if (item.shape != shape) item.entry.icon = shape ? line_icon(shape) : QIcon();
  item.shape = shape;
  if (!item.platform) return;
  item.platform->setText(item.entry.text);
  item.platform->setEnabled(enabled);
  item.platform->setIcon(item.entry.icon);
  menu_->syncMenuItem(item.platform.get());
}

void TrayWindow::retranslate() {
  const QString tip = tooltip_text(state_);
  if (tip != tool_tip_) {
    tool_tip_ = tip;
    if (platform_icon_) platform_icon_->updateToolTip(tool_tip_);
  }
  show_entry(kNowPlaying, now_playing_text(state_), false);
  show_entry(kStatus, status_text(state_), false);
  show_entry(kShowMain, tr_text("Mostrar Melvo"), true, kMonitor);
  show_entry(kShowMini, tr_text("Mostrar minirreproductor"), true, kSidePanel);
  show_entry(kPrevious, tr_text("Anterior"), state_.can_go_previous, kSkipBack);
  show_entry(kPlayPause, tr_text(state_.playing ? "Pausar" : "Reproducir"), state_.has_track,
             state_.playing ? kPause : kPlay);
  show_entry(kNext, tr_text("Siguiente"), state_.can_go_next, kSkipForward);
  show_entry(kFocus, tr_text("Modo concentración"), state_.has_track, kFrameCorners);
  show_entry(kStartupSound,
             tr_text(state_.startup_sound_on ? "Desactivar sonido al iniciar" : "Activar sonido al iniciar"), true,
             state_.startup_sound_on ? kSpeakerWaves : kSpeakerCross);
  show_entry(kQuit, tr_text("Salir de Melvo"), true, kPower);
}

void TrayWindow::activated() {
  // A second click while the first one waits is a double click: the main
  // window instead of the mini player.
  if (click_timer_->isActive()) {
    choose_main();
    return;
  }
  click_timer_->start();
}

void TrayWindow::choose_main() {
  click_timer_->stop();
  run(actions_.show_main);
}

}  // namespace melvo::platform::tray
