#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "util/status.h"
#include "vocab/catalog_keys.h"

namespace melvo::settings {

enum class LanguageChoice { system, es, en };

struct Position {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const Position&) const = default;
};

struct LayerPosition {
  std::string name;
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const LayerPosition&) const = default;
};

// Every user preference, one field per key of "preferences.conf", in file
// order. A plain value: copies are deep.
struct Preferences {
  std::uint16_t interface_size = 100;
  bool remember_track = true;
  bool mix_tracks = false;
  std::uint8_t mix_seconds = 5;
  bool watch_library = true;
  bool scan_at_start = false;
  bool scan_subfolders = true;
  std::uint8_t scan_minimum_mb = 0;
  bool remember_window = true;
  bool prefer_primary_monitor = true;
  bool custom_palette = false;
  std::string theme_colors = "2877ef,3788f5,4a91f5,4a91f5,4a91f5";
  std::string font_family;
  bool sidebar_player = true;
  bool waveform = true;
  bool live_levels = false;
  bool rounded_live_levels = true;
  bool remember_volume = true;
  bool normalize_volume = false;
  bool skip_silence = false;
  std::string audio_output;
  bool initial_repeat = false;
  bool remember_shuffle = false;
  bool last_shuffle = true;
  bool advance_after_track = true;
  bool dark = false;
  std::string theme_mode = "classic-light";
  std::string transparent_background_1;
  std::string transparent_background_2;
  std::size_t transparent_background = 0;
  bool classic_theme = true;
  bool focus_mode = false;
  bool notify_track_changes = true;
  std::string notify_controls = "hover";
  std::uint8_t notify_duration = 4;
  float notify_opacity = 0.8f;
  std::string notify_position = "bottom-right";
  bool notify_show_cover = true;
  std::string notify_origin = "both";
  std::string shortcut_play_pause = "Space";
  std::string shortcut_previous = "Alt+J";
  std::string shortcut_next = "Alt+K";
  std::string shortcut_search = "Control+F";
  std::string shortcut_queue = "Q";
  std::string shortcut_collapse_group = "LeftArrow";
  std::string shortcut_expand_group = "RightArrow";
  bool global_shortcuts_enabled = true;
  std::string global_previous = "Control+Alt+,";
  std::string global_play_pause = "Control+Alt+-";
  std::string global_next = "Control+Alt+.";
  std::string global_search = "Control+Alt+K";
  std::string global_mini_player = "Control+Alt+M";
  std::string global_track_notice = "Control+Alt+I";
  std::string catalog_display = "title-artist";
  std::string catalog_columns;
  std::string catalog_compact_columns;
  std::string catalog_sort = "title-asc";
  bool catalog_folder_tree = true;
  std::string view{catalog::text_of(catalog::ViewKey::Home)};
  float volume = 0.8f;
  bool muted = false;
  std::uint32_t window_width = 1100;
  std::uint32_t window_height = 720;
  bool window_maximized = false;
  std::optional<Position> main_position;
  std::optional<Position> mini_position;
  std::optional<LayerPosition> mini_layer_position;
  LanguageChoice language = LanguageChoice::system;
  bool auto_updates = true;
  bool startup_sound = true;

  bool operator==(const Preferences&) const = default;
};

inline constexpr std::size_t kPreferenceKeyCount = 70;
inline constexpr std::string_view kPreferencesFileName = "preferences.conf";
inline constexpr std::string_view kStagedPreferencesFileName = "preferences.next.conf";
inline constexpr std::string_view kNoConfigDirMessage = "No hay directorio de configuración";
inline constexpr std::string_view kNotABackupMessage = "El archivo no es un respaldo de Melvo";
inline constexpr std::string_view kNotUtf8Message = "stream did not contain valid UTF-8";
inline constexpr std::size_t kBackupSizeLimit = 65'536;
// "preferences.conf" and the staged file are read up to the same size as a
// backup (a written record stays far below it); a larger one counts as
// unreadable.
inline constexpr std::size_t kPreferencesFileLimit = kBackupSizeLimit;

Preferences default_preferences();
Preferences clone_preferences(const Preferences& prefs);

// One of the twelve view names, compared byte for byte.
bool is_known_view(std::string_view name);
// 1 to 32 bytes and no control character (C0, DEL or C1).
bool is_valid_shortcut_text(std::string_view text);
// An absolute URL with a hierarchical path whose host is empty or
// "localhost", so that it names a local file.
bool is_local_file_url(std::string_view text);
// True when the text holds a C0, DEL or C1 control character (of valid
// UTF-8; invalid bytes are not control characters).
bool has_control_character(std::string_view text);
bool is_valid_utf8(std::string_view bytes);

// What reading saw besides the record.
struct ParseReport {
  // Lines skipped because their bytes are not UTF-8.
  std::size_t invalid_lines = 0;
};

// The defaults with every readable line of the text applied. Never fails.
Preferences parse_preferences(std::string_view text, ParseReport* report = nullptr);

// The file text: 70 lines in the fixed order. Fails when a text value holds
// a control character, since the line format cannot carry it.
Result<std::string> format_preferences(const Preferences& prefs);

// Writes the record to `target` through a unique temporary sibling that is
// renamed over it, so readers see the old or the new file, never a part.
Status write_preferences_file(const Preferences& prefs, const std::filesystem::path& target);

Status save_preferences(const Preferences& prefs);
Status stage_next_preferences(const Preferences& prefs);
Status export_preferences(const Preferences& prefs, const std::filesystem::path& path);
// Checks a chosen backup, reads it and stages it for the next start. The
// running record is not touched.
Status import_backup(const std::filesystem::path& path);

// The start-up load: the staged file (applied only when it could be written
// as "preferences.conf"), else "preferences.conf", else the defaults.
Preferences load_preferences_at_startup();

}  // namespace melvo::settings
