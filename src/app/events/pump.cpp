#include "app/events/pump.h"

#include <malloc.h>

#include <filesystem>

#include <QCoreApplication>
#include <QPointer>
#include <QQmlProperty>
#include <QTimer>

#include "app/events/pump_state.h"
#include "app/events/shortcut_events.h"
#include "app/main_window/main_window.h"
#include "app/playback/state.h"
#include "app/shell/context.h"
#include "audio/waveform.h"
#include "library/database.h"
#include "library/paths.h"
#include "library/search.h"
#include "locale/format.h"

namespace melvo::events {
namespace {

constexpr int kTickMs = 100;
constexpr int kLevelBands = 32;

}  // namespace

Pumps::Pumps(app::ShellContext& context) : ctx(context) {}

Pumps::~Pumps() {
  timer.reset();
  if (state.animation_timer) delete state.animation_timer.data();
}

app::MainWindow* Pumps::window() const {
  if (ctx.window == nullptr || ctx.window->window() == nullptr) return nullptr;
  return ctx.window;
}

library::Database* Pumps::db() const { return ctx.library ? &ctx.library->db : nullptr; }

void Pumps::tick() {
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
  run_engine_events(*this);
}

void show_notice(app::MainWindow& w, std::string_view spanish) { w.show_notice(locale::tr_q(spanish)); }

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
  pumps->timer->start();
  return PumpsHandle(std::move(pumps));
}

}  // namespace melvo::events
