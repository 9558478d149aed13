#include "platform/linux/tray/tray.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QSystemTrayIcon>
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

}  // namespace

bool host_registered(int timeout_ms) {
  // A connection of our own, so a slow or broken bus is asked once and
  // then forgotten.
  const QString name = QStringLiteral("melvo-tray-probe-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  QDBusConnection bus = address.isEmpty() ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, name)
                                          : QDBusConnection::connectToBus(QString::fromUtf8(address), name);
  bool registered = false;
  if (bus.isConnected()) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.kde.StatusNotifierWatcher") << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusMessage reply = bus.call(get, QDBus::Block, timeout_ms);
    if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1) {
      const QVariant value = reply.arguments().front().value<QDBusVariant>().variant();
      registered = value.typeId() == QMetaType::Bool && value.toBool();
    }
  }
  QDBusConnection::disconnectFromBus(name);
  return registered;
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

TrayWindow::TrayWindow(TrayActions actions)
    : actions_(std::move(actions)), menu_(std::make_unique<QMenu>()), icon_(std::make_unique<QSystemTrayIcon>()) {
  now_playing_ = menu_->addAction(QString());
  now_playing_->setEnabled(false);
  status_ = menu_->addAction(QString());
  status_->setEnabled(false);
  menu_->addSeparator();
  show_main_ = menu_->addAction(line_icon(kMonitor), QString(), [this] { choose_main(); });
  show_mini_ = menu_->addAction(line_icon(kSidePanel), QString(), [this] { run(actions_.show_mini_player); });
  menu_->addSeparator();
  previous_ = menu_->addAction(line_icon(kSkipBack), QString(), [this] { run(actions_.previous); });
  play_pause_ = menu_->addAction(QString(), [this] { run(actions_.play_pause); });
  next_ = menu_->addAction(line_icon(kSkipForward), QString(), [this] { run(actions_.next); });
  focus_ = menu_->addAction(line_icon(kFrameCorners), QString(), [this] { run(actions_.toggle_focus_mode); });
  startup_sound_ = menu_->addAction(QString(), [this] { run(actions_.toggle_startup_sound); });
  menu_->addSeparator();
  quit_ = menu_->addAction(line_icon(kPower), QString(), [this] { run(actions_.quit); });

  click_timer_ = new QTimer(this);
  click_timer_->setSingleShot(true);
  click_timer_->setInterval(kDoubleClickMs);
  connect(click_timer_, &QTimer::timeout, this, [this] { run(actions_.show_mini_player); });

  // The program's own icon, the one its windows carry; a line drawing only
  // when the program has set none.
  const QIcon app_icon = QGuiApplication::windowIcon();
  icon_->setIcon(app_icon.isNull() ? line_icon(kPlay, 256) : app_icon);
  icon_->setContextMenu(menu_.get());
  connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger) activated();
  });
  set_state(state_);
  icon_->show();
}

TrayWindow::~TrayWindow() = default;

void TrayWindow::set_visible(bool visible) { icon_->setVisible(visible); }

void TrayWindow::set_state(const TrayState& state) {
  state_ = state;
  retranslate();
}

void TrayWindow::retranslate() {
  icon_->setToolTip(tooltip_text(state_));
  now_playing_->setText(now_playing_text(state_));
  status_->setText(status_text(state_));
  show_main_->setText(tr_text("Mostrar Melvo"));
  show_mini_->setText(tr_text("Mostrar minirreproductor"));
  previous_->setText(tr_text("Anterior"));
  previous_->setEnabled(state_.can_go_previous);
  play_pause_->setText(tr_text(state_.playing ? "Pausar" : "Reproducir"));
  play_pause_->setIcon(line_icon(state_.playing ? kPause : kPlay));
  play_pause_->setEnabled(state_.has_track);
  next_->setText(tr_text("Siguiente"));
  next_->setEnabled(state_.can_go_next);
  focus_->setText(tr_text("Modo concentración"));
  focus_->setEnabled(state_.has_track);
  startup_sound_->setText(
      tr_text(state_.startup_sound_on ? "Desactivar sonido al iniciar" : "Activar sonido al iniciar"));
  startup_sound_->setIcon(line_icon(state_.startup_sound_on ? kSpeakerWaves : kSpeakerCross));
  quit_->setText(tr_text("Salir de Melvo"));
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
