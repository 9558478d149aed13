#include "app/catalog/navigation.h"

#include <climits>

#include "app/catalog/queries.h"
#include "app/event_log.h"

namespace melvo::catalog {
namespace {

// The preferences keep the view's text.
void save_view(PreferenceAccess& preferences, ViewKey::Key view) {
  preferences.prefs.view = text_of(view);
  if (!preferences.save(preferences.prefs)) (void)app::log_error_code(app::ErrorCode::preferences_save_failed);
}

int playlist_id_of(const std::string& key) {
  const auto id = parse_id(key);
  if (!id || *id < INT_MIN || *id > INT_MAX) return -1;
  return static_cast<int>(*id);
}

}  // namespace

void open_collection(CatalogView& view, PreferenceAccess& preferences, FilterKind::Kind kind, const std::string& title,
                     const std::string& key) {
  // The kind comes from QML as a plain number.
  if (!filter_kind_at(kind) || kind == FilterKind::Unfiltered || kind == FilterKind::Individual) return;
  auto& s = view.state();
  s.catalog_filter_kind = kind;
  s.catalog_filter_label = title;
  s.catalog_filter_value = kind == FilterKind::Source && s.catalog_folder_tree ? std::string() : key;
  if (kind == FilterKind::Playlist) {
    s.library_search_text.clear();
    s.open_playlist_id = playlist_id_of(key);
    s.open_playlist_name = s.catalog_filter_label;
    if (s.current_view != ViewKey::Playlists) s.current_view = ViewKey::Songs;
  } else if (kind == FilterKind::Directory || (kind == FilterKind::Source && s.catalog_folder_tree)) {
    s.current_view = ViewKey::Folders;
    save_view(preferences, ViewKey::Folders);
  } else {
    s.current_view = ViewKey::Songs;
    save_view(preferences, ViewKey::Songs);
  }
  s.list_scroll = 0;
  s.current_row = -1;
  view.refresh_view(0);
  view.host().catalog_changed();
}

void navigate_back(CatalogView& view, PreferenceAccess& preferences) {
  auto& s = view.state();
  // With nothing open there is no level to leave.
  if (s.catalog_filter_kind == FilterKind::Unfiltered) return;
  bool within_source = false;
  if (s.catalog_filter_kind == FilterKind::Directory) {
    const std::string folder = s.catalog_filter_value;
    if (const auto slash = folder.rfind('/'); slash != std::string::npos) {
      s.catalog_filter_value = folder.substr(0, slash);
      within_source = true;
    } else if (!folder.empty()) {
      s.catalog_filter_kind = FilterKind::Source;
      s.catalog_filter_value.clear();
      within_source = true;
    }
  }
  if (!within_source) {
    const FilterKind::Kind kind = s.catalog_filter_kind;
    s.catalog_filter_kind = FilterKind::Unfiltered;
    s.catalog_filter_label.clear();
    s.catalog_filter_value.clear();
    // A group kind shares its section's text; the songs for any other.
    ViewKey::Key parent = view_key(text_of(kind)).value_or(ViewKey::Songs);
    if (kind == FilterKind::Playlist) parent = ViewKey::Playlists;
    if (kind == FilterKind::Source || kind == FilterKind::Directory) parent = ViewKey::Folders;
    s.current_view = parent;
    save_view(preferences, parent);
  }
  view.refresh_view(0);
  view.host().catalog_changed();
}

}  // namespace melvo::catalog
