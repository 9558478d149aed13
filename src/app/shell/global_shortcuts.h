#pragma once

#include <memory>

#include "app/settings/settings_window.h"
#include "platform/linux/hotkeys/hotkeys.h"

namespace melvo::app {

struct ShellContext;

// The trigger texts as the service grabs them; a text that does not parse
// has no chord, which fails the whole set there.
hotkeys::ShortcutChords chords_of(const settings::GlobalShortcutSettings& settings);

// The command half of the global shortcut service as the settings handlers
// use it.
class HotkeyCommands final : public settings::HotkeyService {
 public:
  explicit HotkeyCommands(std::shared_ptr<hotkeys::HotkeyService> service) : service_(std::move(service)) {}
  bool send(const settings::GlobalShortcutSettings& settings) override;

 private:
  std::shared_ptr<hotkeys::HotkeyService> service_;
};

// Starts the global shortcut service with the stored shortcuts, keeps it in
// `ctx.hotkeys` and tells the window whether global shortcuts are
// available at all.
void start_global_shortcuts(ShellContext& ctx);

}  // namespace melvo::app
