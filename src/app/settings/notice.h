#pragma once

#include <string_view>

#include "app/settings/settings_window.h"

namespace melvo::settings_tools {

// Writes the settings notice: the text, and whether it confirms a saved
// change. A confirmation (re)starts the notice timer; any other message
// stops it, so it stays until replaced.
void show_notice(settings::SettingsWindow& window, std::string_view text, bool confirmed);
// A plain message, translated.
void show_message(settings::SettingsWindow& window, std::string_view spanish);
// A saved notice, translated.
void show_saved_message(settings::SettingsWindow& window, std::string_view spanish);

}  // namespace melvo::settings_tools
