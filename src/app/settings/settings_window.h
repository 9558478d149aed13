#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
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
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "app/settings/palette.h"
#include "app/settings/preferences.h"
#include "app/settings/shortcuts.h"
#include "util/status.h"
#include "vocab/settings_actions.h"
#include "vocab/update_keys.h"

namespace melvo::settings {

// Every setting, by the name of its row of the settings table
// (vocab/settings_table.h). Those the table shows in a main-window member
// are shown through `SettingsWindow::show`.
enum class Setting {
#define MELVO_SETTING_NAME(name, ...) name,
  MELVO_SETTINGS(MELVO_SETTING_NAME)
#undef MELVO_SETTING_NAME
};

// The record's field of each setting.
template <Setting>
inline constexpr auto kField = nullptr;
#define MELVO_SETTING_FIELD(name, ...) \
  template <>                          \
  inline constexpr auto kField<Setting::name> = &Preferences::name;
MELVO_SETTINGS(MELVO_SETTING_FIELD)
#undef MELVO_SETTING_FIELD

// A value as the settings logic hands it to the window: texts as UTF-8.
using ShownValue = std::variant<bool, int, double, std::string>;
template <typename WindowType>
using HandedAs = std::conditional_t<std::is_same_v<WindowType, QString>, std::string, WindowType>;

// The type a setting's window member takes; a setting the window does not
// show has none, so showing it does not compile.
template <Setting>
struct Shown;
#define MELVO_SHOWN_ROW(X, name, type, initial, rule, where, member, shown_type, ...) \
  MELVO_SHOWN_##where(name, shown_type)
#define MELVO_SHOWN_window(name, shown_type) \
  template <>                                \
  struct Shown<Setting::name> {              \
    using type = HandedAs<shown_type>;       \
  };
#define MELVO_SHOWN_input MELVO_SHOWN_window
#define MELVO_SHOWN_global MELVO_SHOWN_window
#define MELVO_SHOWN_none(...)
MELVO_SETTINGS_WITH(MELVO_SHOWN_ROW, -)
#undef MELVO_SHOWN_ROW
#undef MELVO_SHOWN_window
#undef MELVO_SHOWN_input
#undef MELVO_SHOWN_global
#undef MELVO_SHOWN_none

// The settings the program acts on (marked `kept`), which the settings
// state owns: the settings logic reads their values in force there.
template <Setting>
inline constexpr bool kKept = false;
#define MELVO_KEPT_ROW(X, name, type, initial, rule, where, member, shown_type, acted, ...) MELVO_KEPT_##acted(name)
#define MELVO_KEPT_kept(name) \
  template <>                 \
  inline constexpr bool kKept<Setting::name> = true;
#define MELVO_KEPT_no(name)
MELVO_SETTINGS_WITH(MELVO_KEPT_ROW, -)
#undef MELVO_KEPT_ROW
#undef MELVO_KEPT_kept
#undef MELVO_KEPT_no

// The other main-window members that the settings logic reads and writes,
// each once, with where it lives in the main window: X(name, window,
// property) for a property of the window, X(name, global, global's list
// name::property) for one of its UI globals, X(name, none, -) for one the
// window keeps to itself. The enums below and the adapter's tables that take
// them to the window (src/app/wiring/settings_adapter.cpp) are made from
// these lists, so a member is named once.
#define MELVO_SETTINGS_WINDOW_FLAGS(X)                  \
  /* read only: the desktop prefers a dark scheme */    \
  X(system_prefers_dark, window, system_prefers_dark)   \
  /* read only: the player's shuffle state */           \
  X(shuffle, window, shuffle)                           \
  X(start_with_system, window, start_with_system)       \
  X(autostart_busy, window, autostart_busy)             \
  X(notice_transient, window, notice_transient)         \
  X(notice_timer_running, window, notice_timer_running) \
  X(background_loading, global, background_state::loading)

#define MELVO_SETTINGS_WINDOW_NUMBERS(X)                          \
  X(font_index, window, font_index)                               \
  X(audio_output_index, window, audio_output_index)               \
  /* the settings search list keeps its highlighted row itself */ \
  X(settings_search_selection, none, -)                           \
  X(language_index, window, language_index)

#define MELVO_SETTINGS_WINDOW_REALS(X)  \
  X(queue_scroll, window, queue_scroll) \
  X(settings_search_scroll, window, settings_search_scroll)

#define MELVO_SETTINGS_WINDOW_TEXTS(X)                  \
  X(notice_text, window, notice_text)                   \
  X(app_version, window, app_version)                   \
  /* read only */                                       \
  X(settings_search_text, window, settings_search_text) \
  /* the URL shown or loading */                        \
  X(background_image_path, global, background_state::image_path)

#define MELVO_SETTINGS_WINDOW_LISTS(X)                              \
  X(font_choices, window, font_choices)                             \
  X(audio_output_choices, window, audio_output_choices)             \
  /* the device ids, row for row */                                 \
  X(audio_output_choices_2, window, audio_output_choices_2)         \
  X(settings_search_results, window, settings_search_results)       \
  X(language_choices, window, language_choices)                     \
  X(palette_choices, window, palette_choices)                       \
  /* the five accents the UI paints in the active mode */           \
  X(active_palette_colours, global, palette_tools::default_palette) \
  X(background_slot_names, global, background_state::slot_names)

// The key bindings: X(name, the window's chord property).
#define MELVO_SETTINGS_WINDOW_BINDINGS(X)     \
  X(play_pause_keys, play_pause_keys)         \
  X(previous_keys, previous_keys)             \
  X(next_keys, next_keys)                     \
  X(search_keys, search_keys)                 \
  X(queue_keys, queue_keys)                   \
  X(collapse_group_keys, collapse_group_keys) \
  X(expand_group_keys, expand_group_keys)

// Main-window callbacks without arguments that the settings raise:
// X(name, the window's callback).
#define MELVO_SETTINGS_WINDOW_SIGNALS(X)          \
  X(refresh_notice_title, refresh_notice_title)   \
  X(close_notice, close_notice)                   \
  X(add_folder, add_music_folders)                \
  X(show_compact_player, show_compact_player)     \
  X(preview_notice, preview_notice)               \
  X(local_shortcuts_shown, local_shortcuts_shown) \
  X(global_shortcuts_shown, global_shortcuts_shown)

#define MELVO_SETTINGS_ENUM_VALUE(name, ...) name,
enum class WindowFlag { MELVO_SETTINGS_WINDOW_FLAGS(MELVO_SETTINGS_ENUM_VALUE) };
enum class WindowNumber { MELVO_SETTINGS_WINDOW_NUMBERS(MELVO_SETTINGS_ENUM_VALUE) };
enum class WindowReal { MELVO_SETTINGS_WINDOW_REALS(MELVO_SETTINGS_ENUM_VALUE) };
enum class WindowText { MELVO_SETTINGS_WINDOW_TEXTS(MELVO_SETTINGS_ENUM_VALUE) };
enum class WindowList { MELVO_SETTINGS_WINDOW_LISTS(MELVO_SETTINGS_ENUM_VALUE) };
enum class WindowBinding { MELVO_SETTINGS_WINDOW_BINDINGS(MELVO_SETTINGS_ENUM_VALUE) };
enum class WindowSignal { MELVO_SETTINGS_WINDOW_SIGNALS(MELVO_SETTINGS_ENUM_VALUE) };
#undef MELVO_SETTINGS_ENUM_VALUE

// Handlers the settings pages call through the main window (installed once
// by start_page_workers).
struct SettingsPageHandlers {
  std::function<void(int)> choose_language;
  std::function<void(int)> choose_output_device;
  std::function<void(const std::string&)> choose_font;
  std::function<void(const std::string&)> search_settings;
  std::function<void(bool, int)> set_track_mixing;
  std::function<void(const std::array<std::string, 5>&)> save_accent_colours;
  std::function<void(SettingsAction::Action)> settings_action;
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

