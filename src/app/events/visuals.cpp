#include <QColor>
#include <QImage>
#include <QQmlProperty>
#include <QQuickWindow>

#include "app/catalog/view.h"
#include "app/events/levels.h"
#include "app/events/pump_state.h"
#include "app/main_window/main_window.h"
#include "app/shell/context.h"
#include "app/shell/now_playing_state.h"
#include "app/shell/settings_state.h"
#include "app/windows/compact_window.h"
#include "app/windows/secondary_windows.h"
#include "audio/backend.h"
#include "audio/waveform.h"
#include "globals/catalog_keys.h"
#include "library/covers.h"
#include "library/paths.h"

// The now-playing cover, waveform, live levels and animation clock.
namespace melvo::events {
namespace {

constexpr int kAnimationMs = 40;

// Shows a new waveform model (none clears it) and lets the old one go.
void write_peaks(PumpState& s, app::MainWindow& w, ValueListModel* model) {
  w.set_value(mw::visualisation_state::waveform_values, model ? QVariant::fromValue<QObject*>(model) : QVariant());
  if (s.waveform_peaks && s.waveform_peaks != model) s.waveform_peaks->deleteLater();
  s.waveform_peaks = model;
}

// A window that was never put on screen, is hidden or is minimised is not shown.
bool window_shown(const app::MainWindow& w) {
  const QQuickWindow* win = w.window();
  return win != nullptr && win->handle() != nullptr && win->isVisible() && win->visibility() != QWindow::Minimized;
}

void request_waveform(Pumps& p, app::MainWindow& w, bool wanted) {
  PumpState& s = p.state;
  if (wanted) {
    if (!s.waveform_pending && s.waveform_worker && s.visual_path) {
      s.waveform_generation = s.waveform_worker->post(*s.visual_path);
      s.waveform_pending = true;
    }
    return;
  }
  if (s.waveform_pending && s.waveform_worker) {
    s.waveform_worker->clear();
    write_peaks(s, w, nullptr);
  }
  s.waveform_pending = false;
}

void request_cover(Pumps& p, app::MainWindow& w) {
  PumpState& s = p.state;
  const bool wanted = w.get(mw::cover_square_wanted);
  if (!s.cover_requested || (wanted && !s.cover_square_requested)) {
    if (p.ctx.cover_worker && s.visual_path) {
      s.cover_generation = p.ctx.cover_worker->place_request(*s.visual_path, wanted);
      s.cover_requested = true;
      s.cover_square_requested = wanted;
    }
  }
  if (!wanted && s.cover_square_requested) {
    s.cover_square_requested = false;
    app::change_now_playing(p.ctx, [](app::NowPlaying& now) {
      now.cover_backdrop = QImage();
      now.cover_backdrop_2 = QImage();
    });
  }
}

void take_waveform(Pumps& p, app::MainWindow& w) {
  PumpState& s = p.state;
  if (!s.waveform_worker) return;
  auto reading = s.waveform_worker->read();
  if (std::holds_alternative<audio::waveform::NoResult>(reading.result)) return;
  if (!s.waveform_pending || reading.generation != s.waveform_generation) return;
  // Taken: a result is shown once.
  s.waveform_worker->clear();
  QVector<QVariant> values;
  if (const auto* peaks = std::get_if<audio::waveform::Values>(&reading.result)) {
    for (float v : *peaks) values.append(QVariant(v));
  }
  write_peaks(s, w, new ValueListModel(std::move(values), w.window()));
}

void write_levels(PumpState& s, const std::array<float, kLevelBands>& levels) {
  if (!s.level_bars) return;
  for (std::size_t i = 0; i < levels.size(); ++i) s.level_bars->set_row(static_cast<int>(i), QVariant(levels[i]));
}

void run_levels(Pumps& p, app::MainWindow& w, bool playing) {
  PumpState& s = p.state;
  const bool on = playing && app::appearance(p.ctx).live_levels ? true : w.get(mw::about_levels_active);
  const bool was_on = s.levels_enabled;
  if (on != s.levels_enabled) {
    s.levels_enabled = on;
    if (p.ctx.engine && p.ctx.engine->levels) p.ctx.engine->levels->enabled.store(on);
  }
  if (!on) {
    if (was_on) write_levels(s, {});
    return;
  }
  if (!p.ctx.engine || !p.ctx.engine->levels) return;
  // Only blocks of the track opened last are shown.
  if (auto block = audio::levels::take_block(*p.ctx.engine->levels)) {
    write_levels(s, level_bands(block->values, block->rate));
  }
}

// Writes the seconds since `origin` and gives them.
double write_clock(app::MainWindow& w, Clock::time_point origin) {
  const auto since = Clock::now() - origin;
  const double seconds = since.count() < 0 ? 0.0 : std::chrono::duration<double>(since).count();
  w.set(mw::clock_seconds, static_cast<float>(seconds));
  return seconds;
}

// The clock drives only the title's scrolling: it ticks while the title
// scrolls. While a title that fits plays, nothing it would move is seen, so
// each pump pass sets it instead, and a title that starts scrolling (a new
// track's, written later in the same pass) starts from a clock that is
// current.
void run_animation(Pumps& p, app::MainWindow& w, bool playing) {
  PumpState& s = p.state;
  const bool scrolling = playing && w.get(mw::title_scrolling);
  if (!scrolling && s.animation_timer) {
    s.animation_timer->stop();
    delete s.animation_timer.data();
  }
  if (!playing) return;
  (void)write_clock(w, s.installed_at);
  if (!scrolling || s.animation_timer) return;
  const auto origin = s.installed_at;
  app::MainWindow* window = &w;
  Pumps* pumps = &p;
  s.animation_timer = w.start_timer(kAnimationMs, [pumps, window, origin] {
    if (pumps->window() != window) return;
    const double seconds = write_clock(*window, origin);
    // The compact player's long title steps on the same ticks, so the two
    // titles cost one wake-up and the compositor composes both at once.
    if (pumps->ctx.secondary_windows && pumps->ctx.secondary_windows->compact) {
      pumps->ctx.secondary_windows->compact->follow_clock(seconds);
    }
  });
}

}  // namespace

void run_visuals(Pumps& p) {
  app::MainWindow* w = p.window();
  if (w == nullptr) return;
  const bool shown = window_shown(*w);
  app::NowPlayingState* now = app::now_playing_state(p.ctx);
  if (now == nullptr) return;
  now->change([shown](app::NowPlaying& s) { s.window_active = shown; });
  // The view as the catalog, its owner, holds it; without a catalog no
  // view hides the visuals.
  const catalog::CatalogView* view = p.ctx.catalog.get();
  const catalog::ViewKey::Key current = view != nullptr ? view->state().current_view : catalog::ViewKey::Home;
  const bool active = shown && current != catalog::ViewKey::Settings;
  const bool playing = active && now->state().playing;
  request_waveform(p, *w, active && app::appearance(p.ctx).waveform);
  request_cover(p, *w);
  take_waveform(p, *w);
  run_levels(p, *w, playing);
  run_animation(p, *w, playing);
}

void run_cover_result(Pumps& p) {
  if (!p.ctx.cover_worker) return;
  auto result = p.ctx.cover_worker->take_result();
  if (!result) return;
  PumpState& s = p.state;
  if (result->generation != s.cover_generation || !s.visual_path || !library::same_path(*s.visual_path, result->path)) {
    return;
  }
  app::MainWindow* w = p.window();
  if (w == nullptr) return;
  s.art_url = result->art_url;
  const auto image = [](const std::vector<std::uint8_t>& rgba, std::uint32_t width, std::uint32_t height) {
    if (width == 0 || height == 0 || rgba.size() < std::size_t(width) * height * 4) return QImage();
    return QImage(rgba.data(), int(width), int(height), int(width) * 4, QImage::Format_RGBA8888).copy();
  };
  if (!result->cover) {
    app::change_now_playing(p.ctx, app::forget_cover);
    w->raise(mw::refresh_notice_title);
    return;
  }
  const bool square_wanted = w->get(mw::cover_square_wanted);
  app::change_now_playing(p.ctx, [&](app::NowPlaying& now) {
    now.cover_image = image(*result->cover, result->cover_width, result->cover_height);
    if (square_wanted) {
      if (result->square_image) {
        now.cover_backdrop = image(*result->square_image, result->square_width, result->square_height);
      }
      if (result->backdrop) {
        now.cover_backdrop_2 = image(*result->backdrop, result->backdrop_width, result->backdrop_height);
      }
    }
    const auto [r, g, b] = result->accent;
    const auto [tr, tg, tb] = result->accent_text;
    now.cover_accent = QColor(r, g, b, 0xff);
    now.cover_accent_3 = QColor(tr, tg, tb, 0xff);
    now.cover_accent_soft = QColor(r, g, b, 0x99);
    now.has_cover = true;
  });
  w->raise(mw::refresh_notice_title);
}

void reset_visuals_for(Pumps& p, app::MainWindow& w, const std::string& path) {
  PumpState& s = p.state;
  if (s.visual_path && library::same_path(*s.visual_path, path)) return;
  if (s.waveform_pending) {
    s.waveform_pending = false;
    if (s.waveform_worker) s.waveform_worker->clear();
  }
  write_peaks(s, w, nullptr);
  s.visual_path = path;
  s.art_url.reset();
}

}  // namespace melvo::events
