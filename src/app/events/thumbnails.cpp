#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <QImage>
#include <QQuickWindow>
#include <QVariantList>

#include "app/catalog/page_rows.h"
#include "app/catalog/view.h"
#include "app/events/pump_state.h"
#include "app/main_window/main_window.h"
#include "app/shell/adapters.h"
#include "app/shell/context.h"
#include "app/shell/now_playing_state.h"
#include "app/shell/panel_state.h"
#include "globals/window_picture.h"
#include "library/thumbnails.h"

// The small covers of the library lists and the queue side panel: which
// rows are asked for, at which size, and where the answers go.
namespace melvo::events {
namespace {

// Queue panel row j travels as key kQueueBase + j; catalog rows as their
// page row index.
constexpr std::uint64_t kQueueBase = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
constexpr std::uint64_t kRowBucket = 12;
constexpr std::int64_t kRowsAbove = 8;
constexpr std::int64_t kSongRows = 48;
constexpr std::int64_t kGridItems = 96;

bool song_view(std::optional<catalog::ViewKey::Key> v) {
  namespace ViewKey = catalog::ViewKey;
  return v == ViewKey::Songs || v == ViewKey::Recent || v == ViewKey::Favorites || v == ViewKey::Home;
}
bool grid_view(std::optional<catalog::ViewKey::Key> v) {
  namespace ViewKey = catalog::ViewKey;
  return v == ViewKey::Albums || v == ViewKey::Artists || v == ViewKey::Genres;
}

std::int32_t edge(double pixels) {
  if (!std::isfinite(pixels)) return thumbnails::kMinEdge;
  return static_cast<std::int32_t>(
      std::clamp(std::ceil(pixels), double(thumbnails::kMinEdge), double(thumbnails::kMaxEdge)));
}

std::vector<QString> qtexts(const std::vector<std::string>& texts) {
  std::vector<QString> out;
  out.reserve(texts.size());
  for (const std::string& t : texts) out.push_back(QString::fromStdString(t));
  return out;
}

// The page's row model on the window, whose `cover` role the answers
// fill, as the catalog host handed it.
catalog::PageRows* page_rows_of(const Pumps& p) {
  const auto* host = dynamic_cast<const app::WindowCatalogHost*>(p.ctx.catalog_host.get());
  return host != nullptr ? host->shown_page_rows() : nullptr;
}

void release(Pumps& p) {
  PumpState& s = p.state;
  s.thumbnail_request.reset();
  if (p.ctx.thumbnail_worker) p.ctx.thumbnail_worker->cancel();
  s.thumbnails_sent = false;
  if (catalog::PageRows* rows = page_rows_of(p)) rows->clear_covers();
  if (app::PanelState* panel = app::panel_state(p.ctx)) {
    panel->change([](playlists::WindowState& panel_state) {
      for (QImage& cover : panel_state.queue_panel_covers) cover = QImage();
      panel_state.queue_panel_flags.assign(panel_state.queue_panel_flags.size(), false);
    });
  }
}

// The page row shown at each list row, as the list lays them out.
struct RowOrder {
  const catalog_scroll::CatalogRows* paged = nullptr;
  const std::vector<int>* slot_list = nullptr;

