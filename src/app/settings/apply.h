#pragma once

#include "app/settings/settings_window.h"

namespace melvo::settings {

enum class PushMoment { startup, later };

// Pushes the whole record into the main window and its UI globals. Only the
// push at start-up switches focus mode off; later pushes leave it alone.
void apply_to_main_window(SettingsWindow& window, const Preferences& prefs, PushMoment moment = PushMoment::later);

// The library, window, player and playback switches and the interface font.
void apply_option_toggles(SettingsWindow& window, const Preferences& prefs);

// The waveform and the live levels.
void apply_visuals(SettingsWindow& window, const Preferences& prefs);

// The seven track-notice properties.
void apply_notice_options(SettingsWindow& window, const Preferences& prefs);

// The seven local shortcuts, stored or default, into their texts (the page's
// fields and the tooltips that name them) and the window's key bindings.
void apply_local_shortcuts(SettingsWindow& window, const Preferences& prefs);

// What the hotkey service receives: the six triggers as stored, unchecked.
GlobalShortcutSettings global_shortcut_settings(const Preferences& prefs);

// The effective mode text: classic look forces "classic" or "classic-light".
std::string effective_theme_mode(const Preferences& prefs);
bool mode_is_classic(std::string_view mode);
// The dark flag of a mode; "system" follows the desktop.
bool mode_is_dark(std::string_view mode, bool system_prefers_dark);

// The seven local shortcuts: record field, its setting and window binding,
// in argument order.
struct LocalShortcutSlot {
  std::string Preferences::*field;
  Setting setting;
  WindowBinding binding;
};
const std::array<LocalShortcutSlot, 7>& local_shortcut_slots();

struct GlobalShortcutSlot {
  std::string Preferences::*field;
  Setting setting;
};
const std::array<GlobalShortcutSlot, 6>& global_shortcut_slots();

}  // namespace melvo::settings

namespace melvo::settings_tools {

// Selects the font row whose text is the record's font family, or row 0.
void select_current_font(settings::SettingsWindow& window, const settings::Preferences& prefs);

// Pushes the record's palette (the default one when its text is invalid)
// and the custom-palette flag.
void apply_palette(settings::SettingsWindow& window, const settings::Preferences& prefs);

}  // namespace melvo::settings_tools
