#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "app/settings/preferences.h"
#include "vocab/catalog_keys.h"

namespace melvo::app {
class MainWindow;
}
namespace melvo::catalog {
class CatalogView;
struct BrowseState;
}  // namespace melvo::catalog

namespace melvo::navigation {

// A remembered list position belongs to a view together with the search
// text, sort and folder grouping it was seen with.
struct ViewStateKey {
  catalog::ViewKey::Key view = catalog::ViewKey::Home;
  std::string search;
  std::string sort;
  bool folder_tree = false;
  auto operator<=>(const ViewStateKey&) const = default;
};

struct ViewState {
  std::int64_t first_row = 0;
  float viewport_y = 0;
  int selected_row = -1;
  bool operator==(const ViewState&) const = default;
};

// A position to bring back once the page of request `generation` arrives.
struct ScrollRestore {
  std::uint64_t generation = 0;
  std::int64_t first_row = 0;
  float viewport_y = 0;
  int selected_row = -1;
  bool operator==(const ScrollRestore&) const = default;
};

// Shared by the navigation handlers and the catalog page delivery. At
// most one remembered state per view name.
struct NavigationState {
  std::map<ViewStateKey, ViewState> view_states;
  std::optional<ScrollRestore> scroll_restore;
};

inline constexpr std::int64_t kPageRows = 40;
inline constexpr std::string_view kViewSaveFailed = "No se pudo guardar la última vista";

// What navigation decides from: the catalog's browsing state, which the
// catalog host hands to the window, never the window's copy of it. Without
// a catalog, an idle home view with nothing loaded.
const catalog::BrowseState& browse_state(const catalog::CatalogView* catalog);
// A collection (an album, artist, genre, folder…) is open in the view.
bool inside_collection(const catalog::BrowseState& browse);

// Switches to `view` (a number outside the views changes nothing), remembering where the
// list of the view being left stood and bringing back the new view's.
// Stores the view as the `view` preference.
void navigate(app::MainWindow& main, NavigationState& state, catalog::CatalogView* catalog,
              settings::Preferences& prefs, catalog::ViewKey::Key view);

// Once the page a navigation asked for is on display (the catalog is no
// longer busy), brings back the remembered scroll offset and selection.
void apply_scroll_restore(app::MainWindow& main, NavigationState& state, catalog::CatalogView* catalog);

// A new search text: no selection, back to the top, first page.
void restart_from_top(app::MainWindow& main, catalog::CatalogView* catalog);
// Places the catalog's request for the current view from a first row: the
// request's generation, or none when no request could be placed.
using PageRequester = std::function<std::optional<std::uint64_t>(std::int64_t first_row)>;
PageRequester catalog_requester(catalog::CatalogView* catalog);

// The previous (direction < 0) or next page of 40 rows of the list
// `browse` holds; nothing while a page is on its way.
void change_page(const catalog::BrowseState& browse, const PageRequester& request, int direction);

// The selected row's song on the catalog's page on display: play it, queue
// it, or take it out of the library, through the window's own song callbacks.
void play_selected_row(app::MainWindow& main, const catalog::CatalogView* catalog);
void enqueue_selected_row(app::MainWindow& main, const catalog::CatalogView* catalog);
void exclude_selected_row(app::MainWindow& main, const catalog::CatalogView* catalog);
// Folds or unfolds the folder group of the selection (song list only).
void set_selected_group_expanded(app::MainWindow& main, const catalog::CatalogView* catalog, bool expand);

}  // namespace melvo::navigation
