#pragma once

#include <QImage>
#include <QPointer>
#include <QTimer>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "app/settings/palette.h"
#include "app/settings/preferences.h"
#include "app/settings/shortcuts.h"
#include "util/status.h"

namespace melvo::settings {

// The main-window members that the settings logic reads and writes. Names
// follow the main window's canonical property names; members of the main
// window's UI globals are marked with the global that holds them.
enum class WindowFlag {
  remember_track,
  startup_sound,
  mix_tracks,
  watch_library,
  scan_at_start,
  scan_subfolders,
  remember_window,
  prefer_primary_monitor,
  sidebar_player,
  remember_volume,
  normalize_volume,
  skip_silence,
  initial_repeat,
  remember_shuffle,
  advance_after_track,
  notify_track_changes,
  notify_show_cover,
  catalog_folder_tree,
  global_shortcuts_enabled,
  classic_theme,
  dark,
  system_prefers_dark,  // read only: the desktop prefers a dark scheme
  focus_mode_active,
  remember_track_switch,
  primary_monitor_switch,
  shuffle,  // read only: the player's shuffle state
  start_with_system,
  autostart_busy,
  notice_transient,
  notice_timer_running,
  waveform,             // VisualisationState
  live_levels,          // VisualisationState
  rounded_live_levels,  // VisualisationState
  custom_palette,       // Theme
  background_loading,   // BackgroundState.loading
};

enum class WindowNumber {
  mix_seconds,
  scan_minimum_mb,
  notify_duration,
  font_index,
  audio_output_index,
  settings_search_selection,
  language_index,
  interface_size,   // Theme.interface_scale_percent
  background_slot,  // BackgroundState.slot
};

enum class WindowReal { notify_opacity, list_scroll, queue_scroll, settings_search_scroll };

enum class WindowText {
  notify_controls,
  notify_position,
  notify_origin,
  catalog_display,
  catalog_sort,
  font_family_label,
  theme_mode,
  shortcut_play_pause,
  shortcut_previous,
  shortcut_next,
  shortcut_search,
  shortcut_queue,
  shortcut_collapse_group,
  shortcut_expand_group,
  global_previous,
  global_play_pause,
  global_next,
  global_search,
  global_mini_player,
  global_track_notice,
  notice_text,
  app_version,
  settings_search_text,   // read only
  background_image_path,  // BackgroundState.image_path: the URL shown or loading
};

enum class WindowList {
  font_choices,
  audio_output_choices,
  audio_output_choices_2,  // the device ids, row for row
  settings_search_results,
  language_choices,
  palette_choices,
  active_palette_colours,  // PaletteTools: the five accents the UI paints in the active mode
  background_slot_names,   // BackgroundState.slot_names
};

enum class WindowBinding {
  play_pause_keys,
  previous_keys,
  next_keys,
  search_keys,
  queue_keys,
  collapse_group_keys,
  expand_group_keys,
};

// Main-window callbacks without arguments that the settings raise.
enum class WindowSignal { refresh_notice_title, close_notice, add_folder, show_compact_player, preview_notice };

// Handlers the settings pages call through the main window (installed once
// by start_page_workers).
struct SettingsPageHandlers {
  std::function<void(int)> choose_language;
  std::function<void(int)> choose_output_device;
  std::function<void(const std::string&)> choose_font;
  std::function<void(const std::string&)> search_settings;
  std::function<void(bool, int)> set_track_mixing;
  std::function<void(const std::array<std::string, 5>&)> save_accent_colours;
  std::function<void(const std::string&)> settings_action;
};

// The colour text helpers of the theme editor's colour fields. Colours are
// 0xAARRGGBB.
struct ColourTextHelpers {
  std::function<std::uint32_t(const std::string&, std::uint32_t fallback)> parse;
  std::function<std::string(std::uint32_t)> format;
};

// The main window as the settings logic sees it. Only the UI thread calls
// it. It is always owned by a shared_ptr, so workers can hold it weakly.
class SettingsWindow : public std::enable_shared_from_this<SettingsWindow> {
 public:
  virtual ~SettingsWindow() = default;

  virtual bool flag(WindowFlag) const = 0;
  virtual void set_flag(WindowFlag, bool) = 0;
  virtual int number(WindowNumber) const = 0;
  virtual void set_number(WindowNumber, int) = 0;
  virtual void set_real(WindowReal, double) = 0;
  virtual std::string text(WindowText) const = 0;
  virtual void set_text(WindowText, const std::string&) = 0;
  // Nothing when the property does not hold a list of texts.
  virtual std::optional<std::vector<std::string>> list(WindowList) const = 0;
  virtual void set_list(WindowList, const std::vector<std::string>&) = 0;
  virtual void set_binding(WindowBinding, const KeyBinding&) = 0;
  virtual void raise(WindowSignal) = 0;

  // Restarts the running notice timer for a full interval.
  virtual void restart_notice_timer() = 0;
  // Theme: the five accent colours, opaque, in palette order.
  virtual void set_theme_colours(const settings_tools::Palette&) = 0;
  // BackgroundState: the picture painted behind the "transparent" theme.
  virtual void set_background_image(const QImage&) = 0;
  // Opens an https address in the desktop's browser.
  virtual bool open_url(const std::string& url) = 0;
  // UpdateState's action callback ("updates", "updates-auto").
  virtual void update_action(const std::string& action) = 0;

