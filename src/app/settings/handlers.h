#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings/settings_window.h"
#include "util/status.h"

// The handlers behind the main window's settings callbacks. Each one runs on
// the UI thread and does nothing when called on another thread or after the
// main window is gone.
namespace melvo::settings {

// Saves the record; on failure logs preferences_save_failed and shows the
// plain message. For handlers that already changed the record in place.
void save_preferences_or_report(SettingsWindow& window, const Preferences& prefs);

// Shortcuts.
void save_local_shortcuts(const SettingsContext& ctx, const std::array<std::string, 7>& texts);
void save_global_shortcuts(const SettingsContext& ctx, const std::array<std::string, 6>& texts, bool enabled);
void apply_global_shortcut_result(const SettingsContext& ctx, bool accepted);
// The hotkey service's channel closed: a waiting request can never be answered.
void global_shortcut_channel_closed(const SettingsContext& ctx);
void restore_local_shortcuts(const SettingsContext& ctx);

// Notifications.
void save_notification_options(const SettingsContext& ctx, const std::string& controls, int duration, float opacity,
                               const std::string& position, bool show_cover, const std::string& mode);
void reset_notifications(const SettingsContext& ctx);
void toggle_track_notices(const SettingsContext& ctx);

// Library list and windows.
void set_folder_tree(const SettingsContext& ctx, bool shown);
void set_interface_size(const SettingsContext& ctx, int percent);
void set_catalog_view(const SettingsContext& ctx, const std::string& display, const std::string& sort);
void toggle_focus_mode(const SettingsContext& ctx);

// Theme.
void choose_theme_mode(const SettingsContext& ctx, const std::string& mode);

// Language: "Sistema" (translated), "Español", "English".
std::vector<std::string> language_options();
int language_index(LanguageChoice choice);

}  // namespace melvo::settings

namespace melvo::navigation {
// The title bar's light/dark toggle.
void toggle_theme(const settings::SettingsContext& ctx);
}  // namespace melvo::navigation

namespace melvo::settings_tools {

void set_track_mixing(const settings::SettingsContext& ctx, bool on, int seconds);

// Theme palette and theme files.
void save_theme(const settings::SettingsContext& ctx, settings::SettingsWindow& window, const Palette& palette);
void save_accent_colours(const settings::SettingsContext& ctx, const std::array<std::string, 5>& texts);
void reset_palette(const settings::SettingsContext& ctx, settings::SettingsWindow& window);
inline constexpr std::string_view kThemeHeader = "MelvoPalette:1\n";
Result<Palette> read_theme_file(const std::filesystem::path& path);
Status write_theme_file(const std::filesystem::path& path, const Palette& palette);
void export_theme(const settings::SettingsContext& ctx, settings::SettingsWindow& window);
void import_theme(const settings::SettingsContext& ctx, settings::SettingsWindow& window);

// Language.
void choose_language(const settings::SettingsContext& ctx, int index);

// Settings search.
struct SearchHit {
  std::string title;
  int count = 0;
  bool exact = false;
};
std::string fold_search_text(std::string_view text);
std::vector<SearchHit> search_hits(std::string_view query);
void search_settings(const settings::SettingsContext& ctx, const std::string& text);

// Page workers and choice lists.
std::vector<std::string> load_font_families();
void apply_font_families(settings::SettingsWindow& window, const settings::Preferences& prefs,
                         const std::vector<std::string>& families);
void apply_output_devices(settings::SettingsWindow& window, const std::vector<std::string>& labels,
                          const std::vector<std::string>& ids, int index);
// The output rows for a saved identifier: the system default first.
struct OutputDeviceList {
  std::vector<std::string> labels;
  std::vector<std::string> ids;
  int index = 0;
};
OutputDeviceList output_device_list(const std::vector<settings::OutputDevice>& devices, const std::string& saved);
void refresh_choice_lists(settings::SettingsWindow& window);
void choose_font(const settings::SettingsContext& ctx, const std::string& text);
void choose_output_device(const settings::SettingsContext& ctx, int index);
void set_autostart(const settings::SettingsContext& ctx, settings::SettingsWindow& window, bool enabled);

// Colour texts of the theme editor's fields (0xAARRGGBB colours).
std::uint32_t parse_colour_text(const std::string& text, std::uint32_t fallback);
std::string format_colour_text(std::uint32_t argb);

// Settings actions and the maintenance tools.
void handle_settings_action(const settings::SettingsContext& ctx, settings::SettingsAction::Action action);
// The action a number from QML stands for; nothing outside the list.
std::optional<settings::SettingsAction::Action> settings_action_from(int value);
Result<std::uintmax_t> export_error_log(const std::filesystem::path& destination,
                                        const std::filesystem::path& config_dir);
// The cache-clearing worker's body: removes the ".rgba" files of "covers"
// and "thumbnails".
Status clear_image_caches();
std::string system_summary();

// Prepares the settings pages once at start-up.
void start_page_workers(const settings::SettingsContext& ctx);
// Reads what the pages list and show of the system (font families, output
// devices, the autostart state) in the background, for their first showing:
// a start that never opens them spends neither the threads nor the memory.
void load_page_lists(const settings::SettingsContext& ctx);

}  // namespace melvo::settings_tools
