#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "util/status.h"
#include "vocab/catalog_keys.h"
#include "vocab/settings_table.h"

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

// The texts a choice setting takes; any other is refused where it is read.
inline constexpr std::array<std::string_view, 3> kNoticeControls = {"hover", "hidden", "always"};
inline constexpr std::array<std::string_view, 6> kNoticePositions = {"top-left",    "top-right",    "top-center",
                                                                     "bottom-left", "bottom-right", "bottom-center"};
inline constexpr std::array<std::string_view, 3> kNoticeOrigins = {"both", "automatic", "manual"};
inline constexpr std::array<std::string_view, 3> kCatalogDisplays = {"details", "filename", "title-artist"};
inline constexpr std::array<std::string_view, 8> kCatalogSorts = {
    "title-asc", "album-asc", "artist-asc", "title-desc", "album-desc", "artist-desc", "duration-asc", "duration-desc"};

// Every user preference, one field per key of "preferences.conf", in file
// order (vocab/settings_table.h). A plain value: copies are deep.
struct Preferences {
#define MELVO_PREFERENCE_FIELD(name, type, initial, ...) type name{initial};
  MELVO_SETTINGS(MELVO_PREFERENCE_FIELD)
#undef MELVO_PREFERENCE_FIELD

  bool operator==(const Preferences&) const = default;
};

inline constexpr std::size_t kPreferenceKeyCount = 70;
#define MELVO_COUNT_SETTING(...) +1
static_assert(kPreferenceKeyCount == 0 MELVO_SETTINGS(MELVO_COUNT_SETTING));
#undef MELVO_COUNT_SETTING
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