  // The compact player and focus-mode windows.
  virtual bool secondary_windows_exist() const = 0;
  virtual void set_secondary_interface_size(int percent) = 0;
  // Copies the theme and display state over, shows the focus window and
  // keeps it off the taskbar.
  virtual void show_focus_window() = 0;
  // Hides the focus window and empties its two pictures.
  virtual void hide_focus_window() = 0;

  virtual void install_page_handlers(SettingsPageHandlers) = 0;
  virtual void install_colour_helpers(ColourTextHelpers) = 0;
};

// A weak handle to the main window with the thread that created it.
struct WindowHandle {
  std::weak_ptr<SettingsWindow> window;
  std::thread::id ui_thread;
  // The window, when called on its UI thread while it still exists.
  std::shared_ptr<SettingsWindow> lock() const;
};

// A handle on the calling (UI) thread.
WindowHandle handle_for(SettingsWindow& window);

// Runs `fn` on the UI event loop with the window, only on the recorded UI
// thread and while the window exists. Dropped when no event loop runs.
void post_to_ui(const WindowHandle& handle, std::function<void(SettingsWindow&)> fn);

// Runs a short job on the shared bounded worker pool.
void run_detached(std::function<void()> job);

// The one shared preference record of the running program.
using PreferenceCell = std::shared_ptr<Preferences>;

// The six global trigger texts (previous, play_pause, next, search,
// mini_player, track_notice) and the enabled flag.
struct GlobalShortcutSettings {
  std::array<std::string, 6> triggers;
  bool enabled = true;
  bool operator==(const GlobalShortcutSettings&) const = default;
};

// The hotkey service's command channel.
class HotkeyService {
 public:
  virtual ~HotkeyService() = default;
  // False when the service's thread has ended.
  virtual bool send(const GlobalShortcutSettings& settings) = 0;
};

// The audio engine's command channel; failed sends are dropped by callers.
class EngineCommands {
 public:
  virtual ~EngineCommands() = default;
  virtual bool set_normalize_volume(bool on) = 0;
  virtual bool set_skip_silence(bool on) = 0;
  virtual bool set_output_device(const std::string& id) = 0;
};

// The library indexer's command channel.
class IndexerCommands {
 public:
  virtual ~IndexerCommands() = default;
  virtual bool set_scan_options(bool watch_library, bool scan_subfolders, std::uint64_t minimum_bytes) = 0;
  virtual bool rescan_folders() = 0;
};

// The catalog logic: reloads the visible list from a row offset.
class CatalogView {
 public:
  virtual ~CatalogView() = default;
  virtual void reload_view(int offset) = 0;
};

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

// Desktop file and message dialogs; they block the UI thread while open.
// Nothing means cancelled (or the dialog could not be shown).
class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  virtual std::optional<std::filesystem::path> save_file(const std::string& title,
                                                         const std::string& suggested_name) = 0;
  virtual std::optional<std::filesystem::path> open_file(const std::string& title,
                                                         const std::optional<FileFilter>& filter,
                                                         const std::optional<std::filesystem::path>& start_dir) = 0;
  // An information dialog with OK and Cancel; true only for OK.
  virtual bool confirm(const std::string& title, const std::string& description) = 0;
};

struct OutputDevice {
  std::string id;
  std::string label;
};

// Facts gathered on worker threads; each call may come from any thread.
class SystemFacts {
 public:
  virtual ~SystemFacts() = default;
  virtual Result<bool> autostart_enabled() = 0;
  virtual Status set_autostart(bool enabled) = 0;
  // The devices the sound system reports (the system default excluded).
  virtual std::vector<OutputDevice> output_devices() = 0;
};

// Global shortcuts waiting for the hotkey service's answer.
struct PendingGlobalShortcuts {
  std::optional<Preferences> record;
  // Runs only while `record` waits: the answer, a closed channel or the
  // time-out itself stops it.
  QPointer<QTimer> timeout;
  int timeout_ms = 120'000;
  // Answers still to come for requests given up on at the time-out: the
  // desktop may yet answer them, so no new request goes out meanwhile, or
  // a late answer would be taken for the new request's.
  int abandoned = 0;
  // Requests that put the stored shortcuts back after the desktop accepted
  // an abandoned one; waited for the same way.
  int restoring = 0;
};

// Everything the settings handlers capture when they are registered.
struct SettingsContext {
  WindowHandle window;
  PreferenceCell prefs;
  std::shared_ptr<HotkeyService> hotkeys;  // absent when the service did not start
  std::shared_ptr<PendingGlobalShortcuts> pending = std::make_shared<PendingGlobalShortcuts>();
  std::shared_ptr<IndexerCommands> indexer;  // absent when the indexer did not start
  std::shared_ptr<EngineCommands> engine;
  // The library database path; empty when the database failed to open.
  std::shared_ptr<std::optional<std::filesystem::path>> library_path =
      std::make_shared<std::optional<std::filesystem::path>>();
  std::shared_ptr<CatalogView> catalog;
  std::shared_ptr<FileDialogs> dialogs;
  std::shared_ptr<SystemFacts> system;
};

}  // namespace melvo::settings
