#include "app/windows/secondary_windows.h"

#include <functional>
#include <optional>
#include <set>

#include <QGuiApplication>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QQuickWindow>
#include <QRect>
#include <QTimer>

#include "app/event_log.h"
#include "app/main_window/main_window.h"
#include "app/main_window/window_link.h"
#include "app/settings/preferences.h"
#include "app/windows/compact_window.h"
#include "app/windows/focus_window.h"
#include "app/windows/notice_window.h"
#include "platform/linux/floating/connection.h"
#include "platform/linux/floating/surface.h"
#include "platform/linux/floating/windows.h"
#include "platform/linux/window/activation.h"

namespace melvo::app {
namespace {

constexpr int kSyncIntervalMs = 500;

// Hears every change signal of the main window's own members: whatever a
// secondary window copies (the player, the look, the settings) is shown
// there too, so a quiet main window means nothing to copy.
class SyncTrigger : public QObject {
  Q_OBJECT

 public:
  SyncTrigger(QQuickWindow& main, std::function<void()> changed) : changed_(std::move(changed)) {
    const QMetaObject* meta = main.metaObject();
    const QMetaMethod slot = staticMetaObject.method(staticMetaObject.indexOfSlot("main_changed()"));
    std::set<int> heard;
    for (int p = QQuickWindow::staticMetaObject.propertyCount(); p < meta->propertyCount(); ++p) {
      const QMetaMethod notify = meta->property(p).notifySignal();
      if (notify.isValid() && heard.insert(notify.methodIndex()).second) QObject::connect(&main, notify, this, slot);
    }
  }

 private slots:
  void main_changed() { changed_(); }

 private:
  std::function<void()> changed_;
};

}  // namespace

SecondaryWindows::SecondaryWindows() = default;
SecondaryWindows::~SecondaryWindows() = default;

void SecondaryWindows::close_compact() {
  if (compact) compact->close();
}

void SecondaryWindows::show_focus(const MainWindow& main) {
  if (focus) {
    focus->show(main, player ? player() : ShownPlayer{}, settings ? settings() : ActiveSettings{},
                appearance ? appearance() : Appearance{});
  }
}

std::shared_ptr<SecondaryWindows> make_secondary_windows(int interface_size) {
  auto windows = std::make_shared<SecondaryWindows>();

  // The compact player and the focus-mode window are made when they are
  // first shown: most runs never show them, and each engine holds several
  // MiB. Off Wayland both are drawn as floating cards (transparent window,
  // inset rounded card).
  windows->compact = CompactWindow::deferred();
  windows->compact->set_interface_size(interface_size);
  windows->focus = FocusWindow::deferred();
  windows->focus->set_interface_size(interface_size);
  windows->focus->when_made([focus = windows->focus.get()](QQuickWindow& window) {
    write_listed(&window, focus->engine(), fw::floating_surface,
                 !QGuiApplication::platformName().startsWith(QLatin1String("wayland")));
    floating::reset_event_hook(&window);
  });
  // The notice too, unless it floats on a layer surface: whether it got
  // one decides, when the handlers are registered, between it and the
  // desktop's notices, so there it is made now.
  if (floating::platform() == nullptr) {
    windows->notice = NoticeWindow::deferred();
  } else if (auto notice = NoticeWindow::create()) {
    windows->notice = std::move(notice.value());
  }

  return windows;
}

bool sync_secondary_windows(SecondaryWindows& windows, MainWindow* main) {
  if (main == nullptr || main->window() == nullptr) return false;
  const bool compact_shown = windows.compact && windows.compact->shown();
  const bool focus_shown = windows.focus && windows.focus->shown();
  if (!compact_shown && !focus_shown) return false;
  const ShownPlayer player = windows.player ? windows.player() : ShownPlayer{};
  const ActiveSettings settings = windows.settings ? windows.settings() : ActiveSettings{};
  const Appearance appearance = windows.appearance ? windows.appearance() : Appearance{};
  if (windows.compact) windows.compact->sync_from(*main, player, settings, appearance);
  if (windows.focus) windows.focus->sync_from(*main, player, settings, appearance);
  return true;
}

void wire_secondary_windows(SecondaryWindows& windows, const SecondaryWindowsPorts& ports) {
  MainWindow* main = ports.main_window();
  if (main == nullptr) return;
  windows.player = ports.player;
  windows.settings = ports.settings;
  windows.appearance = ports.appearance;
  if (windows.compact) {
    wire_compact_window(*windows.compact, *main, ports.player, ports.settings, ports.appearance, ports.prefs);
  }

  if (windows.focus) wire_focus_window(*windows.focus, *main, ports.settings);

  // The notice stands beside the shown compact player. The player goes
  // after the notice at shutdown, so the notice may ask it.
  if (windows.notice && windows.compact) {
    CompactWindow* compact = windows.compact.get();
    windows.notice->keep_clear_of([compact]() -> std::optional<QRect> {
      QQuickWindow* window = compact->window();
      if (window == nullptr || !compact->shown()) return std::nullopt;
      if (const floating::FloatingSurface* surface = floating::surface_for_window(window))
        return floating::layout_rect(*surface, 0);
      return window->frameGeometry();
    });
  }

  // The sync copies into a shown window at most every 500 ms, a tick after
  // the window was shown and after each change of the main window while
  // it is; a hidden or unchanging one costs no tick. The timer and the
  // trigger go with the windows, so they may hold them by reference.
  windows.sync_timer = std::make_unique<QTimer>();
  QTimer* timer = windows.sync_timer.get();
  timer->setInterval(kSyncIntervalMs);
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout,
                   [&windows, main_window = ports.main_window] { sync_secondary_windows(windows, main_window()); });
  const auto start_when_shown = [timer](QQuickWindow& made) {
    QObject::connect(&made, &QWindow::visibleChanged, timer, [timer](bool visible) {
      if (visible && !timer->isActive()) timer->start();
    });
  };
  if (windows.compact) windows.compact->when_made(start_when_shown);
  if (windows.focus) windows.focus->when_made(start_when_shown);
  if (QQuickWindow* main_quick = main->window()) {
    // On a layer surface the compact player shows without its window
    // becoming visible: every show of it is asked for through this signal.
    const QMetaMethod show = find_method(main_quick, mw::show_compact_player.name, true);
    const int start = timer->metaObject()->indexOfSlot("start()");
    if (show.isValid() && start >= 0) QObject::connect(main_quick, show, timer, timer->metaObject()->method(start));
    windows.sync_trigger = std::make_unique<SyncTrigger>(*main_quick, [&windows, timer] {
      if (timer->isActive()) return;
      if ((windows.compact && windows.compact->shown()) || (windows.focus && windows.focus->shown())) timer->start();
    });
  }
}

void present_main_after_click(QQuickWindow* main, QWindow* clicked) {
  if (main == nullptr) return;
  present_window(main);
  floating::FloatingSurface* surface = floating::surface_for_window(clicked);
  const std::shared_ptr<floating::FloatingConnection> connection = floating::connection();
  if (surface == nullptr || !connection) return;
  const floating::FloatingState& state = connection->state();
  // Compositors take the requesting surface only when it has the keyboard,
  // which the notice never gets: it is named only then.
  wl_surface* own = surface->wayland_surface();
  std::string token = window::request_xdg_activation_token(
      connection->display(), state.pointer_seat, state.button_serial, state.keyboard_focus == own ? own : nullptr);
  if (!token.empty()) window::activate_wayland(*main, std::move(token));
}

}  // namespace melvo::app

#include "secondary_windows.moc"
