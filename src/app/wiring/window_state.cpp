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
    const auto screen =
        std::find_if(screens.begin(), screens.end(), [&](QScreen* s) { return s->geometry().contains(point); });
    if (screen != screens.end()) {
      // The whole frame within that monitor's work area, as far as its size allows.
      const QRect area = (*screen)->availableGeometry();
      const QSize outer = w->frameGeometry().size();
      w->setFramePosition(
          QPoint(std::clamp(point.x(), area.x(), area.x() + std::max(area.width() - outer.width(), 0)),
                 std::clamp(point.y(), area.y(), area.y() + std::max(area.height() - outer.height(), 0))));
    }
  }
  if (geometry.maximized) maximize(w);
}

// The room the window's screen gives its content: the work area less the
// window manager's frame, if any. Empty while the window has no screen.
QSize room_for(QQuickWindow* w) {
  QScreen* screen = w != nullptr ? w->screen() : nullptr;
  if (screen == nullptr) return {};
  const QSize edges = w->frameGeometry().size() - w->size();
  return (screen->availableGeometry().size() - edges.expandedTo(QSize(0, 0))).expandedTo(QSize(0, 0));
}

// Keeps the window's least size as it is while interface sizes are tried
// (see the window's held_least_size), then lets it follow the size in
// effect again, which may grow the window to its new least size.
class LeastSizeHold {
 public:
  explicit LeastSizeHold(app::MainWindow& main) : main_(main) {
    if (QQuickWindow* w = main.window())
      main.set(mw::held_least_size, QSizeF(w->minimumSize().expandedTo(QSize(1, 1))));
  }
  ~LeastSizeHold() { main_.set(mw::held_least_size, QSizeF()); }
  LeastSizeHold(const LeastSizeHold&) = delete;
  LeastSizeHold& operator=(const LeastSizeHold&) = delete;

 private:
  app::MainWindow& main_;
};

// fit_interface_size without its hold, for callers that hold already.
int fit_held(app::MainWindow& main, int chosen) {
  chosen = std::clamp(chosen, 80, 150);
  const QSize room = room_for(main.window());
  if (room.isEmpty()) return chosen;
  main.set(mw::work_area_width, room.width());
  main.set(mw::work_area_height, room.height());
  int in_effect = main.get(mw::interface_size_in_effect);
  const auto least_at = [&](int size) {
    if (size != in_effect) {
      main.set(mw::theme::screen_limit_percent, size);
      in_effect = size;
    }
    return QSize(int(std::ceil(main.get(mw::content_least_width))), int(std::ceil(main.get(mw::content_least_height))));
  };
  const int size = fitting_interface_size(chosen, room, least_at);
  // 150 where nothing limits the chosen size, so the page names no limit.
  main.set(mw::theme::screen_limit_percent, size < chosen ? size : 150);
  return size;
}

bool has_state(QQuickWindow* w, Qt::WindowStates states) { return w != nullptr && (w->windowStates() & states); }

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
  {
    // The size the screen holds first.
    LeastSizeHold hold(main);
    fit_held(main, prefs.interface_size);
  }
  // Then the window within its work area, never below its least size
  // there: it is not made yet, and the toolkit grows a window to its least
  // size only once made, after it was placed for the smaller size.
  QSize size(int(std::min<std::uint32_t>(width, kMaxSavedSide)), int(std::min<std::uint32_t>(height, kMaxSavedSide)));
  QQuickWindow* w = main.window();
  if (w != nullptr) {
    size = size.expandedTo(w->minimumSize());
    if (const QSize room = room_for(w); !room.isEmpty()) size = size.boundedTo(room);
  }
  // Written like a QML assignment, so the window's default size binding
  // does not take over again when the interface size changes.
  main.set(mw::width, size.width());
  main.set(mw::height, size.height());
  // It opens centred in its screen's work area for that size, whatever
  // window managers do with a window of no place (a panel leads some to
  // its corner); the delayed placement below may move it to its saved
  // place.
  if (w != nullptr && w->screen() != nullptr && positions_supported()) {
    const QRect area = w->screen()->availableGeometry();
    w->setFramePosition(QPoint(area.x() + std::max(area.width() - size.width(), 0) / 2,
                               area.y() + std::max(area.height() - size.height(), 0) / 2));
  }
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

