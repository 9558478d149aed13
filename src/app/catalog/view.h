#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QObject>
#include <QPointer>

#include "app/catalog/catalog_scroll.h"
#include "app/catalog/rows.h"
#include "app/catalog/types.h"
#include "app/catalog/worker.h"

namespace melvo::catalog {

// The main window's browsing members that the catalog reads and writes,
// under their canonical names. The shell mirrors them into the window.
struct BrowseState {
  ViewKey::Key current_view = ViewKey::Home;
  std::string library_search_text;
  FilterKind::Kind catalog_filter_kind = FilterKind::Unfiltered;
  std::string catalog_filter_label;  // first value of the open collection
  std::string catalog_filter_value;  // second value
  std::string catalog_sort = "title-asc";
  std::string song_display_format = kFormatTitleArtist;
  bool catalog_folder_tree = false;
  bool catalog_folder_listing = true;
  int picker_target_playlist = -1;
  int open_playlist_id = -1;
  std::string open_playlist_name;

  bool catalog_busy = false;
  bool song_list_active = false;
  int list_row_count = 0;
  int page_row_count = 0;
  int catalog_page_start = 0;
  int shown_row_count = 0;
  int current_row = -1;
  double list_scroll = 0;
  double list_viewport_height = 0;
  double interface_scale = 1.0;
  // The entries a card grid shows (plus its margin rows), from its first
  // entry in the whole list; the grid views load the page that holds them.
  int grid_first_item = 0;
  int grid_visible_items = 0;
  std::vector<std::string> folded_groups;
  std::string expanded_group_key;

  PageLists lists;
  // Where every folder group of the virtual song list lies (empty for any
  // other list); the page's lists hold only the headers of its window.
  FolderGroupLayout folder_groups;
  std::vector<bool> hidden_rows;
  std::vector<bool> collapsed_headers;
  std::vector<int> visible_slots;
  std::vector<bool> picker_in_playlist;
  int home_album_count = 0;
  int home_artist_count = 0;
  int home_recent_count = 0;
  std::vector<int> home_suggestion_kinds;
};

// What the catalog needs from the shell that hosts it.
class CatalogHost {
 public:
  virtual ~CatalogHost() = default;
  // Shows a Spanish message (the host translates it) in the notice line.
  virtual void show_notice(std::string_view spanish) = 0;
  // The browsing state changed and should be published to the window.
  virtual void catalog_changed() = 0;
  // Calls `drawn` once what was published to the window is on screen; at
  // once where nothing is drawn.
  virtual void after_drawn(std::function<void()> drawn) { drawn(); }
};

// The UI-thread side of the catalog: builds requests from the browsing
// state, applies the pages that come back (only the newest one), keeps the
// virtual-scroll model supplied and moves through the list by keyboard.
class CatalogView : public QObject {
 public:
  // `worker` may be empty (no library): then no request is ever sent.
  CatalogView(CatalogHost& host, std::unique_ptr<CatalogWorker> worker);
  ~CatalogView() override;

  BrowseState& state() { return state_; }
  const BrowseState& state() const { return state_; }
  TrackPathIndex& track_paths() { return track_paths_; }
  CatalogHost& host() { return host_; }
  // The row model of the window's list, one for the view's whole life:
  // the virtual rows of the song list in virtual mode, else one row per
  // shown slot of the page (show_page_slots). The list keeps its rows for
  // reuse across a change of list; a new model would get the old model's
  // rows with the old values still on them.
  catalog_scroll::CatalogRows* song_rows() const { return song_rows_.data(); }

  // Builds the request of the current view and submits it.
  std::optional<std::uint64_t> refresh_view(std::uint64_t offset);
  // A search edit: no current row, back to the top, first page.
  void search_edited();
  // Runs on the UI thread when the worker published a page.
  void hand_over_page();
  // Runs on the UI thread each time a page leaves the catalog idle, before
  // the host hands the state to the window; one listener, replaced by the
  // next.
  void set_idle_listener(std::function<void()> listener) { idle_listener_ = std::move(listener); }
  void apply_catalog_page(CatalogPage page);

  // Makes the rows of a list the view does not page itself (the song list
  // not in virtual mode) the page's shown slots in order; the host calls
  // it as it hands such a list to the window.
  void show_page_slots();

  bool song_list_is_virtual() const;
  double row_height() const;
  void apply_group_visibility();
  int count_visible_rows() const;

  void rebuild_rows(double previous_y);
  void request_visible_rows();
  // In a card grid view, loads the page that holds the grid's entries when
  // the loaded page does not.
  void request_grid_window();
  std::pair<std::uint64_t, std::uint64_t> visible_row_range(std::uint64_t row_count) const;
  std::optional<std::uint64_t> row_for_position(std::uint64_t position) const;
  void center_on_position(std::uint64_t position);
  void scroll_position_into_view(std::uint64_t position);

  void toggle_folder_group(const std::string& folder, int row);
  void move_current_row(int step);
  void jump_current_row(int code);

 private:
  std::vector<std::string> collapsed_folders_for_request() const;
  // Folds or unfolds a group of the layout, found by a header of the page.
  void fold_in_layout(const std::string& folder, bool folded);
  std::pair<std::uint64_t, std::uint64_t> screen_rows(std::uint64_t rows) const;
  void set_scroll(double y);

  CatalogHost& host_;
  std::function<void()> idle_listener_;
  std::unique_ptr<CatalogWorker> worker_;
  BrowseState state_;
  TrackPathIndex track_paths_;
  QPointer<catalog_scroll::CatalogRows> song_rows_;
};

}  // namespace melvo::catalog
