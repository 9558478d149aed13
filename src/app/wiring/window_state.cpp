#include "app/wiring/window_state.h"

#include <algorithm>
#include <cmath>

#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

#include "app/event_log.h"
#include "app/main_window/main_window.h"

namespace melvo::wiring {
namespace {

// Compositors on Wayland neither report nor accept window positions.
bool positions_supported() { return !QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

bool is_maximized(app::MainWindow& main) {
  QQuickWindow* w = main.window();
  return (w != nullptr && (w->windowStates() & Qt::WindowMaximized)) || main.get(mw::window_maximized);
}

std::uint32_t clamp_side(double logical, std::uint32_t low) {
  const double rounded = std::round(logical);  // halves away from zero
  if (!std::isfinite(rounded)) return low;
  return static_cast<std::uint32_t>(std::clamp(rounded, double(low), double(kMaxSavedSide)));
}

void maximize(QQuickWindow* w) {
  if (w == nullptr || (w->windowStates() & Qt::WindowMaximized)) return;
  // A hidden window keeps the state and opens maximised; the window's own
  // `window_maximized` follows the visibility change.
  w->setWindowStates(Qt::WindowMaximized);
}

// Moves the window to the middle of the primary monitor when it opened on
// another one. False when nothing was done (same monitor, no positions).
bool place_on_primary_monitor(QQuickWindow* w, bool maximized) {
  if (!positions_supported()) return false;
  QScreen* primary = QGuiApplication::primaryScreen();
  QScreen* current = w->screen();
  if (primary == nullptr || current == nullptr || primary == current) return false;
  const QRect monitor = primary->geometry();
  QSize outer = w->frameGeometry().size();
  if (outer.width() > monitor.width() || outer.height() > monitor.height()) {
    const QSize frame = outer - w->size();
    outer = outer.boundedTo(monitor.size());
    w->resize(outer - frame);
  }
  const int x = monitor.x() + std::max(monitor.width() - outer.width(), 0) / 2;
  const int y = monitor.y() + std::max(monitor.height() - outer.height(), 0) / 2;
  w->setFramePosition(QPoint(x, y));
  if (maximized) {
    QTimer::singleShot(kPrimaryMaximizeDelayMs, w, [w] {
      if (w->isVisible()) maximize(w);
    });
  }
  return true;
}

void place_window(app::MainWindow& main, const DeferredGeometry& geometry, bool prefer_primary_monitor) {
  QQuickWindow* w = main.window();
  if (w == nullptr) return;
  if (prefer_primary_monitor) {
    if (place_on_primary_monitor(w, geometry.maximized)) return;
  } else if (geometry.has_position && positions_supported()) {
    const QPoint point(geometry.x, geometry.y);
    const auto screens = QGuiApplication::screens();
    // A monitor that was unplugged since must not leave the window off screen.
    if (std::any_of(screens.begin(), screens.end(), [&](QScreen* s) { return s->geometry().contains(point); })) {
      w->setFramePosition(point);
    }
  }
  if (geometry.maximized) maximize(w);
}

}  // namespace

std::pair<std::uint32_t, std::uint32_t> stored_window_size(double physical_width, double physical_height,
                                                           double scale) {
  if (!(scale > 0) || !std::isfinite(scale)) scale = 1.0;
  return {clamp_side(physical_width / scale, kMinSavedWidth), clamp_side(physical_height / scale, kMinSavedHeight)};
}

DeferredGeometry restore_window_geometry(app::MainWindow& main, const settings::Preferences& prefs,
                                         std::function<bool()> prefer_primary_monitor) {
  const settings::Preferences defaults = settings::default_preferences();
  DeferredGeometry geometry;
  std::uint32_t width = defaults.window_width;
  std::uint32_t height = defaults.window_height;
  if (prefs.remember_window) {
    width = prefs.window_width;
    height = prefs.window_height;
    geometry.maximized = prefs.window_maximized;
    if (prefs.main_position) {
      geometry.has_position = true;
      geometry.x = prefs.main_position->x;
      geometry.y = prefs.main_position->y;
    }
  }
  // Written like a QML assignment, so the window's default size binding
  // does not take over again when the interface size changes.
  main.set(mw::width, int(std::min<std::uint32_t>(width, kMaxSavedSide)));
  main.set(mw::height, int(std::min<std::uint32_t>(height, kMaxSavedSide)));
  app::MainWindow* target = &main;
  main.start_timer(
      kPlacementDelayMs,
      [target, geometry, prefer = std::move(prefer_primary_monitor)] {
        place_window(*target, geometry, prefer && prefer());
      },
      false);
  return geometry;
}

void save_window_state(app::MainWindow& main, settings::Preferences& prefs) {
  QQuickWindow* w = main.window();
  if (w == nullptr || !prefs.remember_window) return;
  prefs.window_maximized = is_maximized(main);
  if (!prefs.window_maximized) {
    const double scale = w->devicePixelRatio();
    const auto [width, height] = stored_window_size(w->width() * scale, w->height() * scale, scale);
    prefs.window_width = width;
    prefs.window_height = height;
    if (positions_supported()) {
      const QPoint outer = w->frameGeometry().topLeft();
      prefs.main_position = settings::Position{outer.x(), outer.y()};
    }
  }
  if (!settings::save_preferences(prefs)) (void)app::log_error_code(app::ErrorCode::preferences_save_failed);
}

void minimize_window(app::MainWindow& main) {
  QQuickWindow* w = main.window();
  if (w == nullptr) return;
  // Also when the toolkit believes it minimised already: its state can lag
  // behind the window system's, and setting it again re-sends the request.
  // The maximised bit stays, so restoring brings the maximised window back.
  w->setWindowStates(w->windowStates() | Qt::WindowMinimized);
}

std::optional<QRect> grown_frame(QRect frame, QSize preferred, QRect work_area) {
  const QSize size = frame.size().expandedTo(preferred.boundedTo(work_area.size()));
  const int x = std::clamp(frame.x(), work_area.x(), work_area.x() + std::max(work_area.width() - size.width(), 0));
  const int y = std::clamp(frame.y(), work_area.y(), work_area.y() + std::max(work_area.height() - size.height(), 0));
  const QRect grown(QPoint(x, y), size);
  if (grown == frame) return std::nullopt;
  return grown;
}

void grow_to_interface_size(app::MainWindow& main, int percent) {
  QQuickWindow* w = main.window();
  if (w == nullptr || !w->isVisible() || (w->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen))) return;
  QScreen* screen = w->screen();
  if (screen == nullptr) return;
  const double scale = std::clamp(percent, 80, 150) / 100.0;
  const settings::Preferences defaults = settings::default_preferences();
  const QSize preferred(int(std::lround(defaults.window_width * scale)),
                        int(std::lround(defaults.window_height * scale)));
  const QRect work_area = screen->availableGeometry();
  QRect frame = w->frameGeometry();
  // Where positions are unknown the window is taken to lie where it can.
  if (!positions_supported()) frame.moveTopLeft(work_area.topLeft());
  const std::optional<QRect> grown = grown_frame(frame, preferred, work_area);
  if (!grown) return;
  if (grown->size() == work_area.size()) {
    maximize(w);
    return;
  }
  const QSize edges = frame.size() - w->size();
  // Written like a QML assignment, as at start-up.
  main.set(mw::width, grown->width() - edges.width());
  main.set(mw::height, grown->height() - edges.height());
  if (positions_supported()) w->setFramePosition(grown->topLeft());
}

}  // namespace melvo::wiring
