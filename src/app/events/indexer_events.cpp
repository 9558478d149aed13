#include <algorithm>

#include "app/catalog/view.h"
#include "app/event_log.h"
#include "app/events/pump_state.h"
#include "app/main_window/main_window.h"
#include "app/shell/context.h"
#include "locale/format.h"

// The indexer's finished passes: refresh what the library browser shows
// and tell the user how the pass went.
namespace melvo::events {

void run_indexer_events(Pumps& p) {
  if (!p.indexer_events) return;
  while (auto event = p.indexer_events->try_recv()) {
    // A pass frees what its reader threads and its larger page cache held
    // (about 10 MiB after 20,000 new files).
    release_freed_memory_soon();
    app::MainWindow* w = p.window();
    if (w == nullptr) continue;
    if (event->changed && p.ctx.catalog) {
      catalog::CatalogView& view = *p.ctx.catalog;
      view.refresh_view(static_cast<std::uint64_t>(std::max(view.state().catalog_page_start, 0)));
      view.host().catalog_changed();
    }
    if (!event->ok) {
      (void)app::log_error_code(app::ErrorCode::library_scan_failed);
      show_notice(*w, "La indexación tuvo errores; se volverá a intentar al abrir Melvo");
    } else if (event->changed) {
      w->show_notice(locale::tr_count_q(static_cast<std::int64_t>(event->changes), "Biblioteca actualizada: {} cambio",
                                        "Biblioteca actualizada: {} cambios"));
    } else {
      show_notice(*w, "Escaneo completado; la biblioteca está actualizada");
    }
  }
}

}  // namespace melvo::events
