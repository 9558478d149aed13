#include "app/wiring/navigation.h"

#include <algorithm>
#include <limits>

#include "app/catalog/view.h"
#include "app/event_log.h"
#include "app/main_window/main_window.h"
#include "app/wiring/notices.h"

namespace melvo::navigation {
namespace {

std::string text_of(const QString& text) { return text.toStdString(); }

// The search text and sort are the user's, read from the window; the
// grouping is the catalog's.
ViewStateKey key_for(const app::MainWindow& main, const catalog::BrowseState& browse, catalog::ViewKey::Key view) {
  return {view, text_of(main.get(mw::library_search_text)), text_of(main.get(mw::catalog_sort)),
          browse.catalog_folder_tree};
}

// Asks for the current view's list from `first_row`; the generation of the
// request, or none when no request could be placed.
std::optional<std::uint64_t> request_page(catalog::CatalogView* catalog, std::int64_t first_row) {
  if (catalog == nullptr) return std::nullopt;
  auto generation = catalog->refresh_view(static_cast<std::uint64_t>(std::max<std::int64_t>(first_row, 0)));
  catalog->host().catalog_changed();
  return generation;
}

// The page slot of the selected song: the slot whose list position is the
// window's current row. Read from the catalog's page, not the window's copy.
std::optional<std::size_t> selected_slot(const app::MainWindow& main, const catalog::CatalogView* catalog) {
  const int selected = main.get(mw::current_row);
  if (selected < 0 || catalog == nullptr) return std::nullopt;
  const auto& numbers = catalog->state().lists.page_row_numbers;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (numbers[i] == selected) return i;
  }
  return std::nullopt;
}

void raise_with_selected_key(app::MainWindow& main, const catalog::CatalogView* catalog,
                             app::Callback<qint64> callback) {
  const auto slot = selected_slot(main, catalog);
  if (!slot) return;
  const auto& keys = catalog->state().lists.page_song_keys;
  if (*slot >= keys.size() || keys[*slot] <= 0) return;
  main.raise(callback, qint64{keys[*slot]});
}

}  // namespace

const catalog::BrowseState& browse_state(const catalog::CatalogView* catalog) {
  static const catalog::BrowseState none;
  return catalog != nullptr ? catalog->state() : none;
}

bool inside_collection(const catalog::BrowseState& browse) {
  return browse.catalog_filter_kind != catalog::FilterKind::Unfiltered;
}

void navigate(app::MainWindow& main, NavigationState& state, catalog::CatalogView* catalog,
              settings::Preferences& prefs, catalog::ViewKey::Key view) {
  if (!catalog::view_key_at(view)) return;
  // The list being left, as the catalog holds it.
  const catalog::BrowseState& left = browse_state(catalog);
  const catalog::ViewKey::Key leaving = left.current_view;
  const bool remember = !left.catalog_busy && !inside_collection(left) && leaving != catalog::ViewKey::Support &&
                        leaving != catalog::ViewKey::Home && leaving != catalog::ViewKey::Settings;
  if (remember) {
    const ViewStateKey key = key_for(main, left, leaving);
    std::erase_if(state.view_states,
                  [&](const auto& entry) { return entry.first.view == leaving && entry.first != key; });
    state.view_states[key] = ViewState{std::max<std::int64_t>(left.catalog_page_start, 0),
                                       static_cast<float>(main.get(mw::list_scroll)), main.get(mw::current_row)};
  }
  ViewState target;
  if (auto found = state.view_states.find(key_for(main, left, view)); found != state.view_states.end()) {
    target = found->second;
  }
  state.scroll_restore.reset();

  if (catalog != nullptr) {
    catalog::BrowseState& browse = catalog->state();
    browse.current_view = view;
    browse.catalog_filter_kind = catalog::FilterKind::Unfiltered;
    browse.catalog_filter_label.clear();
    browse.catalog_filter_value.clear();
    browse.list_scroll = target.viewport_y;
    browse.current_row = -1;
  }
  main.set(mw::catalog_filter_kind, catalog::FilterKind::Unfiltered);
  main.set(mw::catalog_filter_label, QString());
  main.set(mw::catalog_filter_value, QString());
  main.set(mw::current_view, view);
  main.set(mw::list_scroll, double(target.viewport_y));
  main.set(mw::current_row, -1);

  if (auto generation = request_page(catalog, target.first_row)) {
    state.scroll_restore = ScrollRestore{*generation, target.first_row, target.viewport_y, target.selected_row};
  }

  // The preferences keep the view's text.
  prefs.view = catalog::text_of(view);
  if (!settings::save_preferences(prefs)) {
    (void)app::log_error_code(app::ErrorCode::preferences_save_failed);
    wiring::show_notice(main, kViewSaveFailed);
  }
}

