#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QVariant>

#include "app/main_window/active_settings.h"
#include "app/main_window/appearance.h"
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

// A member of an owner's `take` and `value`, which move values by member
// name: `member` names the window's member kept in the state's `field`.
#define MELVO_TAKE_KEPT(State, member, field, type)                         \
  if (same_member(property, member)) {                                      \
    change([&value](State& s) { s.field = value.template value<type>(); }); \
    return true;                                                            \
  }
#define MELVO_VALUE_KEPT(member, field) \
  if (same_member(property, member)) return QVariant::fromValue(state().field);

// How the appearance reaches the window's UI globals: each member that
// differs from what the window was last given.
struct AppearanceMembers {
  void give(MainWindow& window, const Appearance& state, Appearance& given) const {
#define MELVO_GIVE(name, space, type, initial) MELVO_GIVE_MEMBER(window, state, given, name, mw::space::name, as_is);
    MELVO_APPEARANCE_MEMBERS(MELVO_GIVE)
#undef MELVO_GIVE
  }
};

// The theme and visualisations the settings give the window's UI globals
// (appearance.h), as the settings state's part that the secondary windows
// and the visual work read.
class AppearanceState : public PublishedState<Appearance, AppearanceMembers> {
 public:
  explicit AppearanceState(MainWindow& window) : PublishedState(window) {}

  // As SettingsState::take and ::value, for the globals' members kept here.
  bool take(GlobalPropertyName property, const QVariant& value) {
#define MELVO_TAKE(name, space, type, initial) MELVO_TAKE_KEPT(Appearance, mw::space::name, name, type)
    MELVO_APPEARANCE_MEMBERS(MELVO_TAKE)
#undef MELVO_TAKE
    return false;
  }
  std::optional<QVariant> value(GlobalPropertyName property) const {
#define MELVO_VALUE(name, space, type, initial) MELVO_VALUE_KEPT(mw::space::name, name)
    MELVO_APPEARANCE_MEMBERS(MELVO_VALUE)
#undef MELVO_VALUE
    return std::nullopt;
  }

 private:
  static bool same_member(GlobalPropertyName property, GlobalPropertyName member) {
    return std::strcmp(property.global.name, member.global.name) == 0 && std::strcmp(property.name, member.name) == 0;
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
  explicit SettingsState(MainWindow& window) : PublishedState(window), appearance_(window) {}

  // The theme and visualisations, which the settings adapter feeds the
  // same way.
  AppearanceState& appearance() { return appearance_; }
  const AppearanceState& appearance() const { return appearance_; }

  // For the settings adapter, which moves values by member name: takes a
  // value written to one of the members kept here and answers true; false
  // for any other member, which the caller writes itself.
  bool take(PropertyName property, const QVariant& value) {
#define MELVO_TAKE(name, type, initial) MELVO_TAKE_KEPT(ActiveSettings, mw::name, name, type)
    MELVO_ACTIVE_SETTINGS_MEMBERS(MELVO_TAKE)
#undef MELVO_TAKE
    return false;
  }
  // The value of a member kept here; nothing for any other member.
  std::optional<QVariant> value(PropertyName property) const {
#define MELVO_VALUE(name, type, initial) MELVO_VALUE_KEPT(mw::name, name)
    MELVO_ACTIVE_SETTINGS_MEMBERS(MELVO_VALUE)
#undef MELVO_VALUE
    return std::nullopt;
  }

  // The members only the settings write and only the settings pages read
  // back (the choice lists, the autostart state, the background being
  // loaded): what the settings last gave the window, for every settings
  // adapter; nothing for a member they never wrote.
  void record(PropertyName property, QVariant value) { written_[property.name()] = std::move(value); }
  void record(GlobalPropertyName property, QVariant value) { written_[property.key()] = std::move(value); }
  QVariant recorded(PropertyName property) const { return recorded(std::string_view(property.name())); }
  QVariant recorded(GlobalPropertyName property) const { return recorded(property.key()); }

 private:
  QVariant recorded(std::string_view member) const {
    const auto it = written_.find(member);
    return it != written_.end() ? it->second : QVariant();
  }

  template <typename T, Access A>
  static bool same_member(PropertyName property, Property<T, A> member) {
    return std::strcmp(property.name(), member.name) == 0;
  }

  AppearanceState appearance_;
  std::map<std::string, QVariant, std::less<>> written_;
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

// The same for the theme and visualisations.
inline Appearance appearance(ShellContext& ctx) {
  const std::shared_ptr<SettingsState> settings = settings_state(ctx);
  return settings ? settings->appearance().state() : Appearance{};
}

}  // namespace melvo::app
