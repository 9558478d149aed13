#pragma once

#include <functional>
#include <memory>

#include "app/settings/settings_window.h"

namespace melvo::app {
class MainWindow;
class SettingsState;
struct SecondaryWindows;
struct ShellContext;
}  // namespace melvo::app

namespace melvo::wiring {

// The settings logic's view of the main window, over its properties, its
// UI globals and its callbacks; it is never null. The members `state` keeps
// (the values the rest of the program acts on, the theme and the
// visualisations) are written to and read from it, and it hands them to
// the window; a member only the settings write is read back from the
// state's record of what they gave it, one the window writes from the
// window. Once the window is gone, reads give zero values and writes do
// nothing. The focus-mode window and the other secondary windows are
// reached through `secondary` while it exists; `player_shuffle` answers
// the player's shuffle as its owner holds it (off without one).
std::shared_ptr<settings::SettingsWindow> make_settings_window(app::MainWindow& main,
                                                               std::shared_ptr<app::SettingsState> state,
                                                               std::weak_ptr<app::SecondaryWindows> secondary = {},
                                                               std::function<bool()> player_shuffle = {});

// The Qt key code the window's key bindings compare for a parsed key text.
int key_code_for(const settings::KeyBinding& binding);

// The settings handlers' context over what start-up made: the engine and
// indexer channels, the library path, the catalog and the desktop dialogs.
// Members created later (the engine) are looked up when they are used.
settings::SettingsContext make_settings_context(app::ShellContext& ctx,
                                                const std::shared_ptr<settings::SettingsWindow>& window);

}  // namespace melvo::wiring
