#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/events/pump_state.h"
#include "platform/linux/hotkeys/hotkeys.h"

namespace melvo::events {

// Drains the global shortcut service's events on each pump tick; nothing
// when the service did not start.
ShortcutDrain make_shortcut_drain(app::ShellContext& ctx);

// What a global shortcut does in the player. UI thread only.
void handle_shortcut_action(app::ShellContext& ctx, app::MainWindow& w, hotkeys::GlobalShortcutAction action,
                            const std::optional<std::string>& activation_token, std::optional<std::uint32_t> timestamp);

}  // namespace melvo::events