void apply_scroll_restore(app::MainWindow& main, NavigationState& state, catalog::CatalogView* catalog) {
  if (!state.scroll_restore || browse_state(catalog).catalog_busy) return;
  const ScrollRestore restore = *state.scroll_restore;
  state.scroll_restore.reset();
  if (catalog != nullptr) {
    catalog->state().list_scroll = restore.viewport_y;
    catalog->state().current_row = restore.selected_row;
  }
  main.set(mw::list_scroll, double(restore.viewport_y));
  main.set(mw::current_row, restore.selected_row);
}

void restart_from_top(app::MainWindow& main, catalog::CatalogView* catalog) {
  main.set(mw::current_row, -1);
  main.set(mw::list_scroll, 0.0);
  if (catalog == nullptr) return;
  catalog->state().current_row = -1;
  catalog->state().library_search_text = text_of(main.get(mw::library_search_text));
  catalog->search_edited();
}

PageRequester catalog_requester(catalog::CatalogView* catalog) {
  return [catalog](std::int64_t first_row) { return request_page(catalog, first_row); };
}

void change_page(const catalog::BrowseState& browse, const PageRequester& request, int direction) {
  // The home page is one whole page: its total counts the library's songs
  // for the counter line, not rows past the few it shows, and its rows are
  // the same at any offset. The list page kept hidden under it asks for a
  // next page whenever the notice line changes its height; that would
  // only read the home page again, and start its rows further down.
  if (browse.catalog_busy || browse.current_view == catalog::ViewKey::Home) return;
  const std::int64_t first = std::max(browse.catalog_page_start, 0);
  if (direction < 0) {
    if (browse.catalog_page_start < 1) return;
    request(first < kPageRows ? 0 : first - kPageRows);
    return;
  }
  const std::int64_t shown = std::max(browse.page_row_count, 0);
  if (first + shown >= std::max(browse.list_row_count, 0)) return;
  request(first + kPageRows);
}

void play_selected_row(app::MainWindow& main, const catalog::CatalogView* catalog) {
  raise_with_selected_key(main, catalog, mw::play_song);
}

void enqueue_selected_row(app::MainWindow& main, const catalog::CatalogView* catalog) {
  raise_with_selected_key(main, catalog, mw::enqueue_song);
}

void exclude_selected_row(app::MainWindow& main, const catalog::CatalogView* catalog) {
  raise_with_selected_key(main, catalog, mw::remove_from_library);
}

void set_selected_group_expanded(app::MainWindow& main, const catalog::CatalogView* catalog, bool expand) {
  if (catalog == nullptr || catalog->state().current_view != catalog::ViewKey::Songs) return;
  const catalog::BrowseState& browse = catalog->state();
  const auto& page = browse.lists;
  const auto& kinds = page.page_row_kinds;
  const auto& numbers = page.page_group_numbers;
  auto group_of = [&](std::size_t i) {
    return i < page.page_group_keys.size() ? QString::fromStdString(page.page_group_keys[i]) : QString();
  };
  auto first_header = [&](auto matches) -> std::optional<std::size_t> {
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      if (kinds[i] == catalog::RowKind::FolderGroup && matches(i)) return i;
    }
    return std::nullopt;
  };

  std::optional<std::size_t> header;
  if (auto selected = selected_slot(main, catalog);
      selected && *selected < kinds.size() && kinds[*selected] == catalog::RowKind::Track) {
    const QString key = group_of(*selected);
    header = first_header([&](std::size_t i) { return group_of(i) == key; });
  }
  if (!header) {
    const QString last = QString::fromStdString(browse.expanded_group_key);
    header = first_header([&](std::size_t i) { return group_of(i) == last; });
  }
  if (!header) header = first_header([](std::size_t) { return true; });
  if (!header) return;

  const QString key = group_of(*header);
  const bool folded = std::ranges::find(browse.folded_groups, key.toStdString()) != browse.folded_groups.end();
  if (expand != folded) return;
  const int number = *header < numbers.size() ? std::max(numbers[*header], 0) : 0;
  main.raise(mw::set_group_expanded, key, number);
}

}  // namespace melvo::navigation
