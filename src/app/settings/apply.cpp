#include "app/settings/apply.h"

#include "app/settings/background.h"

namespace melvo::settings {

const std::array<LocalShortcutSlot, 7>& local_shortcut_slots() {
  static const std::array<LocalShortcutSlot, 7> table = {{
      {&Preferences::shortcut_play_pause, WindowText::shortcut_play_pause, WindowBinding::play_pause_keys, "Space"},
      {&Preferences::shortcut_previous, WindowText::shortcut_previous, WindowBinding::previous_keys, "Alt+J"},
      {&Preferences::shortcut_next, WindowText::shortcut_next, WindowBinding::next_keys, "Alt+K"},
      {&Preferences::shortcut_search, WindowText::shortcut_search, WindowBinding::search_keys, "Control+F"},
      {&Preferences::shortcut_queue, WindowText::shortcut_queue, WindowBinding::queue_keys, "Q"},
      {&Preferences::shortcut_collapse_group, WindowText::shortcut_collapse_group, WindowBinding::collapse_group_keys,
       "LeftArrow"},
      {&Preferences::shortcut_expand_group, WindowText::shortcut_expand_group, WindowBinding::expand_group_keys,
       "RightArrow"},
  }};
  return table;
}

const std::array<GlobalShortcutSlot, 6>& global_shortcut_slots() {
  static const std::array<GlobalShortcutSlot, 6> table = {{
      {&Preferences::global_previous, WindowText::global_previous},
      {&Preferences::global_play_pause, WindowText::global_play_pause},
      {&Preferences::global_next, WindowText::global_next},
      {&Preferences::global_search, WindowText::global_search},
      {&Preferences::global_mini_player, WindowText::global_mini_player},
      {&Preferences::global_track_notice, WindowText::global_track_notice},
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
  w.set_flag(WindowFlag::watch_library, p.watch_library);
  w.set_flag(WindowFlag::scan_at_start, p.scan_at_start);
  w.set_flag(WindowFlag::scan_subfolders, p.scan_subfolders);
  w.set_number(WindowNumber::scan_minimum_mb, p.scan_minimum_mb);
  w.set_flag(WindowFlag::remember_window, p.remember_window);
  w.set_flag(WindowFlag::prefer_primary_monitor, p.prefer_primary_monitor);
  w.set_flag(WindowFlag::sidebar_player, p.sidebar_player);
  w.set_flag(WindowFlag::waveform, p.waveform);
  w.set_flag(WindowFlag::live_levels, p.live_levels);
  w.set_flag(WindowFlag::rounded_live_levels, p.rounded_live_levels);
  w.set_flag(WindowFlag::remember_volume, p.remember_volume);
  w.set_flag(WindowFlag::normalize_volume, p.normalize_volume);
  w.set_flag(WindowFlag::skip_silence, p.skip_silence);
  w.set_flag(WindowFlag::initial_repeat, p.initial_repeat);
  w.set_flag(WindowFlag::remember_shuffle, p.remember_shuffle);
  w.set_flag(WindowFlag::advance_after_track, p.advance_after_track);
  w.set_text(WindowText::font_family_label, p.font_family);
  settings_tools::select_current_font(w);
}

void apply_notice_options(SettingsWindow& w, const Preferences& p) {
  w.set_flag(WindowFlag::notify_track_changes, p.notify_track_changes);
  w.set_text(WindowText::notify_controls, p.notify_controls);
  w.set_number(WindowNumber::notify_duration, p.notify_duration);
  w.set_real(WindowReal::notify_opacity, p.notify_opacity);
  w.set_text(WindowText::notify_position, p.notify_position);
  w.set_flag(WindowFlag::notify_show_cover, p.notify_show_cover);
  w.set_text(WindowText::notify_origin, p.notify_origin);
}

void apply_to_main_window(SettingsWindow& w, const Preferences& p, PushMoment moment) {
  w.set_number(WindowNumber::interface_size, p.interface_size);
  w.set_flag(WindowFlag::remember_track, p.remember_track);
  w.set_flag(WindowFlag::startup_sound, p.startup_sound);
  w.set_flag(WindowFlag::mix_tracks, p.mix_tracks);
  w.set_number(WindowNumber::mix_seconds, p.mix_seconds);
  apply_option_toggles(w, p);
  settings_tools::apply_palette(w, p);
  const std::string mode = effective_theme_mode(p);
  w.set_text(WindowText::theme_mode, mode);
  theme_background::apply_to_window(w, p);
  w.set_flag(WindowFlag::classic_theme, mode_is_classic(mode));
  w.set_flag(WindowFlag::dark, mode_is_dark(mode, w.flag(WindowFlag::system_prefers_dark)));
  if (moment == PushMoment::startup) w.set_flag(WindowFlag::focus_mode_active, false);

  apply_notice_options(w, p);

  w.set_text(WindowText::catalog_display, p.catalog_display);
  w.set_text(WindowText::catalog_sort, p.catalog_sort);

  std::vector<KeyBinding> bindings;
  for (const auto& slot : local_shortcut_slots()) {
    auto used = shortcut_or_default(p.*slot.field, slot.default_text);
    w.set_text(slot.text, used.text);
    bindings.push_back(std::move(used.binding));
  }
  w.set_flag(WindowFlag::global_shortcuts_enabled, p.global_shortcuts_enabled);
  for (const auto& slot : global_shortcut_slots()) w.set_text(slot.text, p.*slot.field);
  for (std::size_t i = 0; i < bindings.size(); ++i) w.set_binding(local_shortcut_slots()[i].binding, bindings[i]);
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

void select_current_font(settings::SettingsWindow& w) {
  const std::string family = w.text(settings::WindowText::font_family_label);
  int index = 0;
  if (const auto fonts = w.list(WindowList::font_choices)) {
    for (std::size_t i = 0; i < fonts->size(); ++i) {
      if ((*fonts)[i] == family) {
        index = static_cast<int>(i);
        break;
      }
    }
  }
  w.set_number(WindowNumber::font_index, index);
}

void apply_palette(settings::SettingsWindow& w, const settings::Preferences& p) {
  const Palette palette = palette_or_default(p.theme_colors);
  w.set_flag(settings::WindowFlag::custom_palette, p.custom_palette);
  std::vector<std::string> shown;
  for (auto c : palette) shown.push_back(display_colour(c));
  w.set_list(WindowList::palette_choices, shown);
  w.set_theme_colours(palette);
}

}  // namespace melvo::settings_tools
