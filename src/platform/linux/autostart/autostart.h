#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "util/status.h"

// The autostart desktop entry that makes the player start when the user
// logs in. Only the entry's existence counts; its content is never read
// back. Every function here does blocking file work and is meant for a
// short-lived worker thread.
namespace melvo::platform::autostart {

inline constexpr std::string_view kNoConfigDir = "Directorio de configuración no disponible";
inline constexpr std::string_view kUnrepresentablePath = "Ruta del ejecutable no representable";

// $XDG_CONFIG_HOME (only when absolute) or ~/.config, joined with
// "autostart/io.github.qorvath.Melvo.desktop".
Result<std::filesystem::path> entry_path();

// Whether the entry file exists; a failure for any other answer of the
// file system than "exists" or "does not exist".
Result<bool> probe();

// Writes (enable) or removes (disable) the entry. Removing an entry that is
// not there succeeds. The entry appears whole under its final name or not
// at all: it is written to a sibling and renamed over.
Status apply(bool enable);

// Renames `temporary` over `entry`.
Status replace_file(const std::filesystem::path& temporary, const std::filesystem::path& entry);

// The path the entry starts: the AppImage the program runs from
// (updates::running_appimage), else the running executable.
Result<std::string> program_path();

// The Exec value for `path`: quoted and escaped so that a desktop reading
// the entry gets exactly `path` back; refused with kUnrepresentablePath
// when the path is not UTF-8, holds a control character or holds a "%":
// GLib-based desktops refuse a whole entry whose Exec holds a "%%".
Result<std::string> exec_value(std::string_view path);

// The whole entry for an already quoted Exec value.
std::string entry_content(std::string_view exec);

}  // namespace melvo::platform::autostart
