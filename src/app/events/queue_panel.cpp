#include <QImage>
#include <QStringList>
#include <QVariantList>

#include "app/events/engine_events.h"
#include "app/events/pump_state.h"
#include "app/main_window/main_window.h"
#include "app/playlists/queue_handlers.h"
#include "globals/state_globals.h"
#include "globals/window_picture.h"

// The queue side panel after the pump changed the queue.
namespace melvo::events {
namespace {

QStringList texts(const std::vector<std::string>& values) {
  QStringList out;
  out.reserve(qsizetype(values.size()));
  for (const auto& v : values) out.append(QString::fromStdString(v));
  return out;
}

}  // namespace

void rebuild_queue_panel(Pumps& p, app::MainWindow& w, std::int64_t first_row) {
  library::Database* db = p.db();
  if (db == nullptr) return;
  playlists::WindowState panel;
  playlists::QuietWindowHost host;
  queue_view::QueueHandlers handlers(panel, host, db);
  panel.queue_window_start = -1;
  handlers.rebuild_queue_model(first_row);
  // The rebuild leaves the start alone when the queue could not be read.
  if (panel.queue_window_start < 0) return;
  QVariantList covers;
  QVariantList flags;
  for (std::size_t i = 0; i < panel.queue_panel_paths.size(); ++i) {
    covers.append(ui::picture_value(QImage()));
    flags.append(false);
  }
  w.set(mw::queue_panel_titles, texts(panel.queue_panel_titles));
  w.set(mw::queue_panel_subtitles, texts(panel.queue_panel_subtitles));
  w.set(mw::queue_panel_durations, texts(panel.queue_panel_durations));
  w.set(mw::queue_panel_paths, texts(panel.queue_panel_paths));
  w.set(mw::queue_panel_covers, covers);
  w.set(mw::queue_panel_flags, flags);
  w.set(mw::queue_window_start, panel.queue_window_start);
  // The player keeps working while the full-size queue view is open, so
  // the page it shows follows the queue too; the queue logic rebuilds it
  // with the view's filter and page.
  if (w.get_value(mw::queue_state::view_open).toBool()) {
    if (auto* queue = qobject_cast<ui::QueueState*>(w.global(mw::QueueState))) emit queue->reload_page();
  }
}

}  // namespace melvo::events
