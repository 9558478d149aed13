#include "app/settings/apply.h"

#include "app/settings/background.h"

namespace melvo::settings {

const std::array<LocalShortcutSlot, 7>& local_shortcut_slots() {
  using P = Preferences;
  static const std::array<LocalShortcutSlot, 7> table = {{
      {&P::shortcut_play_pause, Setting::shortcut_play_pause, WindowBinding::play_pause_keys},
      {&P::shortcut_previous, Setting::shortcut_previous, WindowBinding::previous_keys},
      {&P::shortcut_next, Setting::shortcut_next, WindowBinding::next_keys},
      {&P::shortcut_search, Setting::shortcut_search, WindowBinding::search_keys},
      {&P::shortcut_queue, Setting::shortcut_queue, WindowBinding::queue_keys},
      {&P::shortcut_collapse_group, Setting::shortcut_collapse_group, WindowBinding::collapse_group_keys},
      {&P::shortcut_expand_group, Setting::shortcut_expand_group, WindowBinding::expand_group_keys},
  }};
  return table;
}

const std::array<GlobalShortcutSlot, 6>& global_shortcut_slots() {
  using P = Preferences;
  static const std::array<GlobalShortcutSlot, 6> table = {{
      {&P::global_previous, Setting::global_previous},
      {&P::global_play_pause, Setting::global_play_pause},
      {&P::global_next, Setting::global_next},
      {&P::global_search, Setting::global_search},
      {&P::global_mini_player, Setting::global_mini_player},
      {&P::global_track_notice, Setting::global_track_notice},
  }};
  return table;
}

std::string effective_theme_mode(const Preferences& prefs) {
  if (!prefs.classic_theme) return prefs.theme_mode;
  return prefs.theme_mode == "classic-light" ? "classic-light" : "classic";
}

bool mode_is_classic(std::string_view mode) { return mode == "classic" || mode == "classic-light"; }

bool mode_is_dark(std::string_view mode, bool system_prefers_dark) {
  if (mode == "system") return system_prefers_dark;
  return mode == "classic" || mode == "dark" || mode == "midnight" || mode == "transparent";
}

void apply_option_toggles(SettingsWindow& w, const Preferences& p) {
  using S = Setting;
  w.show_saved<S::watch_library, S::scan_at_start, S::scan_subfolders, S::scan_minimum_mb, S::remember_window,
               S::prefer_primary_monitor, S::sidebar_player>(p);
  apply_visuals(w, p);
  w.show_saved<S::remember_volume, S::normalize_volume, S::skip_silence, S::initial_repeat, S::remember_shuffle,
               S::advance_after_track, S::font_family>(p);
  settings_tools::select_current_font(w, p);
}

void apply_visuals(SettingsWindow& w, const Preferences& p) {
  w.show_saved<Setting::waveform, Setting::live_levels, Setting::rounded_live_levels>(p);
}

void apply_notice_options(SettingsWindow& w, const Preferences& p) {
  using S = Setting;
  w.show_saved<S::notify_track_changes, S::notify_controls, S::notify_duration, S::notify_opacity, S::notify_position,
               S::notify_show_cover, S::notify_origin>(p);
}

void apply_to_main_window(SettingsWindow& w, const Preferences& p, PushMoment moment) {
  w.show_saved<Setting::interface_size, Setting::remember_track, Setting::startup_sound, Setting::mix_tracks,
               Setting::mix_seconds>(p);
  apply_option_toggles(w, p);
  settings_tools::apply_palette(w, p);
  const std::string mode = effective_theme_mode(p);
  w.show<Setting::theme_mode>(mode);
  theme_background::apply_to_window(w, p);
  w.show<Setting::classic_theme>(mode_is_classic(mode));
  w.show<Setting::dark>(mode_is_dark(mode, w.flag(WindowFlag::system_prefers_dark)));
  if (moment == PushMoment::startup) w.show<Setting::focus_mode>(false);

  apply_notice_options(w, p);

  w.show_saved<Setting::catalog_display, Setting::catalog_sort>(p);

  apply_local_shortcuts(w, p);
  w.show<Setting::global_shortcuts_enabled>(p.global_shortcuts_enabled);
  for (const auto& slot : global_shortcut_slots()) w.show_setting(slot.setting, p.*slot.field);
  w.raise(WindowSignal::global_shortcuts_shown);
}

void apply_local_shortcuts(SettingsWindow& w, const Preferences& p) {
  const Preferences defaults = default_preferences();
  for (const auto& slot : local_shortcut_slots()) {
    auto used = shortcut_or_default(p.*slot.field, defaults.*slot.field);
    w.show_setting(slot.setting, used.text);
    w.set_binding(slot.binding, used.binding);
  }
  w.raise(WindowSignal::local_shortcuts_shown);
}

GlobalShortcutSettings global_shortcut_settings(const Preferences& p) {
  GlobalShortcutSettings s;
  for (std::size_t i = 0; i < global_shortcut_slots().size(); ++i) s.triggers[i] = p.*global_shortcut_slots()[i].field;
  s.enabled = p.global_shortcuts_enabled;
  return s;
}

}  // namespace melvo::settings

namespace melvo::settings_tools {

using settings::WindowList;
using settings::WindowNumber;

void select_current_font(settings::SettingsWindow& w, const settings::Preferences& p) {
  int index = 0;
  if (const auto fonts = w.list(WindowList::font_choices)) {
    for (std::size_t i = 0; i < fonts->size(); ++i) {
      if ((*fonts)[i] == p.font_family) {
        index = static_cast<int>(i);
        break;
      }
    }
  }
  w.set_number(WindowNumber::font_index, index);
}

void apply_palette(settings::SettingsWindow& w, const settings::Preferences& p) {
  const Palette palette = palette_or_default(p.theme_colors);
  w.show<settings::Setting::custom_palette>(p.custom_palette);
  std::vector<std::string> shown;
  for (auto c : palette) shown.push_back(display_colour(c));
  w.set_list(WindowList::palette_choices, shown);
  w.set_theme_colours(palette);
}

}  // namespace melvo::settings_tools
