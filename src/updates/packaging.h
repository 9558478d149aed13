#pragma once

#include <filesystem>
#include <optional>
#include <string>

// How the running program was packaged, read from its environment and the
// files its package brings. The AppImage variables leak into every program
// an AppImage starts (a launcher, a terminal), and FLATPAK_ID into what a
// Flatpak starts on the host, so a variable's presence alone proves nothing.
namespace melvo::updates {

// The file a Flatpak sandbox has at its root, which a plain build never
// sees.
inline constexpr char kFlatpakMarker[] = "/.flatpak-info";

// Inside a Flatpak: FLATPAK_ID is present (even empty) and `marker` is a
// regular file.
bool running_flatpak(const std::filesystem::path& marker = kFlatpakMarker);

// The AppImage file the program runs from: only outside a Flatpak, when
// APPDIR is set and holds the running executable and APPIMAGE names a
// regular file by an absolute path.
std::optional<std::filesystem::path> running_appimage(const std::filesystem::path& flatpak_marker = kFlatpakMarker);

// "flatpak" inside a Flatpak, else "appimage" when running_appimage() finds
// the file, else none. Other builds never report and cannot update
// themselves.
std::optional<std::string> running_format(const std::filesystem::path& flatpak_marker = kFlatpakMarker);

}  // namespace melvo::updates
