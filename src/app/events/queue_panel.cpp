#include "app/events/engine_events.h"
#include "app/events/pump_state.h"
#include "app/main_window/main_window.h"
#include "app/playlists/queue_handlers.h"
#include "app/shell/panel_state.h"
#include "globals/state_globals.h"

// The queue side panel after the pump changed the queue.
namespace melvo::events {

void rebuild_queue_panel(Pumps& p, app::MainWindow& w, std::int64_t first_row) {
  library::Database* db = p.db();
  app::PanelState* owner = app::panel_state(p.ctx);
  if (db == nullptr || owner == nullptr) return;
  playlists::WindowState panel;
  playlists::QuietWindowHost host;
  queue_view::QueueHandlers handlers(panel, host, app::queue_of(p.ctx), *app::window_writes(p.ctx));
  panel.queue_window_start = -1;
  handlers.rebuild_queue_model(first_row);
  // The rebuild leaves the start alone when the queue could not be read.
  if (panel.queue_window_start < 0) return;
  owner->change([&panel](playlists::WindowState& s) {
    queue_view::keep_shown_covers(s, panel);
    s.queue_panel_titles = std::move(panel.queue_panel_titles);
    s.queue_panel_subtitles = std::move(panel.queue_panel_subtitles);
    s.queue_panel_durations = std::move(panel.queue_panel_durations);
    s.queue_panel_paths = std::move(panel.queue_panel_paths);
    s.queue_panel_covers = std::move(panel.queue_panel_covers);
    s.queue_panel_flags = std::move(panel.queue_panel_flags);
    s.queue_window_start = panel.queue_window_start;
  });
  // The player keeps working while the full-size queue view is open, so
  // the page it shows follows the queue too; the queue logic rebuilds it
  // with the view's filter and page.
  if (w.get_value(mw::queue_state::view_open).toBool()) {
    if (auto* queue = qobject_cast<ui::QueueState*>(w.global(mw::QueueState))) emit queue->reload_page();
  }
}

}  // namespace melvo::events
