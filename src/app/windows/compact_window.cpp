#include "app/windows/compact_window.h"
#include "app/windows/secondary_windows.h"

#include <algorithm>
#include <cmath>

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "app/event_log.h"
#include "app/main_window/main_window.h"
#include "app/settings/preferences.h"
#include "platform/linux/floating/connection.h"
#include "platform/linux/floating/surface.h"
#include "platform/linux/floating/windows.h"
#include "platform/linux/hotkeys/hotkeys.h"
#include "platform/linux/window/ewmh.h"

namespace melvo::app {
namespace {

// Moves that the window system or the placement make while the player is
// being put on screen are not the user's: only moves after this settle
// time are saved.
constexpr int kSettleMs = 500;
// Moves are saved once the window has stood still this long.
constexpr int kSaveDelayMs = 450;

// The default place's distance from the monitor's right and bottom edges,
// in the desktop's logical pixels (clear of a bottom panel).
constexpr int kCornerRightMargin = 14;
constexpr int kCornerBottomMargin = 64;

// What the move handlers share for the whole run.
struct MoveTracking {
  bool track = false;
  QTimer settle;
  QTimer save;
};

}  // namespace

CompactWindow::CompactWindow() : OwnEngineWindow(&make_instance, "compact player window") {}

Result<WindowInstance> CompactWindow::make_instance() {
  auto instance = create_window(QStringLiteral("mini_player/CompactPlayerWindow.qml"));
  if (!instance) return instance;
  // Where the compositor offers the layer shell the player floats: a layer
  // surface of our own draws the window's content and the window itself is
  // never shown.
  floating::FloatingSurface* surface = nullptr;
  {
    floating::PendingKindScope kind(floating::FloatingKind::compact);
    surface = floating::adopt_window(instance->window.get());
  }
  // An ordinary window exists natively from the start, so the window system
  // knows it before it is first shown.
  if (surface == nullptr) instance->window->create();
  return instance;
}

std::unique_ptr<CompactWindow> CompactWindow::deferred() {
  auto compact = std::unique_ptr<CompactWindow>(new CompactWindow());
  compact->when_made([c = compact.get()](QQuickWindow& window) {
    c->write(cw::floating_surface, floating::surface_for_window(&window) != nullptr || !hotkeys::is_wayland_session());
  });
  return compact;
}

Result<std::unique_ptr<CompactWindow>> CompactWindow::create() { return made_now(deferred()); }

bool CompactWindow::shown() const { return floating::window_visible(window()); }

void CompactWindow::sync_from(const MainWindow& main, const ShownPlayer& player, const ActiveSettings& settings,
                              const Appearance& appearance) {
  if (window() == nullptr || main.window() == nullptr) return;
  // An ordinary window on Wayland belongs to the main window's toplevel,
  // from its first show on.
  if (floating::surface_for_window(window()) == nullptr) set_wayland_parent(window(), main.window());
#define MELVO_COMPACT_COPY(name, main_name) write(cw::name, QVariant::fromValue(player.main_name));
  MELVO_COMPACT_WINDOW_FORWARDED(MELVO_COMPACT_COPY)
#undef MELVO_COMPACT_COPY
  const QString& mode = settings.theme_mode;
  write(cw::midnight_variant, mode == QLatin1String("midnight") || mode == QLatin1String("transparent"));
  write(cw::custom_palette, appearance.custom_palette);
  write(cw::palette_color_3, appearance.player_color);
  write(cw::palette_color_5, appearance.controls_color);
  copy_look(main, settings, appearance);
  // A seek drag in progress owns the position.
  if (!seeking()) write(cw::position_seconds, player.position_seconds);
}

void CompactWindow::mirror(const NowPlaying& state) {
  if (window() == nullptr) return;
  if (state.title) write(cw::track_title, *state.title);
  if (state.playing) write(cw::is_playing, *state.playing);
  write(cw::track_artist, state.artist);
  write(cw::has_track, state.has_track);
  write(cw::can_go_previous, state.can_go_previous);
  write(cw::can_go_next, state.can_go_next);
}

void CompactWindow::set_volume(double volume) { write(cw::volume, volume); }

void CompactWindow::set_active(bool active) { write(cw::active_value, active); }

void CompactWindow::set_device_scale(double scale) { write(cw::device_scale, scale); }

void CompactWindow::follow_clock(double seconds) {
  if (shown()) write(cw::main_clock, seconds);
}

bool CompactWindow::active() const { return read(cw::active_value).toBool(); }

bool CompactWindow::seeking() const { return read(cw::seeking).toBool(); }

void CompactWindow::close() {
  if (window() == nullptr) return;
  set_active(false);
  floating::set_window_visible(window(), false);
}

std::optional<QPoint> compact_place(std::optional<QPoint> saved, QSize window, const std::vector<QRect>& monitors,
                                    std::optional<QRect> current) {
  if (saved) {
    for (const QRect& m : monitors) {
      if (!m.contains(*saved)) continue;
      return QPoint(std::clamp(saved->x(), m.x(), m.x() + std::max(m.width() - window.width(), 0)),
                    std::clamp(saved->y(), m.y(), m.y() + std::max(m.height() - window.height(), 0)));
    }
  }
  if (!current) return std::nullopt;
  return QPoint(std::max(current->x(), current->x() + current->width() - kCornerRightMargin - window.width()),
                std::max(current->y(), current->y() + current->height() - kCornerBottomMargin - window.height()));
}

void show_compact_window(CompactWindow& compact, MainWindow& main, const ShownPlayer& player,
                         const ActiveSettings& settings, const Appearance& appearance,
                         const settings::Preferences& prefs) {
  if (!compact.make()) return;
  QQuickWindow* window = compact.window();
  compact.sync_from(main, player, settings, appearance);
  if (floating::FloatingSurface* surface = floating::surface_for_window(window)) {
    // A layer surface: on the output and margins the user last dragged it
    // to, else at its last place as an ordinary window, else in the corner.
    if (compact.shown()) return;
    std::optional<floating::FloatingPlacement> placement;
    if (prefs.mini_layer_position) {
      placement = floating::FloatingPlacement{prefs.mini_layer_position->name, prefs.mini_layer_position->x,
                                              prefs.mini_layer_position->y};
    }
    surface->restore_placement(placement);
    surface->set_visible(true);
    compact.set_device_scale(surface->output().scale);
    compact.set_active(true);
    std::optional<QPoint> fallback;
    if (prefs.mini_position) fallback = QPoint(prefs.mini_position->x, prefs.mini_position->y);
    surface->place_on_show(fallback);
    return;
  }
  if (!compact.shown()) {
    // Placed first, so the window opens there, and again once the window
    // manager has put it where it likes.
    std::optional<QPoint> saved;
    if (prefs.mini_position) saved = QPoint(prefs.mini_position->x, prefs.mini_position->y);
    std::vector<QRect> monitors;
    for (const QScreen* screen : QGuiApplication::screens()) monitors.push_back(screen->geometry());
    std::optional<QRect> current;
    if (const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen()) {
      current = screen->geometry();
    }
    const std::optional<QPoint> place = compact_place(saved, window->frameGeometry().size(), monitors, current);
    if (place) window->setFramePosition(*place);
    surfaces::mark_unmapped_window(*window, true);
    window->show();
    compact.set_device_scale(window->devicePixelRatio());
    compact.set_active(true);
    if (place) window->setFramePosition(*place);
  } else {
    window->show();
  }
  window->raise();
  // Raising stays within the window manager's layer: a main window that
  // fills the screen and has the focus sits in a layer above every kept-
  // above window. Taking the focus moves it out of there, so the player
  // comes above it each time it is asked for.
  window->requestActivate();
  surfaces::spawn_skip_taskbar(*window);
  surfaces::spawn_keep_above(*window);
}

void wire_compact_window(CompactWindow& compact, MainWindow& main, std::function<ShownPlayer()> player,
                         std::function<ActiveSettings()> settings, std::function<Appearance()> appearance,
                         std::shared_ptr<settings::Preferences> prefs) {
  if (main.window() == nullptr) return;
  // The compact window outlives every handler here (both live until
  // shutdown); the main window may go first, so it is checked.
  const QPointer<QQuickWindow> main_alive(main.window());
  MainWindow* main_ptr = &main;
  CompactWindow* compact_ptr = &compact;

  // The main window's volume reaches a shown player at once.
  main.on(mw::sync_compact_volume, [compact_ptr](double volume) {
    if (compact_ptr->shown()) compact_ptr->set_volume(volume);
  });

  auto moves = std::make_shared<MoveTracking>();
  moves->settle.setSingleShot(true);
  moves->settle.setInterval(kSettleMs);
  QObject::connect(&moves->settle, &QTimer::timeout, [tracking = moves.get()] { tracking->track = true; });
  moves->save.setSingleShot(true);
  moves->save.setInterval(kSaveDelayMs);
  QObject::connect(&moves->save, &QTimer::timeout, [prefs] {
    if (!settings::save_preferences(*prefs)) (void)log_error_code(ErrorCode::preferences_save_failed);
  });

  main.on(mw::show_compact_player, [compact_ptr, main_ptr, main_alive, player = std::move(player),
                                    settings = std::move(settings), appearance = std::move(appearance), prefs, moves] {
    if (!main_alive) return;
    const bool was_shown = compact_ptr->shown();
    if (!was_shown) moves->track = false;
    show_compact_window(*compact_ptr, *main_ptr, player ? player() : ShownPlayer{},
                        settings ? settings() : ActiveSettings{}, appearance ? appearance() : Appearance{}, *prefs);
    if (!was_shown) moves->settle.start();
  });

  // The window's own controls, once it is made (on its first show).
  compact.when_made([main_ptr, main_alive, compact_ptr, prefs, moves](QQuickWindow& made) {
    QQuickWindow* window = &made;
    forward_transport_to_main(window, *main_ptr);
    forward_to_main(window, cw::volume_committed, *main_ptr, mw::save_volume);
    forward_to_main(window, cw::mute_clicked, *main_ptr, mw::toggle_mute);
    forward_to_main(window, cw::volume_changed, *main_ptr, mw::set_volume);
    on_signal(window, cw::close_clicked, [compact_ptr] { compact_ptr->close(); });
    on_signal(window, cw::open_main_window, [main_alive, window] { present_main_after_click(main_alive, window); });

    // A layer surface reports only the user's drags: each is its saved
    // place on its output.
    if (floating::FloatingSurface* surface = floating::surface_for_window(window)) {
      surface->set_moved_hook([surface, prefs, moves](std::int32_t x, std::int32_t y) {
        prefs->mini_layer_position = settings::LayerPosition{surface->output().name, x, y};
        moves->save.start();
      });
    }

    // A move of the shown player after it settled becomes its saved place.
    const auto moved = [window, prefs, moves] {
      if (!moves->track || !window->isVisible()) return;
      const QPoint place = window->position();
      if (place.isNull()) return;
      prefs->mini_position = settings::Position{place.x(), place.y()};
      moves->save.start();
    };
    QObject::connect(window, &QWindow::xChanged, window, moved);
    QObject::connect(window, &QWindow::yChanged, window, moved);
    // The timers live with the window.
    QObject::connect(window, &QObject::destroyed, [moves] { moves->save.stop(); });
  });
}

}  // namespace melvo::app
