#pragma once

#include <filesystem>
#include <optional>

namespace melvo::settings {

// The configuration directory: "$XDG_CONFIG_HOME/melvo" when that variable
// holds an absolute path, else "$HOME/.config/melvo"; nothing when neither
// can be used. A relative XDG_CONFIG_HOME would follow the working directory,
// so it counts as unset. When only the older "tavrelo" directory exists (its
// move failed, or start-up has not moved it yet) that one is returned.
// Keeps no state and creates nothing, so any thread may call it.
std::optional<std::filesystem::path> config_dir();

// Moves an older "tavrelo" configuration directory to "melvo" when only the
// older one exists. Runs once, early in start-up.
void migrate_legacy_config_dir();

}  // namespace melvo::settings
