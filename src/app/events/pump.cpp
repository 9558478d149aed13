#include "app/events/pump.h"

#include <malloc.h>

#include <algorithm>
#include <filesystem>

#include <QCoreApplication>
#include <QPointer>
#include <QQmlProperty>
#include <QQuickWindow>
#include <QTimer>

#include "app/events/engine_events.h"
#include "app/events/pump_state.h"
#include "app/events/shortcut_events.h"
#include "app/main_window/main_window.h"
#include "app/main_window/window_link.h"
#include "app/playback/state.h"
#include "app/playlists/queue_writer.h"
#include "app/shell/context.h"
#include "audio/backend.h"
#include "audio/waveform.h"
#include "globals/label_translator.h"
#include "library/covers.h"
#include "library/database.h"
#include "library/paths.h"
#include "library/search.h"
#include "library/thumbnails.h"
#include "platform/linux/hotkeys/hotkeys.h"
#include "platform/linux/mpris/service.h"

namespace melvo::events {
namespace {

constexpr int kTickMs = 100;
constexpr int kLevelBands = 32;

// The window values that the phases compare on every tick, with no event
// of their own behind a change: each change is work for the next tick.
constexpr app::PropertyName kWatchedValues[] = {
    // what is shown and wanted (visuals, thumbnails, the header cover); a
    // page that arrives ends catalog_busy
    mw::current_view, mw::catalog_busy, mw::catalog_filter_kind, mw::catalog_filter_label, mw::catalog_filter_value,
    mw::window_active, mw::playing, mw::cover_square_wanted, mw::about_levels_active, mw::interface_scale,
    mw::title_scrolling, mw::page_rows, mw::catalog_page_start, mw::list_scroll, mw::grid_first_item,
    mw::grid_tile_size, mw::grid_visible_items, mw::home_track_count, mw::queue_panel_paths, mw::queue_window_start,
    // what the compact player and the desktop are told; the status changes
    // alone where no engine report follows (a Stop at a restored point)
    mw::now_playing_title, mw::now_playing_artist, mw::track_loaded, mw::can_go_previous, mw::can_go_next,
    mw::repeat_status, mw::duration_seconds, mw::volume, mw::seekable, mw::shuffle, mw::playback_status};
constexpr app::GlobalPropertyName kWatchedGlobalValues[] = {mw::visualisation_state::live_levels,
                                                            mw::visualisation_state::waveform};

void watch(const QQmlProperty& property, QTimer* relay, std::string_view member) {
  if (!property.isValid() || !property.hasNotifySignal()) {
    app::report_broken_link(member, "has no change signal for the pump to follow");
    return;
  }
  property.connectNotifySignal(relay, relay->metaObject()->indexOfSlot("start()"));
}

// Every window change the phases compare, every result a worker hands over
// and every message a service sends wakes the pump.
void install_wakes(Pumps& p) {
  const std::function<void()> wake = p.remote_wake();
  if (p.ctx.engine) p.ctx.engine->events.set_wake(wake);
  if (p.indexer_events) p.indexer_events->set_wake(wake);
  if (p.ctx.hotkeys) p.ctx.hotkeys->events.set_wake(wake);
  if (p.ctx.mpris) p.ctx.mpris->on_request(wake);
  if (p.ctx.cover_worker) p.ctx.cover_worker->on_result(wake);
  if (p.ctx.thumbnail_worker) p.ctx.thumbnail_worker->on_result(wake);
  if (p.ctx.queue_writer) p.ctx.queue_writer->on_result(wake);
  if (p.state.waveform_worker) p.state.waveform_worker->on_result(wake);
  p.state.collection_cover.answer->set_on_put(wake);

  app::MainWindow* w = p.window();
  if (w == nullptr) return;
  // A burst of changes in one pass of the event loop is one wake.
  p.change_relay = std::make_unique<QTimer>();
  p.change_relay->setSingleShot(true);
  p.change_relay->setInterval(0);
  Pumps* raw = &p;
  QObject::connect(p.change_relay.get(), &QTimer::timeout, p.change_relay.get(), [raw] { raw->wake(); });
  for (const app::PropertyName& name : kWatchedValues) {
    watch(QQmlProperty(w->window(), QString::fromLatin1(name.name()), w->engine()), p.change_relay.get(), name.name());
  }
  for (const app::GlobalPropertyName& name : kWatchedGlobalValues) {
    if (QObject* global = w->global(name.global)) {
      watch(QQmlProperty(global, QString::fromLatin1(name.name), w->engine()), p.change_relay.get(), name.key());
    }
  }
  QQuickWindow* win = w->window();
  QObject::connect(win, &QWindow::visibilityChanged, p.change_relay.get(), [raw] { raw->wake(); });
  QObject::connect(win, &QWindow::screenChanged, p.change_relay.get(), [raw] { raw->wake(); });
}

}  // namespace

Pumps::Pumps(app::ShellContext& context) : ctx(context), wake_target(std::make_unique<QObject>()) {
  std::lock_guard lock(waker->mutex_);
  waker->target_ = wake_target.get();
  waker->pumps_ = this;
}

Pumps::~Pumps() {
  {
    // No thread posts any more; what was posted goes with the target.
    std::lock_guard lock(waker->mutex_);
    waker->target_ = nullptr;
    waker->pumps_ = nullptr;
  }
  change_relay.reset();
  timer.reset();
  wake_target.reset();
  if (state.animation_timer) delete state.animation_timer.data();
}

void PumpWaker::post() {
  if (ticking_.load()) return;
  std::lock_guard lock(mutex_);
  if (target_ == nullptr || posted_) return;
  posted_ = true;
  QMetaObject::invokeMethod(
      target_,
      [self = shared_from_this()] {
        Pumps* pumps = nullptr;
        {
          std::lock_guard taken(self->mutex_);
          self->posted_ = false;
          pumps = self->pumps_;
        }
        if (pumps != nullptr) pumps->wake();
      },
      Qt::QueuedConnection);
}

void Pumps::wake() {
  if (!timer || timer->isActive()) return;
  // An engine report or a result after a quiet spell costs one wake-up,
  // not a wake and a tick a period later; a stream of wakes still gets
  // one tick a period.
  const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - last_tick).count();
  if (since >= kTickMs && !in_tick) {
    tick();
  } else {
    timer->start(static_cast<int>(std::clamp<long long>(kTickMs - since, 0, kTickMs)));
  }
}

