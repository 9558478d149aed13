#include "app/shell/global_shortcuts.h"

#include "app/main_window/main_window.h"
#include "app/settings/apply.h"
#include "app/settings/preferences.h"
#include "app/shell/context.h"

namespace melvo::app {

hotkeys::ShortcutChords chords_of(const settings::GlobalShortcutSettings& settings) {
  hotkeys::ShortcutChords out;
  for (std::size_t i = 0; i < settings.triggers.size(); ++i)
    out.chords[i] = settings::parse_shortcut(settings.triggers[i]);
  out.enabled = settings.enabled;
  return out;
}

bool HotkeyCommands::send(const settings::GlobalShortcutSettings& settings) {
  return service_ && service_->commands.send(chords_of(settings));
}

void start_global_shortcuts(ShellContext& ctx) {
  std::optional<hotkeys::HotkeyService> started =
      hotkeys::start(chords_of(settings::global_shortcut_settings(*ctx.prefs)));
  if (started) ctx.hotkeys = std::make_shared<hotkeys::HotkeyService>(std::move(*started));
  if (ctx.window == nullptr) return;
  ctx.window->set(mw::global_shortcuts_available, ctx.hotkeys != nullptr);
  ctx.window->on(mw::hold_global_shortcuts, [&ctx](bool held) {
    ctx.global_shortcuts_held = held;
    if (ctx.hotkeys) (void)ctx.hotkeys->hold.send(held);
  });
}

}  // namespace melvo::app
