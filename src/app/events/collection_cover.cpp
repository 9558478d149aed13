#include "app/events/collection_cover.h"

#include <cmath>
#include <filesystem>
#include <vector>

#include <QQuickWindow>
#include <QThreadPool>
#include <QVariantList>

#include "app/catalog/view.h"
#include "app/events/pump_state.h"
#include "app/main_window/main_window.h"
#include "app/shell/context.h"
#include "globals/window_picture.h"
#include "library/short_jobs.h"
#include "library/thumbnails.h"
#include "vocab/catalog_keys.h"

namespace melvo::events {
namespace {

constexpr double kHeaderCoverEdge = 174;

// The open album or artist as one text; empty for any other view.
std::string open_collection(const catalog::BrowseState& s) {
  if (s.current_view != catalog::ViewKey::Songs) return {};
  if (s.catalog_filter_kind != catalog::FilterKind::Albums && s.catalog_filter_kind != catalog::FilterKind::Artists)
    return {};
  return std::string(catalog::text_of(s.catalog_filter_kind)) + '\n' + s.catalog_filter_label + '\n' +
         s.catalog_filter_value;
}

// The files of the collection's first songs, in list order, while the
// loaded page is the collection's first one.
std::vector<std::string> leading_song_paths(catalog::CatalogView& view) {
  const catalog::BrowseState& s = view.state();
  std::vector<std::string> paths;
  const catalog::PageLists& lists = s.lists;
  for (std::size_t slot = 0; slot < lists.size() && paths.size() < kCollectionCoverCandidates; ++slot) {
    if (lists.page_row_kinds[slot] != catalog::RowKind::Track) continue;
    if (slot >= lists.page_song_keys.size()) break;
    const auto found = view.track_paths().find(lists.page_song_keys[slot]);
    if (found != view.track_paths().end()) paths.push_back(found->second);
  }
  return paths;
}

void show_cover(app::MainWindow& w, const QImage& image) {
  QVariantList covers;
  if (!image.isNull()) covers.append(ui::picture_value(image));
  w.set(mw::collection_covers, covers);
}

}  // namespace

void run_collection_cover(Pumps& p) {
  CollectionCoverState& s = p.state.collection_cover;
  app::MainWindow* w = p.window();
  if (auto done = s.answer->take(); done && w != nullptr && done->generation == s.generation) {
    show_cover(*w, done->image);
  }
  if (w == nullptr) return;
  catalog::CatalogView* view = p.ctx.catalog.get();
  const std::string collection = view != nullptr ? open_collection(view->state()) : std::string();
  const double device = w->window() ? w->window()->devicePixelRatio() : 1.0;
  const double pixels = kHeaderCoverEdge * w->get(mw::interface_scale) * device;
  const std::int32_t edge =
      thumbnails::clamp_size(std::isfinite(pixels) ? static_cast<std::int32_t>(std::ceil(pixels)) : 0);
  if (collection != s.collection || edge != s.edge) {
    // Another collection never shows the last one's cover; the same one at
    // a new size keeps it until the sharper one is read.
    if (collection != s.collection) show_cover(*w, QImage());
    s.collection = collection;
    s.edge = edge;
    ++s.generation;
    s.requested = false;
  }
  // The songs are known once the collection's first page has arrived.
  if (collection.empty() || s.requested) return;
  const catalog::BrowseState& browse = view->state();
  if (browse.catalog_busy || browse.catalog_page_start != 0) return;
  s.requested = true;
  std::vector<std::string> paths = leading_song_paths(*view);
  if (paths.empty()) return;
  library::short_jobs().start([answer = s.answer, generation = s.generation, paths = std::move(paths), edge] {
    QImage image;
    for (const std::string& path : paths) {
      image = thumbnails::make_thumbnail(std::filesystem::path(path), edge);
      if (!image.isNull()) break;
    }
    answer->put({generation, std::move(image)});
  });
}

}  // namespace melvo::events