std::function<void()> Pumps::remote_wake() const {
  return [waker = waker] { waker->post(); };
}

app::MainWindow* Pumps::window() const {
  if (ctx.window == nullptr || ctx.window->window() == nullptr) return nullptr;
  return ctx.window;
}

library::Database* Pumps::db() const { return ctx.library ? &ctx.library->db : nullptr; }

void Pumps::tick() {
  // What arrives from here on, while the phases drain, still posts a wake.
  waker->ticking_.store(false);
  last_tick = Clock::now();
  in_tick = true;
  run_visuals(*this);
  run_thumbnail_requests(*this);
  run_thumbnail_results(*this);
  run_collection_cover(*this);
  run_cover_result(*this);
  run_indexer_events(*this);
  run_compact_sync(*this);
  run_shortcut_events(*this);
  run_remote_requests(*this);
  run_state_publication(*this);
  const auto reported = ctx.playback ? std::optional(ctx.playback->position) : std::nullopt;
  run_engine_events(*this);
  // The engine's report woke this tick: the desktop has the position it
  // brought now, not at the next report.
  if (ctx.playback && reported != ctx.playback->position) run_state_publication(*this);
  // Every source was drained; the next change or engine report wakes the
  // pump again. Only the live levels, which a track's sound brings with no
  // wake of its own, keep the period while the track plays.
  in_tick = false;
  if (!timer) return;
  if (ctx.playback && ctx.playback->playing && state.levels_enabled) {
    waker->ticking_.store(true);
    if (!timer->isActive() || timer->interval() != kTickMs) timer->start(kTickMs);
  } else {
    timer->stop();
  }
}

void release_freed_memory_soon() {
  constexpr int kReleaseDelayMs = 2000;
  static QPointer<QTimer> timer;
  if (!timer) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return;
    timer = new QTimer(app);
    timer->setSingleShot(true);
    timer->setInterval(kReleaseDelayMs);
    QObject::connect(timer, &QTimer::timeout, [] { (void)malloc_trim(0); });
  }
  timer->start();
}

bool same_path(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  if (!a || !b) return !a && !b;
  return library::same_path(*a, *b);
}

std::string file_label(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  if (name.empty() || !library::valid_utf8(name)) return "Archivo local";
  return name;
}

PumpsHandle::PumpsHandle(std::unique_ptr<Pumps> pumps) : pumps_(std::move(pumps)) {}
PumpsHandle::PumpsHandle(PumpsHandle&&) noexcept = default;
PumpsHandle& PumpsHandle::operator=(PumpsHandle&&) noexcept = default;
PumpsHandle::~PumpsHandle() = default;

PumpsHandle install_pumps(app::ShellContext& ctx) {
  auto pumps = std::make_unique<Pumps>(ctx);
  PumpState& state = pumps->state;
  pumps->indexer_events = std::move(ctx.indexer_events);
  ctx.indexer_events.reset();

  install_catalog_delivery(*pumps);
  pumps->shortcut_drain = make_shortcut_drain(ctx);

  // Without its thread the waveform simply stays empty.
  try {
    state.waveform_worker = std::make_unique<audio::waveform::WaveformWorker>();
  } catch (...) {
    state.waveform_worker.reset();
  }

  if (app::MainWindow* w = pumps->window()) {
    QVector<QVariant> zeros(kLevelBands, QVariant(0.0f));
    state.level_bars = new ValueListModel(std::move(zeros), w->window());
    w->set_value(mw::visualisation_state::live_level_values, QVariant::fromValue<QObject*>(state.level_bars.data()));
  }

  state.installed_at = Clock::now();
  state.last_position_update = state.installed_at - std::chrono::milliseconds(500);
  if (ctx.playback) state.visual_path = ctx.playback->current_path;

  pumps->timer = std::make_unique<QTimer>();
  pumps->timer->setInterval(kTickMs);
  Pumps* raw = pumps.get();
  QObject::connect(pumps->timer.get(), &QTimer::timeout, pumps->timer.get(), [raw] { raw->tick(); });
  install_wakes(*pumps);
  // The queue's rows compose a missing file's lines in the UI language:
  // built again when it changes, so no row keeps the language before; the
  // desktop shortcuts' line is worded again the same way.
  QObject::connect(ui::LanguageNotifier::instance(), &ui::LanguageNotifier::language_changed, pumps->wake_target.get(),
                   [raw] {
                     app::MainWindow* w = raw->window();
                     if (w == nullptr) return;
                     rebuild_queue_panel(*raw, *w, queue_panel_start(*raw));
                     if (raw->shortcut_drain) raw->shortcut_drain(w);
                   });
  // The first tick takes what is there already.
  pumps->timer->start();
  return PumpsHandle(std::move(pumps));
}

}  // namespace melvo::events
