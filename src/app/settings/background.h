#pragma once

#include <QImage>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/settings/settings_window.h"

namespace melvo::theme_background {

inline constexpr std::string_view kThreadName = "melvo-theme-background";

// The local path a stored background address names, if any.
std::optional<std::filesystem::path> file_url_to_path(std::string_view url);
// "file://" and the percent-encoded absolute path; nothing for a relative one.
std::optional<std::string> path_to_file_url(const std::filesystem::path& path);

// Pushes the slots, their names and the wanted picture into the window's
// BackgroundState, and starts a load when the wanted picture changed.
void apply_to_window(settings::SettingsWindow& window, const settings::Preferences& prefs);
// Starts the loader when a picture is wanted and no load runs.
void start_loading(settings::SettingsWindow& window);

// What the loader produces: the picture decoded, fitted into 1536 × 1024,
// blurred and converted to RGBA; null when the file cannot be used.
QImage load_image(const std::string& url);
// Runs on the UI thread with the loader's result.
void finish_loading(settings::SettingsWindow& window, const std::string& url, const QImage& image);

// Picking a picture for a slot, using a slot and taking the shown slot back
// to its built-in picture; any other action does nothing.
void handle_action(const settings::SettingsContext& ctx, settings::SettingsWindow& window,
                   settings::SettingsAction::Action action);

}  // namespace melvo::theme_background
