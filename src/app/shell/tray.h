#pragma once

#include "app/shell/context.h"
#include "platform/linux/tray/tray.h"

namespace melvo::app {

// The tray icon, made while the desktop has a tray host: asked at start (at
// most 2 s), then followed, so a panel that starts after the program brings
// the icon and one that goes takes it. It shows the player's state
// (refreshed whenever the main window is handed a change of it) and drives
// the main window's own callbacks; the shell keeps it in `ctx.tray`, and
// while it is there closing the main window only hides the window.
void create_tray(ShellContext& ctx);

// What the tray shows: the player's state from its owners and the
// start-up sound switch from the preferences.
platform::tray::TrayState tray_state(ShellContext& ctx);

}  // namespace melvo::app