int fitting_interface_size(int chosen, QSize room, const std::function<QSize(int)>& least_at) {
  chosen = std::clamp(chosen, 80, 150);
  const auto fits = [&](QSize least) { return least.width() <= room.width() && least.height() <= room.height(); };
  const QSize least = least_at(chosen);
  if (chosen == 80 || fits(least)) return chosen;
  // Least sizes grow about in proportion to the interface size: the first
  // guess is that share, then steps of 1 find the largest that fits.
  const double share =
      std::min(double(room.width()) / std::max(least.width(), 1), double(room.height()) / std::max(least.height(), 1));
  int size = std::clamp(int(std::floor(chosen * share)), 80, chosen - 1);
  if (fits(least_at(size))) {
    while (size + 1 < chosen && fits(least_at(size + 1))) ++size;
    // The trials end at the size in effect.
    least_at(size);
    return size;
  }
  while (size > 80) {
    --size;
    if (fits(least_at(size))) break;
  }
  return size;
}

int fit_interface_size(app::MainWindow& main, int chosen) {
  LeastSizeHold hold(main);
  return fit_held(main, chosen);
}

void LiveWindowSize::change_interface_size(app::MainWindow& main, const std::function<int()>& apply) {
  QQuickWindow* w = main.window();
  const int before = main.get(mw::interface_size_in_effect);
  const QRect frame = w != nullptr ? w->frameGeometry() : QRect();
  int after = before;
  {
    LeastSizeHold hold(main);
    after = fit_held(main, apply());
  }
  if (w == nullptr || !w->isVisible()) return;
  if (after > before) grow(main, before, frame);
  if (after < before) go_back(main, after);
}

void LiveWindowSize::screen_changed(app::MainWindow& main, int chosen) {
  QQuickWindow* w = main.window();
  if (w == nullptr) return;
  fit_interface_size(main, chosen);
  // Sizes to return to belong to the screen they were taken on.
  growths_.clear();
  if (!w->isVisible() || has_state(w, Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  const QSize room = room_for(w);
  if (room.isEmpty() || (w->width() <= room.width() && w->height() <= room.height())) return;
  main.set(mw::width, std::min(w->width(), room.width()));
  main.set(mw::height, std::min(w->height(), room.height()));
}

void LiveWindowSize::grow(app::MainWindow& main, int from, QRect frame_before) {
  QQuickWindow* w = main.window();
  if (has_state(w, Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  QScreen* screen = w->screen();
  if (screen == nullptr) return;
  const double scale = main.get(mw::interface_size_in_effect) / 100.0;
  const settings::Preferences defaults = settings::default_preferences();
  const QSize preferred(int(std::lround(defaults.window_width * scale)),
                        int(std::lround(defaults.window_height * scale)));
  const QRect work_area = screen->availableGeometry();
  QRect frame = w->frameGeometry();
  // Where positions are unknown the window is taken to lie where it can.
  if (!positions_supported()) frame.moveTopLeft(work_area.topLeft());
  const std::optional<QRect> grown = grown_frame(frame, preferred, work_area);
  if (!grown) return;
  Growth growth{from, frame_before, {}, false};
  if (grown->size() == work_area.size()) {
    maximize(w);
    growth.maximized = true;
  } else {
    const QSize edges = frame.size() - w->size();
    growth.after = grown->size() - edges;
    // Written like a QML assignment, as at start-up.
    main.set(mw::width, growth.after.width());
    main.set(mw::height, growth.after.height());
    if (positions_supported()) w->setFramePosition(grown->topLeft());
  }
  growths_.push_back(growth);
}

void LiveWindowSize::go_back(app::MainWindow& main, int to) {
  QQuickWindow* w = main.window();
  if (growths_.empty() || growths_.back().percent < to) return;
  // A window the user has resized, maximised or restored since keeps the
  // size it was given.
  const Growth& last = growths_.back();
  const bool maximized = has_state(w, Qt::WindowMaximized);
  if (last.maximized != maximized || (!maximized && w->size() != last.after)) {
    growths_.clear();
    return;
  }
  QRect before;
  while (!growths_.empty() && growths_.back().percent >= to) {
    before = growths_.back().before;
    growths_.pop_back();
  }
  if (maximized) w->setWindowStates(w->windowStates() & ~Qt::WindowMaximized);
  const QSize edges = w->frameGeometry().size() - w->size();
  main.set(mw::width, before.width() - edges.width());
  main.set(mw::height, before.height() - edges.height());
  if (positions_supported()) w->setFramePosition(before.topLeft());
}

}  // namespace melvo::wiring
