#pragma once

#include "app/shell/context.h"

namespace melvo::app {

// The tray icon, made only when the desktop has a tray host (asked once,
// at most 2 s). It mirrors the main window's player state and drives the
// main window's own callbacks; the shell keeps it in `ctx.tray` for the
// whole run, and with it closing the main window only hides the window.
void create_tray(ShellContext& ctx);

}  // namespace melvo::app