  std::uint64_t size() const {
    if (paged != nullptr) return static_cast<std::uint64_t>(paged->rowCount());
    return slot_list != nullptr ? slot_list->size() : 0;
  }
  std::optional<int> at(std::uint64_t row) const {
    if (paged != nullptr) return paged->slot_of_row(row);
    if (slot_list != nullptr && row < slot_list->size()) return (*slot_list)[row];
    return std::nullopt;
  }
};

// Thumbnails are asked for and taken only while the window is on screen.
bool window_active(Pumps& p) {
  const app::NowPlayingState* now = app::now_playing_state(p.ctx);
  return now != nullptr && now->state().window_active;
}

}  // namespace

void run_thumbnail_requests(Pumps& p) {
  app::MainWindow* w = p.window();
  if (w == nullptr) return;
  PumpState& s = p.state;
  if (!window_active(p)) {
    if (s.thumbnail_request) release(p);
    return;
  }
  thumbnails::ThumbnailWorkerHandle* worker = p.ctx.thumbnail_worker.get();
  if (worker == nullptr) return;

  catalog::CatalogView* view = p.ctx.catalog.get();
  // The list's place as the catalog, its owner, holds it; the scroll and
  // the grid's window as the user left them.
  const std::optional<catalog::ViewKey::Key> current =
      view != nullptr ? std::optional(view->state().current_view) : std::nullopt;
  const std::int64_t page_start = view != nullptr ? std::max(view->state().catalog_page_start, 0) : 0;
  const bool paged = view != nullptr && view->state().song_list_active;
  RowOrder order;
  if (view != nullptr) {
    if (paged) {
      order.paged = view->song_rows();
    } else {
      order.slot_list = &view->state().visible_slots;
    }
  }
  const double row_height = view != nullptr ? view->row_height() : 0.0;

  ThumbnailKey key;
  key.view = current;
  const app::PanelState* panel = app::panel_state(p.ctx);
  if (panel != nullptr) key.queue_paths = qtexts(panel->state().queue_panel_paths);
  std::uint64_t first = 0;
  const bool from_scroll = paged || current == catalog::ViewKey::Songs;
  if (from_scroll) {
    const double y = -w->get(mw::list_scroll);
    first = row_height > 0 && y > 0 ? static_cast<std::uint64_t>(std::floor(y / row_height)) : 0;
  }
  int visible_items = std::max(w->get(mw::grid_visible_items), 0);
  if (grid_view(current)) {
    // The grid names entries of the whole list; the loaded page holds them
    // from its start on.
    const std::int64_t grid_first = std::max(w->get(mw::grid_first_item), 0);
    first = static_cast<std::uint64_t>(std::max<std::int64_t>(grid_first - page_start, 0));
    const std::int64_t before_page = std::max<std::int64_t>(page_start - grid_first, 0);
    visible_items = static_cast<int>(std::max<std::int64_t>(visible_items - before_page, 0));
  }
  const double tile = static_cast<double>(w->get(mw::grid_tile_size));
  if (grid_view(current)) {
    key.list_position = first;
    key.row_count = static_cast<std::uint64_t>(visible_items);
    const float tile_float = static_cast<float>(tile);
    std::memcpy(&key.tile_bits, &tile_float, sizeof key.tile_bits);
  } else if (from_scroll) {
    key.list_position = first / kRowBucket;
    key.row_count = order.size();
  }
  const double device = w->window() ? w->window()->devicePixelRatio() : 1.0;
  const double scale = device * w->get(mw::interface_scale);
  key.scale = static_cast<float>(scale);
  key.first_row = view != nullptr ? view->state().catalog_page_start : 0;
  key.queue_first_row = panel != nullptr ? panel->state().queue_window_start : 0;
  const std::vector<std::int64_t> page_keys =
      view != nullptr ? view->state().lists.page_song_keys : std::vector<std::int64_t>{};
  if (s.thumbnail_request && *s.thumbnail_request == key && s.thumbnails_sent && s.thumbnail_page_keys == page_keys)
    return;

  const std::int32_t row_size = edge(scale * 48);
  const std::int32_t queue_size = edge(scale * 32);
  const std::int32_t card_size = edge(scale * 64);
  const std::int32_t grid_size = edge(tile * device);
  std::vector<thumbnails::ThumbnailRequest> batch;
  if (view != nullptr && (song_view(current) || grid_view(current))) {
    const bool grid = grid_view(current);
    const std::uint64_t start =
        grid ? first : static_cast<std::uint64_t>(std::max<std::int64_t>(std::int64_t(first) - kRowsAbove, 0));
    const std::uint64_t count = grid ? static_cast<std::uint64_t>(std::min<std::int64_t>(visible_items, kGridItems))
                                     : static_cast<std::uint64_t>(kSongRows);
    const std::uint64_t end = std::min(start + count, order.size());
    const int home_tracks = std::max(view->state().home_recent_count, 0);
    const auto& paths = view->track_paths();
    for (std::uint64_t r = start; r < end; ++r) {
      const auto slot = order.at(r);
      if (!slot || *slot < 0 || static_cast<std::size_t>(*slot) >= page_keys.size()) continue;
      const auto found = paths.find(page_keys[static_cast<std::size_t>(*slot)]);
      if (found == paths.end()) continue;
      std::int32_t size = row_size;
      if (grid) {
        size = grid_size;
      } else if (current == catalog::ViewKey::Home && *slot >= home_tracks) {
        size = card_size;
      }
      batch.push_back({found->second, static_cast<std::uint64_t>(*slot), size});
    }
  }
  for (std::size_t j = 0; j < key.queue_paths.size(); ++j) {
    batch.push_back({key.queue_paths[j].toStdString(), kQueueBase + j, queue_size});
  }
  worker->place_batch(std::move(batch));
  s.thumbnail_request = std::move(key);
  s.thumbnail_page_keys = page_keys;
  s.thumbnails_sent = true;
}

void run_thumbnail_results(Pumps& p) {
  thumbnails::ThumbnailWorkerHandle* worker = p.ctx.thumbnail_worker.get();
  if (worker == nullptr) return;
  auto results = worker->take_results();
  if (!results) return;
  app::MainWindow* w = p.window();
  if (results->generation != worker->current_generation() || w == nullptr || !window_active(p) ||
      !p.state.thumbnails_sent) {
    return;
  }
  const std::size_t page_rows = p.state.thumbnail_page_keys.size();
  catalog::PageRows* rows = page_rows_of(p);
  app::PanelState* panel = app::panel_state(p.ctx);
  std::vector<QImage> queue;
  std::vector<bool> flags;
  std::vector<QString> shown_queue;
  if (panel != nullptr) {
    queue = panel->state().queue_panel_covers;
    flags = panel->state().queue_panel_flags;
    shown_queue = qtexts(panel->state().queue_panel_paths);
  }
  const PumpState& s = p.state;
  std::vector<bool> answered(page_rows, false);
  bool queue_changed = false;
  for (auto& result : results->results) {
    if (result.key < kQueueBase) {
      if (result.key >= page_rows) continue;
      if (rows != nullptr)
        rows->set_cover(result.key, result.image.isNull() ? QVariant() : ui::picture_value(result.image));
      answered[result.key] = true;
      continue;
    }
    // The queue may have moved since the batch went out: the picture goes
    // to the row that shows its song now, or nowhere.
    const std::uint64_t j = result.key - kQueueBase;
    if (!s.thumbnail_request || j >= s.thumbnail_request->queue_paths.size()) continue;
    const auto row = std::find(shown_queue.begin(), shown_queue.end(), s.thumbnail_request->queue_paths[j]);
    const auto i = static_cast<std::size_t>(row - shown_queue.begin());
    if (row == shown_queue.end() || i >= queue.size()) continue;
    queue[i] = result.image;
    if (i < flags.size()) flags[i] = true;
    queue_changed = true;
  }
  for (std::size_t i = 0; rows != nullptr && i < page_rows; ++i) {
    if (!answered[i]) rows->clear_cover(i);
  }
  if (queue_changed && panel != nullptr) {
    panel->change([&](playlists::WindowState& panel_state) {
      panel_state.queue_panel_covers = std::move(queue);
      panel_state.queue_panel_flags = std::move(flags);
    });
  }
}

}  // namespace melvo::events
