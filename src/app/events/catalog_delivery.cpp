#include "app/catalog/view.h"
#include "app/events/pump_state.h"
#include "app/main_window/main_window.h"
#include "app/shell/context.h"

// The library browser's pages: the window's two catalog callbacks lead to
// the catalog view, which checks that a page answers the newest request.
namespace melvo::events {

void install_catalog_delivery(Pumps& p) {
  app::MainWindow* w = p.window();
  if (w == nullptr || !p.ctx.catalog) return;
  std::weak_ptr<catalog::CatalogView> weak = p.ctx.catalog;
  app::MainWindow* window = w;
  Pumps* pumps = &p;
  w->on(mw::request_visible_rows, [weak, window, pumps] {
    auto view = weak.lock();
    if (!view || pumps->window() != window) return;
    view->request_visible_rows();
    view->host().catalog_changed();
  });
  w->on(mw::catalog_page_ready, [weak, window, pumps] {
    auto view = weak.lock();
    if (!view || pumps->window() != window) return;
    view->hand_over_page();
    // The thumbnails and the header cover follow the new page.
    pumps->wake();
    // The worker freed the page it built and, after a search, the figures
    // it no longer keeps (about 10 MiB at 100,000 tracks).
    release_freed_memory_soon();
  });
  // The worker's own wake-up hook (set up with the view) posts the same
  // hand-over to the event loop; a page that was finished before then
  // would otherwise wait for the next request.
  w->raise(mw::catalog_page_ready);
}

}  // namespace melvo::events
