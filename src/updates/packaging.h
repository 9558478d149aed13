#pragma once

#include <filesystem>
#include <optional>
#include <string>

// How the running program was packaged, read from its environment. The
// AppImage variables leak into every program an AppImage starts (a
// launcher, a terminal), so their presence alone proves nothing.
namespace melvo::updates {

// The AppImage file the program runs from: only when FLATPAK_ID is absent,
// APPDIR is set and holds the running executable, and APPIMAGE names a
// regular file by an absolute path.
std::optional<std::filesystem::path> running_appimage();

// "flatpak" when FLATPAK_ID is present (even empty), else "appimage" when
// running_appimage() finds the file, else none. Other builds never report
// and cannot update themselves.
std::optional<std::string> running_format();

}  // namespace melvo::updates