  // Shows a setting in its window member.
  template <Setting S>
  void show(const typename Shown<S>::type& value) {
    show_setting(S, ShownValue(value));
  }
  virtual void show_setting(Setting, const ShownValue&) = 0;
  // Shows each setting as the record holds it, in the order given.
  template <Setting... S>
  void show_saved(const Preferences& prefs) {
    (show<S>(prefs.*kField<S>), ...);
  }
  // The value in force of a setting the program acts on.
  template <Setting S>
  requires kKept<S>
  typename Shown<S>::type in_force() const {
    const ShownValue value = kept_value(S);
    const auto* held = std::get_if<typename Shown<S>::type>(&value);
    return held != nullptr ? *held : typename Shown<S>::type{};
  }
  virtual ShownValue kept_value(Setting) const = 0;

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
  // What the user asked of the updater.
  virtual void update_action(ui::UpdateAction::Action action) = 0;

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

// The catalog logic: reloads the visible list from a row offset. The
// folder grouping is the catalog's own; the window only receives it.
class CatalogView {
 public:
  virtual ~CatalogView() = default;
  virtual void reload_view(int offset) = 0;
  // Shows the folders as a tree (or not), and reloads the list from the top.
  virtual void show_folder_tree(bool shown) = 0;
};

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

// Desktop file and message dialogs. Each returns while its dialog is open,
// running no event loop; `then` runs later, from the event loop, with the
// user's answer, and not at all when the dialog was cancelled or could not
// be shown. Whatever `then` acts on may have gone meanwhile.
class FileDialogs {
 public:
  using ChosenPath = std::function<void(const std::filesystem::path& path)>;
  virtual ~FileDialogs() = default;
  virtual void save_file(const std::string& title, const std::string& suggested_name, ChosenPath then) = 0;
  virtual void open_file(const std::string& title, const std::optional<FileFilter>& filter,
                         const std::optional<std::filesystem::path>& start_dir, ChosenPath then) = 0;
  // An information dialog with OK and Cancel; `then` runs for OK only.
  virtual void confirm(const std::string& title, const std::string& description, std::function<void()> then) = 0;
};

// A dialog's answer taken with the window as it is by then; dropped when
// the window went while the dialog was open.
inline FileDialogs::ChosenPath with_window(WindowHandle handle,
                                           std::function<void(SettingsWindow&, const std::filesystem::path&)> then) {
  return [handle = std::move(handle), then = std::move(then)](const std::filesystem::path& path) {
    if (auto w = handle.lock()) then(*w, path);
  };
}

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
  std::shared_ptr<CatalogView> catalog;
  std::shared_ptr<FileDialogs> dialogs;
  std::shared_ptr<SystemFacts> system;
};

}  // namespace melvo::settings
