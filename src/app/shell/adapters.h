#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <QObject>

#include "app/catalog/page_rows.h"
#include "app/catalog/view.h"
#include "app/playback/lookups.h"
#include "app/playback/window.h"

namespace melvo::app {

class MainWindow;
class NowPlayingState;
class PanelState;
class SettingsState;

// The transport operations' view of the main window. The now-playing and
// transport members go through the now-playing state, whether a track is
// loaded and a next one can play through the panel state, and the mixing
// and resume settings through the settings state, their owners; the list
// order is the window's. Once the window is gone reads give zero values
// and writes do nothing.
class WindowPlayer final : public playback::PlayerWindow {
 public:
  WindowPlayer(MainWindow& window, PanelState& panel, NowPlayingState& now, const SettingsState& settings)
      : window_(window), panel_(panel), now_(now), settings_(settings) {}

  float volume() const override;
  bool volume_zero() const override;
  bool awaiting_engine() const override;
  bool mix_tracks() const override;
  int mix_seconds() const override;
  std::string catalog_sort() const override;
  bool remember_track() const override;

  void set_awaiting_engine(bool value) override;
  void set_track_loaded(bool value) override;
  void set_can_go_next(bool value) override;
  void set_can_go_previous(bool value) override;
  void set_repeat_mode(RepeatMode mode) override;
  void set_shuffle(bool value) override;
  void set_playback_status(playback::PlaybackStatus::Status status) override;
  void set_volume(float volume, float percent, bool zero) override;
  void set_position(double seconds, double seek_value, const std::string& text) override;
  void show_notice(std::string_view spanish_text) override;
  void raise_set_volume(float volume) override;
  void raise_save_volume() override;

 private:
  MainWindow& window_;
  PanelState& panel_;
  NowPlayingState& now_;
  const SettingsState& settings_;
};

// Next-track lookups over the queue table and the playback collections.
class LibraryLookups final : public playback::CollectionLookups {
 public:
  Result<std::optional<std::string>> queue_path_at(library::Database& db, std::int64_t position) override;
  Result<std::optional<std::string>> collection_next_path(library::Database& db,
                                                          const catalog::PlaybackCollection& collection,
                                                          const std::optional<std::string>& current) override;
  Result<std::optional<std::string>> playlist_next_path(library::Database& db, std::int64_t playlist,
                                                        const std::optional<std::string>& current,
                                                        bool shuffle) override;
};

// Keeps the catalog's browsing state and the main window's browsing
// properties in step: what the catalog changes is published to the window
// (only the members that differ), and what the user changes (search, sort,
// scrolling…) flows back into the state as it changes.
class WindowCatalogHost final : public QObject, public catalog::CatalogHost {
  Q_OBJECT

 public:
  explicit WindowCatalogHost(MainWindow& window);
  ~WindowCatalogHost() override;

  // The view whose state is mirrored; set once it exists.
  void attach(catalog::CatalogView* view);

  void show_notice(std::string_view spanish) override;
  void catalog_changed() override;
  void after_drawn(std::function<void()> drawn) override;

  // Copies the UI-written members from the window into the state.
  void pull();
  // Writes every mirrored member that differs into the window.
  void publish();
  // The page's row model as the window was last handed it; none before.
  catalog::PageRows* shown_page_rows() const { return given_page_rows_; }

 private slots:
  void window_changed();

 private:
  struct Shown;

  MainWindow& window_;
  catalog::CatalogView* view_ = nullptr;
  std::unique_ptr<Shown> shown_;
  // The shown page as one row model, beside its lists.
  catalog::PageRows* page_rows_ = nullptr;
  // The row models the window was last handed.
  catalog_scroll::CatalogRows* given_song_rows_ = nullptr;
  catalog::PageRows* given_page_rows_ = nullptr;
  std::vector<bool> given_added_flags_;
  bool publishing_ = false;
};

}  // namespace melvo::app
