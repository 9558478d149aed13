#include "app/catalog/view.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <unordered_map>

#include <QMetaObject>

#include "app/catalog/queries.h"

namespace melvo::catalog {
namespace {

int cap_int(std::uint64_t v) { return static_cast<int>(std::min<std::uint64_t>(v, INT_MAX)); }
std::uint64_t non_negative(int v) { return v < 0 ? 0 : static_cast<std::uint64_t>(v); }

bool same_file_path(const std::string& a, const std::string& b) {
  return std::filesystem::path(a).lexically_normal() == std::filesystem::path(b).lexically_normal();
}

constexpr std::uint64_t kMargin = 24;
constexpr std::uint64_t kBlock = static_cast<std::uint64_t>(kBlockRows);

}  // namespace

CatalogView::CatalogView(CatalogHost& host, std::unique_ptr<CatalogWorker> worker)
    : host_(host), worker_(std::move(worker)), song_rows_(new catalog_scroll::CatalogRows()) {
  if (!worker_) return;
  worker_->wait_for_drawing();
  // The notifier runs on the worker thread: it only posts the hand-over.
  // The worker is joined before this object goes, so the pointer stays good.
  worker_->set_notifier([this] {
    QMetaObject::invokeMethod(
        this, [this] { hand_over_page(); }, Qt::QueuedConnection);
  });
  // A page published before the notifier existed is not lost.
  hand_over_page();
}

CatalogView::~CatalogView() {
  worker_.reset();
  delete song_rows_.data();
}

bool CatalogView::song_list_is_virtual() const {
  const ViewKey::Key v = state_.current_view;
  return (v == ViewKey::Songs || v == ViewKey::Recent || v == ViewKey::Favorites) && state_.picker_target_playlist < 0;
}

std::vector<std::string> CatalogView::collapsed_folders_for_request() const {
  if (state_.current_view == ViewKey::Songs && state_.catalog_filter_kind == FilterKind::Unfiltered)
    return state_.folded_groups;
  return {};
}

std::optional<std::uint64_t> CatalogView::refresh_view(std::uint64_t offset) {
  if (!worker_ || state_.current_view == ViewKey::Support) return std::nullopt;
  state_.catalog_busy = true;
  CatalogRequest request;
  request.section = state_.current_view;
  request.search = state_.library_search_text;
  request.filter = {std::string(text_of(state_.catalog_filter_kind)), state_.catalog_filter_label,
                    state_.catalog_filter_value};
  request.sort = state_.catalog_sort;
  request.folder_listing = state_.catalog_folder_listing;
  if (state_.picker_target_playlist >= 0) request.target_playlist_id = state_.picker_target_playlist;
  request.virtual_scroll = song_list_is_virtual();
  request.collapsed_folders = collapsed_folders_for_request();
  request.offset = offset;
  return worker_->submit(std::move(request));
}

void CatalogView::search_edited() {
  state_.current_row = -1;
  state_.list_scroll = 0;
  refresh_view(0);
  host_.catalog_changed();
}

void CatalogView::hand_over_page() {
  if (!worker_) return;
  auto page = worker_->take_page();
  if (!page) return;
  // Only the answer to the newest request is shown.
  if (page->generation != worker_->latest_generation()) return;
  const std::uint64_t generation = page->generation;
  apply_catalog_page(std::move(*page));
  request_visible_rows();
  if (!state_.catalog_busy && idle_listener_) idle_listener_();
  host_.catalog_changed();
  host_.after_drawn(worker_->drawn_notice(generation));
}

void CatalogView::apply_catalog_page(CatalogPage page) {
  if (!page.ok) {
    state_.catalog_busy = false;
    host_.show_notice(kQueryFailedNotice);
    return;
  }
  if (page.reveal_path && !page.reveal_row) {
    state_.catalog_busy = false;
    return;
  }
  if (page.home) {
    state_.home_album_count = cap_int(static_cast<std::uint64_t>(std::max<std::int64_t>(page.home->album_count, 0)));
    state_.home_artist_count = cap_int(static_cast<std::uint64_t>(std::max<std::int64_t>(page.home->artist_count, 0)));
    state_.home_recent_count = cap_int(static_cast<std::uint64_t>(std::max<std::int64_t>(page.home->recent_count, 0)));
    state_.home_suggestion_kinds.assign(page.home->suggestion_kinds.begin(), page.home->suggestion_kinds.end());
  }
  const bool is_virtual = song_list_is_virtual();
  const bool was_virtual = state_.song_list_active;
  const std::uint64_t previous_offset = non_negative(state_.catalog_page_start);
  const double previous_y = state_.list_scroll;

  PageLists lists;
  RowBatch batch{lists, track_paths_};
  batch.ordinal_base = page.offset;
  batch.ordinals = page.row_positions.empty() ? nullptr : &page.row_positions;
  batch.running = page.offset;
  batch.display_format = state_.song_display_format;
  std::uint64_t songs = 0;
  // A folder's listing counts its subfolders in its total as well as its
  // songs: its page holds both, or a folder of subfolders alone would seem
  // to have a next page.
  std::uint64_t folders = 0;
  for (auto& row : page.rows) {
    if (std::holds_alternative<SongRow>(row)) ++songs;
    if (std::holds_alternative<DirectoryRow>(row)) ++folders;
    build_library_row(batch, std::move(row));
  }

  if (page.reveal_path && !lists.page_song_keys.empty()) {
    for (std::size_t slot = 0; slot < lists.size(); ++slot) {
      auto it = track_paths_.find(lists.page_song_keys[slot]);
      if (it == track_paths_.end() || lists.page_row_kinds[slot] != RowKind::Track) continue;
      if (!same_file_path(it->second, *page.reveal_path)) continue;
      auto& folded = state_.folded_groups;
      folded.erase(std::remove(folded.begin(), folded.end(), lists.page_group_keys[slot]), folded.end());
      break;
    }
  }
  state_.picker_in_playlist = std::move(page.in_playlist);
  state_.lists = std::move(lists);
  state_.folder_groups = page.folder_groups ? std::move(*page.folder_groups) : FolderGroupLayout{};
  state_.list_row_count = cap_int(page.total);
  const ViewKey::Key view = state_.current_view;
  const bool counts_rows = view == ViewKey::Albums || view == ViewKey::Artists || view == ViewKey::Genres ||
                           (view == ViewKey::Playlists && state_.catalog_filter_kind == FilterKind::Unfiltered);
  state_.page_row_count = cap_int(counts_rows ? state_.lists.size() : songs + folders);
  apply_group_visibility();
  const std::int64_t target =
      page.reveal_row ? cap_int(*page.reveal_row) : static_cast<std::int64_t>(state_.current_row);
  state_.catalog_page_start = cap_int(page.offset);
  state_.song_list_active = is_virtual;

  if (is_virtual) {
    rebuild_rows(previous_y);
    if (page.reveal_row) {
      state_.current_row = static_cast<int>(target);
      center_on_position(static_cast<std::uint64_t>(target));
    } else if (target >= static_cast<std::int64_t>(page.total)) {
      state_.current_row = -1;
    }
  } else {
    // The virtual rows belong to a list that is gone: a card grid shown now
    // would build a card for each of them. The host shows the page's slots
    // as it hands the page over.
    if (was_virtual) song_rows_->replace_state({});
    state_.shown_row_count = count_visible_rows();
    const double h = row_height();
    const double viewport = std::max(state_.list_viewport_height, 0.0);
    double y = 0;
    if (!(page.offset == 0 && previous_y == 0)) {
      y = previous_y + (static_cast<double>(page.offset) - static_cast<double>(previous_offset)) * h;
    }
    y = std::max(y, -std::max(state_.shown_row_count * h - viewport, 0.0));
    state_.list_scroll = y > 0 ? 0 : y;
    if (target >= static_cast<std::int64_t>(page.offset) && target < static_cast<std::int64_t>(page.offset + songs)) {
      state_.current_row = static_cast<int>(target);
      if (page.reveal_row) {
        center_on_position(static_cast<std::uint64_t>(target));
      } else {
        scroll_position_into_view(static_cast<std::uint64_t>(target));
      }
    } else {
      state_.current_row = -1;
    }
  }
  state_.catalog_busy = false;
}

void CatalogView::apply_group_visibility() {
  const bool grouping = state_.current_view == ViewKey::Songs && state_.catalog_filter_kind == FilterKind::Unfiltered;
  const auto& folded = state_.folded_groups;
  const auto& l = state_.lists;
  const auto is_folded = [&](const std::string& key) {
    return std::find(folded.begin(), folded.end(), key) != folded.end();
  };
  state_.hidden_rows.assign(l.size(), false);
  state_.collapsed_headers.assign(l.size(), false);
  state_.visible_slots.clear();
  for (std::size_t slot = 0; slot < l.size(); ++slot) {
    if (grouping && !folded.empty() && is_folded(l.page_group_keys[slot])) {
      if (l.page_row_kinds[slot] == RowKind::Track) state_.hidden_rows[slot] = true;
      if (l.page_row_kinds[slot] == RowKind::FolderGroup) state_.collapsed_headers[slot] = true;
    }
    if (!state_.hidden_rows[slot]) state_.visible_slots.push_back(static_cast<int>(slot));
  }
}

void CatalogView::show_page_slots() {
  catalog_scroll::RowsState paged;
  paged.row_count = paged.visible_total = state_.visible_slots.size();
  for (std::size_t row = 0; row < state_.visible_slots.size(); ++row) paged.slot_map[row] = state_.visible_slots[row];
  song_rows_->replace_state(std::move(paged));
}

int CatalogView::count_visible_rows() const {
  return cap_int(static_cast<std::uint64_t>(std::count(state_.hidden_rows.begin(), state_.hidden_rows.end(), false)));
}

double CatalogView::row_height() const {
  const ViewKey::Key v = state_.current_view;
  double base = 34;
  if (v == ViewKey::Folders) {
    base = 66;
  } else if (v == ViewKey::Recent) {
    base = 63;
  } else if (v == ViewKey::Songs || v == ViewKey::Favorites) {
    base = 49;
  } else if (v == ViewKey::Playlists) {
    base = state_.catalog_filter_kind == FilterKind::Unfiltered ? 66 : 34;
  }
  return base * state_.interface_scale;
}

void CatalogView::set_scroll(double y) {
  if (y != state_.list_scroll) state_.list_scroll = y;
}

void CatalogView::rebuild_rows(double previous_y) {
  catalog_scroll::RowsState next;
  const auto& l = state_.lists;
  const std::size_t songs = std::min<std::size_t>(non_negative(state_.page_row_count), l.page_row_numbers.size());
  for (std::size_t slot = 0; slot < songs; ++slot) {
    if (l.page_row_numbers[slot] >= 0) {
      next.slot_map[static_cast<std::uint64_t>(l.page_row_numbers[slot])] = static_cast<int>(slot);
    }
  }
  // The page's headers, by the end position that names their group.
  std::unordered_map<std::uint64_t, int> header_slots;
  for (std::size_t slot = 0; slot < l.page_group_numbers.size(); ++slot) {
    if (l.page_group_numbers[slot] >= 0)
      header_slots[static_cast<std::uint64_t>(l.page_group_numbers[slot])] = cap_int(slot);
  }
  const auto& layout = state_.folder_groups;
  std::uint64_t prev_end = 0, rows = 0, visible = 0;
  next.groups.reserve(layout.ends.size());
  for (std::size_t i = 0; i < layout.ends.size(); ++i) {
    const std::uint64_t end = layout.ends[i];
    const bool collapsed = i < layout.folded.size() && layout.folded[i];
    const auto header = header_slots.find(end);
    const std::uint64_t count = end > prev_end ? end - prev_end : 0;
    next.groups.push_back(
        {prev_end, end, rows, visible, header == header_slots.end() ? -1 : header->second, collapsed});
    rows += collapsed ? 1 : count + 1;
    visible += collapsed ? 0 : count;
    prev_end = std::max(prev_end, end);
  }
  if (next.groups.empty()) {
    next.row_count = next.visible_total = non_negative(state_.list_row_count);
  } else {
    next.row_count = rows;
    next.visible_total = visible;
  }
  next.window_start = non_negative(state_.catalog_page_start);
  state_.shown_row_count = cap_int(next.row_count);
  const std::uint64_t row_count = next.row_count;
  song_rows_->replace_state(std::move(next));
  const double h = row_height();
  const double max_scroll = h * static_cast<double>(row_count) - state_.list_viewport_height;
  set_scroll(std::min(0.0, std::max(previous_y, -std::max(max_scroll, 0.0))));
}

std::pair<std::uint64_t, std::uint64_t> CatalogView::visible_row_range(std::uint64_t row_count) const {
  const double h = row_height();
  if (h <= 0) return {0, 0};
  const auto first = static_cast<std::uint64_t>(std::max(std::floor(-state_.list_scroll / h), 0.0));
  const auto count = static_cast<std::uint64_t>(std::max(std::ceil(state_.list_viewport_height / h), 0.0));
  return {first, std::min(first + count + 1, row_count)};
}

void CatalogView::request_grid_window() {
  const ViewKey::Key v = state_.current_view;
  if (state_.catalog_busy || state_.catalog_filter_kind != FilterKind::Unfiltered ||
      (v != ViewKey::Albums && v != ViewKey::Artists && v != ViewKey::Genres)) {
    return;
  }
  const std::uint64_t total = non_negative(state_.list_row_count);
  const std::uint64_t first = std::min<std::uint64_t>(non_negative(state_.grid_first_item), total);
  const std::uint64_t end = std::min<std::uint64_t>(first + non_negative(state_.grid_visible_items), total);
  if (first >= end) return;
  const std::uint64_t start = non_negative(state_.catalog_page_start);
  const std::uint64_t loaded = state_.lists.size();
  if (first >= start && end <= start + loaded) return;
  // The page starts on the block of the first entry, one block earlier
  // when the entries still fit, so a short scroll back stays inside it;
  // the next request is made from a block, never from where the last page
  // ended, so two windows cannot ask for each other's pages in turn.
  std::uint64_t offset = first / kBlock * kBlock;
  if (offset >= kBlock && end - (offset - kBlock) <= static_cast<std::uint64_t>(kPageRows)) offset -= kBlock;
  if (loaded > 0 && offset == start) return;
  refresh_view(offset);
}

void CatalogView::request_visible_rows() {
  if (!state_.song_list_active) request_grid_window();
  if (!state_.song_list_active || state_.catalog_busy || state_.list_viewport_height <= 0 || !song_list_is_virtual() ||
      !song_rows_) {
    return;
  }
  const auto& rows = *song_rows_;
  const auto& s = rows.state();
  const std::uint64_t loaded = s.slot_map.size();
  const std::uint64_t start = s.window_start;
  const std::uint64_t total = s.visible_total;
  const auto [first, end] = visible_row_range(s.row_count);
  if (first >= end) return;
  const std::uint64_t u = rows.visible_index_of_row(first);
  if (u >= total) {
    // Only folded folders after the last song are on screen: their headers
    // come with a window that reaches that song.
    if (total > 0 && start + static_cast<std::uint64_t>(kPageRows) < total) {
      refresh_view((total - 1) / kBlock * kBlock);
    }
    return;
  }
  const std::uint64_t last = std::min(rows.visible_index_of_row(end - 1), total - 1);
  const bool needed =
      loaded == 0 || (start > 0 && u < start + kMargin) || (start + loaded < total && last + kMargin >= start + loaded);
  if (!needed) return;
  const std::uint64_t reach = last + kMargin + 1;
  const std::uint64_t over = reach > static_cast<std::uint64_t>(kPageRows) ? reach - kPageRows : 0;
  const std::uint64_t c1 = kBlock * ((over + kBlock - 1) / kBlock);
  const std::uint64_t d = kBlock * (u / kBlock > 0 ? u / kBlock - 1 : 0);
  const std::uint64_t c = std::max(std::min(c1, u), d);
  if (loaded == 0 || c != start) refresh_view(c);
}

std::optional<std::uint64_t> CatalogView::row_for_position(std::uint64_t position) const {
  if (state_.song_list_active) {
    if (!song_rows_) return std::nullopt;
    return song_rows_->row_for_position(position);
  }
  const auto& numbers = state_.lists.page_row_numbers;
  std::uint64_t shown = 0;
  for (std::size_t slot = 0; slot < numbers.size(); ++slot) {
    if (numbers[slot] >= 0 && static_cast<std::uint64_t>(numbers[slot]) == position) return shown;
    if (slot >= state_.hidden_rows.size() || !state_.hidden_rows[slot]) ++shown;
  }
  return std::nullopt;
}

void CatalogView::center_on_position(std::uint64_t position) {
  const double viewport = state_.list_viewport_height;
  if (viewport <= 0) return;
  const auto row = row_for_position(position);
  if (!row) return;
  const double h = row_height();
  const double top = static_cast<double>(*row) * h;
  const double y = state_.list_scroll;
  if (top + h > -y && top < viewport - y) return;
  const double list_rows = state_.shown_row_count;
  set_scroll(-std::min(std::max(list_rows * h - viewport, 0.0), std::max(top - (viewport - h) / 2, 0.0)));
}

void CatalogView::scroll_position_into_view(std::uint64_t position) {
  const double viewport = state_.list_viewport_height;
  if (viewport <= 0) return;
  if (!state_.song_list_active && position < non_negative(state_.catalog_page_start)) return;
  const auto row = row_for_position(position);
  if (!row) return;
  const double h = row_height();
  const double top = static_cast<double>(*row) * h;
  const double y = state_.list_scroll;
  double target = -y;
  if (top < -y) {
    target = top;
  } else if (top + h > viewport - y) {
    target = top + h - viewport;
  }
  const double next = target > 0 ? -target : 0;
  if (std::abs(next - state_.list_scroll) >= 1) state_.list_scroll = next;
}

void CatalogView::toggle_folder_group(const std::string& folder, int row) {
  state_.expanded_group_key = folder;
  const double noted = state_.list_scroll;
  auto& folded = state_.folded_groups;
  auto it = std::find(folded.begin(), folded.end(), folder);
  const bool collapsing = it == folded.end();
  if (collapsing) {
    folded.push_back(folder);
  } else {
    folded.erase(it);
  }
  if (state_.song_list_active) {
    fold_in_layout(folder, collapsing);
    apply_group_visibility();
    rebuild_rows(noted);
    if (state_.current_row >= 0 && !row_for_position(static_cast<std::uint64_t>(state_.current_row))) {
      state_.current_row = -1;
    }
    if (song_rows_) {
      const auto [first, end] = visible_row_range(song_rows_->state().row_count);
      (void)end;
      const std::uint64_t p = song_rows_->visible_index_of_row(first);
      refresh_view(kBlock * (p / kBlock > 0 ? p / kBlock - 1 : 0));
    }
  } else {
    const std::int64_t page_end =
        std::min<std::int64_t>(static_cast<std::int64_t>(state_.catalog_page_start) + state_.page_row_count, INT_MAX);
    if (collapsing && row >= page_end && row < state_.list_row_count) {
      state_.current_row = -1;
      state_.list_scroll = 0;
      refresh_view(static_cast<std::uint64_t>(row));
      host_.catalog_changed();
      return;
    }
    apply_group_visibility();
    state_.shown_row_count = count_visible_rows();
    const double h = row_height();
    double y = noted;
    const double content = state_.shown_row_count * h;
    if (content > state_.list_viewport_height) y = std::max(y, -(content - state_.list_viewport_height));
    state_.list_scroll = std::min(y, 0.0);
    if (state_.current_row >= 0) {
      const auto& numbers = state_.lists.page_row_numbers;
      auto at = std::find(numbers.begin(), numbers.end(), state_.current_row);
      if (at != numbers.end() && state_.hidden_rows[static_cast<std::size_t>(at - numbers.begin())]) {
        state_.current_row = -1;
      } else {
        scroll_position_into_view(static_cast<std::uint64_t>(state_.current_row));
      }
    }
  }
  host_.catalog_changed();
}

void CatalogView::fold_in_layout(const std::string& folder, bool folded) {
  // A folder is toggled from its header, which is on screen and so among
  // the page's; the next page brings the worker's own view of the folds.
  const auto& l = state_.lists;
  auto& layout = state_.folder_groups;
  for (std::size_t slot = 0; slot < l.page_group_numbers.size() && slot < l.page_group_keys.size(); ++slot) {
    if (l.page_group_numbers[slot] < 0 || l.page_group_keys[slot] != folder) continue;
    const auto end = static_cast<std::uint64_t>(l.page_group_numbers[slot]);
    const auto at = std::lower_bound(layout.ends.begin(), layout.ends.end(), end);
    if (at == layout.ends.end() || *at != end) return;
    const auto i = static_cast<std::size_t>(at - layout.ends.begin());
    if (i < layout.folded.size()) layout.folded[i] = folded;
    return;
  }
}

std::pair<std::uint64_t, std::uint64_t> CatalogView::screen_rows(std::uint64_t rows) const {
  const double h = row_height();
  if (h <= 0) return {0, 0};
  const auto first = static_cast<std::uint64_t>(std::max(std::floor(-state_.list_scroll / h), 0.0));
  const auto end =
      static_cast<std::uint64_t>(std::max(std::ceil((state_.list_viewport_height - state_.list_scroll) / h), 0.0));
  return {std::min(first, rows), std::min(end, rows)};
}

void CatalogView::move_current_row(int step) {
  const int c = state_.current_row;
  const std::uint64_t n = non_negative(state_.list_row_count);
  const bool is_virtual = state_.song_list_active;
  std::optional<std::uint64_t> target;
  if (c >= 0) {
    if (step == 0 || n == 0) return;
    target = step > 0 ? std::min<std::uint64_t>(static_cast<std::uint64_t>(c) + 1, n - 1)
                      : static_cast<std::uint64_t>(std::max(c - 1, 0));
  } else {
    if (is_virtual && song_rows_) {
      const auto [first, end] = screen_rows(song_rows_->state().row_count);
      for (std::uint64_t k = 0; k < end - std::min(first, end) && !target; ++k) {
        const std::uint64_t row = step >= 0 ? first + k : end - 1 - k;
        target = song_rows_->position_of_row(row);
      }
    } else if (!is_virtual) {
      const auto& shown_slots = state_.visible_slots;
      const auto [first, end] = screen_rows(shown_slots.size());
      for (std::uint64_t k = 0; k < end - std::min(first, end) && !target; ++k) {
        const auto slot = static_cast<std::size_t>(shown_slots[step >= 0 ? first + k : end - 1 - k]);
        const int number = state_.lists.page_row_numbers[slot];
        if (number >= 0) target = static_cast<std::uint64_t>(number);
      }
    }
    if (!target) {
      if (step == 0 || n == 0) return;
      target = step < 0 ? n - 1 : 0;
    }
  }
  if (is_virtual) {
    if (!song_rows_) return;
    target = song_rows_->skip_collapsed(*target, step > 0);
    if (!target) return;
    state_.current_row = cap_int(*target);
    scroll_position_into_view(*target);
    host_.catalog_changed();
    request_visible_rows();
    return;
  }
  state_.current_row = cap_int(*target);
  const std::uint64_t o = non_negative(state_.catalog_page_start);
  if (*target < o) {
    refresh_view(o < kBlock ? 0 : o - kBlock);
  } else if (*target >= o + non_negative(state_.page_row_count)) {
    refresh_view(o + kBlock);
  } else {
    scroll_position_into_view(*target);
  }
  host_.catalog_changed();
}

void CatalogView::jump_current_row(int code) {
  if (code != 2 && code != 3 && code != -2 && code != -3) return;
  std::uint64_t k = 0;
  if (state_.list_viewport_height > 0) {
    if (state_.song_list_active && song_rows_) {
      const auto [first, end] = screen_rows(song_rows_->state().row_count);
      for (std::uint64_t r = first; r < end; ++r) k += song_rows_->position_of_row(r) ? 1 : 0;
    } else if (!state_.song_list_active) {
      const auto [first, end] = screen_rows(state_.visible_slots.size());
      for (std::uint64_t r = first; r < end; ++r) {
        k += state_.lists.page_row_numbers[static_cast<std::size_t>(state_.visible_slots[r])] >= 0 ? 1 : 0;
      }
    }
  }
  k = std::max<std::uint64_t>(k, 1);
  if (state_.list_row_count < 1) return;
  const std::uint64_t last = static_cast<std::uint64_t>(state_.list_row_count) - 1;
  const std::uint64_t c = non_negative(state_.current_row);
  std::uint64_t target = 0;
  switch (code) {
    case 2:
      target = last;
      break;
    case 3:
      target = std::min(c + k, last);
      break;
    case -3:
      target = c > k ? c - k : 0;
      break;
    default:
      target = 0;
      break;
  }
  if (state_.song_list_active) {
    if (!song_rows_) return;
    auto shown = song_rows_->skip_collapsed(target, !(code < 0 || target == last));
    if (!shown) return;
    state_.current_row = cap_int(*shown);
    scroll_position_into_view(*shown);
    host_.catalog_changed();
    request_visible_rows();
    return;
  }
  state_.current_row = cap_int(target);
  const std::uint64_t o = non_negative(state_.catalog_page_start);
  if (target >= o && target < o + non_negative(state_.page_row_count)) {
    scroll_position_into_view(target);
  } else {
    refresh_view(target / kBlock * kBlock);
  }
  host_.catalog_changed();
}

}  // namespace melvo::catalog
