#pragma once

#include <cstring>
#include <memory>
#include <optional>

#include <QVariant>

#include "app/main_window/active_settings.h"
#include "app/main_window/main_window.h"
#include "app/shell/context.h"
#include "app/shell/published_state.h"
#include "app/windows/interface_font.h"

namespace melvo::app {

// What goes to the window: every member that differs from what the window
// was last given; the window's texts take the interface font first.
struct SettingsMembers {
  void give(MainWindow& window, const ActiveSettings& state, ActiveSettings& given) const {
    follow_interface_font(*window.window(), state.font_family_label);
#define MELVO_GIVE(name, type, initial) MELVO_GIVE_MEMBER(window, state, given, name, mw::name, as_is);
    MELVO_ACTIVE_SETTINGS_MEMBERS(MELVO_GIVE)
#undef MELVO_GIVE
  }
};

// The settings and look values the program acts on (active_settings.h).
// This object is their one owner: the settings adapter feeds it wherever
// the preferences are pushed (the start-up load, every settings page
// action, the theme toggle, focus mode), it hands the window each member
// that differs from what the window was last given, and nothing the window
// does to one of them comes back. The player adapter, the engine and
// track-end phases, the window placement and the secondary windows read
// them here.
class SettingsState : public PublishedState<ActiveSettings, SettingsMembers> {
 public:
  explicit SettingsState(MainWindow& window) : PublishedState(window) {}

  // For the settings adapter, which moves values by member name: takes a
  // value written to one of the members kept here and answers true; false
  // for any other member, which the caller writes itself.
  bool take(PropertyName property, const QVariant& value) {
#define MELVO_TAKE(name, type, initial)                                             \
  if (same_member(property, mw::name)) {                                            \
    change([&value](ActiveSettings& s) { s.name = value.template value<type>(); }); \
    return true;                                                                    \
  }
    MELVO_ACTIVE_SETTINGS_MEMBERS(MELVO_TAKE)
#undef MELVO_TAKE
    return false;
  }
  // The value of a member kept here; nothing for any other member.
  std::optional<QVariant> value(PropertyName property) const {
#define MELVO_VALUE(name, type, initial) \
  if (same_member(property, mw::name)) return QVariant::fromValue(state().name);
    MELVO_ACTIVE_SETTINGS_MEMBERS(MELVO_VALUE)
#undef MELVO_VALUE
    return std::nullopt;
  }

 private:
  template <typename T, Access A>
  static bool same_member(PropertyName property, Property<T, A> member) {
    return std::strcmp(property.name(), member.name) == 0;
  }
};

// The context's settings state, made on first use once the window exists;
// null without a window.
inline std::shared_ptr<SettingsState> settings_state(ShellContext& ctx) {
  if (!ctx.settings_state && ctx.window != nullptr) ctx.settings_state = std::make_shared<SettingsState>(*ctx.window);
  return ctx.settings_state;
}

// What the readers act on: the context's settings state, or the defaults
// without a window.
inline ActiveSettings active_settings(ShellContext& ctx) {
  const std::shared_ptr<SettingsState> settings = settings_state(ctx);
  return settings ? settings->state() : ActiveSettings{};
}

}  // namespace melvo::app
