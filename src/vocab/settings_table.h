#pragma once

// Every setting of "preferences.conf", once, in file order. Each row is
// R(X, name, type, default, rule, where, member, window type, acted, window
// start):
// - name: the record's field (`settings::Preferences`) and its file key;
// - type and default: the field's C++ type and the value a missing or
//   refused line leaves;
// - rule: how a line's text is read and the value written back
//   (`settings::rules`, src/app/settings/preferences.cpp);
// - where and member: the main-window member the settings show it in:
//   `window` a property the shell alone writes, `input` one the page edits
//   too, `global` a UI global's property, `none` no member (the value is
//   shown derived, or not at all);
// - window type: the member's type as QML holds it;
// - acted: `kept` when the program acts on the value outside the settings
//   pages, so the settings state owns it (`app::ActiveSettings`), with the
//   value the window declares at its start; `no` otherwise.
// From these rows come the record's fields, its reading and writing, the
// settings logic's names of the window members (`settings::Setting`), the
// main window's listed properties and the settings state's members.
//
// R receives X untouched, so a row filter can hand the rows it keeps to the
// caller's X; MELVO_SETTINGS(X) hands X every row.
#define MELVO_SETTINGS_WITH(R, X)                                                                                      \
  R(X, interface_size, std::uint16_t, 100, in_range(80, 150), global, theme::interface_scale_percent, int, no, -)      \
  R(X, remember_track, bool, true, on_unless_false, window, remember_track, bool, kept, = true)                        \
  R(X, mix_tracks, bool, false, on_if_true, window, mix_tracks, bool, kept, = false)                                   \
  R(X, mix_seconds, std::uint8_t, 5, in_range(0, 15), window, mix_seconds, int, kept, = 5)                             \
  R(X, watch_library, bool, true, on_unless_false, window, watch_library, bool, no, -)                                 \
  R(X, scan_at_start, bool, false, on_if_true, window, scan_at_start, bool, no, -)                                     \
  R(X, scan_subfolders, bool, true, on_unless_false, window, scan_subfolders, bool, no, -)                             \
  R(X, scan_minimum_mb, std::uint8_t, 0, at_most(25), window, scan_minimum_mb, int, no, -)                             \
  R(X, remember_window, bool, true, on_unless_false, window, remember_window, bool, no, -)                             \
  R(X, prefer_primary_monitor, bool, true, on_unless_false, window, prefer_primary_monitor, bool, kept, = true)        \
  R(X, custom_palette, bool, false, on_if_true, global, theme::custom_palette, bool, no, -)                            \
  R(X, theme_colors, std::string, "2877ef,3788f5,4a91f5,4a91f5,4a91f5", palette, none, -, -, no, -)                    \
  R(X, font_family, std::string, "", plain_text(160), window, font_family_label, QString, kept, {})                    \
  R(X, sidebar_player, bool, true, on_unless_false, window, sidebar_player, bool, no, -)                               \
  R(X, waveform, bool, true, on_unless_false, global, visualisation_state::waveform, bool, no, -)                      \
  R(X, live_levels, bool, false, on_if_true, global, visualisation_state::live_levels, bool, no, -)                    \
  R(X, rounded_live_levels, bool, true, on_unless_false, global, visualisation_state::rounded_live_levels, bool, no,   \
    -)                                                                                                                 \
  R(X, remember_volume, bool, true, on_unless_false, window, remember_volume, bool, no, -)                             \
  R(X, normalize_volume, bool, false, on_if_true, window, normalize_volume, bool, no, -)                               \
  R(X, skip_silence, bool, false, on_if_true, window, skip_silence, bool, no, -)                                       \
  R(X, audio_output, std::string, "", plain_text(512), none, -, -, no, -)                                              \
  R(X, initial_repeat, bool, false, on_if_true, window, initial_repeat, bool, no, -)                                   \
  R(X, remember_shuffle, bool, false, on_if_true, window, remember_shuffle, bool, no, -)                               \
  R(X, last_shuffle, bool, true, on_unless_false, none, -, -, no, -)                                                   \
  R(X, advance_after_track, bool, true, on_unless_false, window, advance_after_track, bool, kept, = true)              \
  R(X, dark, bool, false, theme_dark, input, dark, bool, no, -)                                                        \
  R(X, theme_mode, std::string, "classic-light", theme_mode, window, theme_mode, QString, kept,                        \
    {QStringLiteral("light")})                                                                                         \
  R(X, transparent_background_1, std::string, "", local_file_url, none, -, -, no, -)                                   \
  R(X, transparent_background_2, std::string, "", local_file_url, none, -, -, no, -)                                   \
  R(X, transparent_background, std::size_t, 0, second_slot, global, background_state::slot, int, no, -)                \
  R(X, classic_theme, bool, true, theme_classic, window, classic_theme, bool, kept, = false)                           \
  R(X, focus_mode, bool, false, on_if_true, window, focus_mode_active, bool, kept, = false)                            \
  R(X, notify_track_changes, bool, true, on_if_true, window, notify_track_changes, bool, kept, = false)                \
  R(X, notify_controls, std::string, "hover", one_of(kNoticeControls), window, notify_controls, QString, no, -)        \
  R(X, notify_duration, std::uint8_t, 4, in_range(2, 30), window, notify_duration, int, no, -)                         \
  R(X, notify_opacity, float, 0.8f, decimal(0.5f, 1.0f), window, notify_opacity, double, no, -)                        \
  R(X, notify_position, std::string, "bottom-right", one_of(kNoticePositions), window, notify_position, QString, no,   \
    -)                                                                                                                 \
  R(X, notify_show_cover, bool, true, on_if_true, window, notify_show_cover, bool, no, -)                              \
  R(X, notify_origin, std::string, "both", one_of(kNoticeOrigins), window, notify_origin, QString, no, -)              \
  R(X, shortcut_play_pause, std::string, "Space", shortcut, window, shortcut_play_pause, QString, no, -)               \
  R(X, shortcut_previous, std::string, "Alt+J", shortcut, window, shortcut_previous, QString, no, -)                   \
  R(X, shortcut_next, std::string, "Alt+K", shortcut, window, shortcut_next, QString, no, -)                           \
  R(X, shortcut_search, std::string, "Control+F", shortcut, window, shortcut_search, QString, no, -)                   \
  R(X, shortcut_queue, std::string, "Q", shortcut, window, shortcut_queue, QString, no, -)                             \
  R(X, shortcut_collapse_group, std::string, "LeftArrow", shortcut, window, shortcut_collapse_group, QString, no, -)   \
  R(X, shortcut_expand_group, std::string, "RightArrow", shortcut, window, shortcut_expand_group, QString, no, -)      \
  R(X, global_shortcuts_enabled, bool, true, on_if_true, input, global_shortcuts_enabled, bool, no, -)                 \
  R(X, global_previous, std::string, "Control+Alt+,", shortcut, window, global_previous, QString, no, -)               \
  R(X, global_play_pause, std::string, "Control+Alt+-", shortcut, window, global_play_pause, QString, no, -)           \
  R(X, global_next, std::string, "Control+Alt+.", shortcut, window, global_next, QString, no, -)                       \
  R(X, global_search, std::string, "Control+Alt+K", shortcut, window, global_search, QString, no, -)                   \
  R(X, global_mini_player, std::string, "Control+Alt+M", shortcut, window, global_mini_player, QString, no, -)         \
  R(X, global_track_notice, std::string, "Control+Alt+I", shortcut, window, global_track_notice, QString, no, -)       \
  R(X, catalog_display, std::string, "title-artist", one_of(kCatalogDisplays), input, catalog_display, QString, no, -) \
  R(X, catalog_columns, std::string, "", plain_text(96), none, -, -, no, -)                                            \
  R(X, catalog_compact_columns, std::string, "", plain_text(96), none, -, -, no, -)                                    \
  R(X, catalog_sort, std::string, "title-asc", one_of(kCatalogSorts), input, catalog_sort, QString, no, -)             \
  R(X, catalog_folder_tree, bool, true, on_if_true, none, -, -, no, -)                                                 \
  R(X, view, std::string, catalog::text_of(catalog::ViewKey::Home), known_view, none, -, -, no, -)                     \
  R(X, volume, float, 0.8f, decimal(0.0f, 1.0f), none, -, -, no, -)                                                    \
  R(X, muted, bool, false, on_if_true, none, -, -, no, -)                                                              \
  R(X, window_width, std::uint32_t, 1100, in_range(820, 8192), none, -, -, no, -)                                      \
  R(X, window_height, std::uint32_t, 720, in_range(480, 8192), none, -, -, no, -)                                      \
  R(X, window_maximized, bool, false, on_if_true, none, -, -, no, -)                                                   \
  R(X, main_position, std::optional<Position>, std::nullopt, position, none, -, -, no, -)                              \
  R(X, mini_position, std::optional<Position>, std::nullopt, position, none, -, -, no, -)                              \
  R(X, mini_layer_position, std::optional<LayerPosition>, std::nullopt, layer_position, none, -, -, no, -)             \
  R(X, language, LanguageChoice, LanguageChoice::system, language, none, -, -, no, -)                                  \
  R(X, auto_updates, bool, true, on_unless_false, none, -, -, no, -)                                                   \
  R(X, startup_sound, bool, true, on_unless_false, window, startup_sound, bool, no, -)

#define MELVO_SETTING_EVERY_ROW(X, ...) X(__VA_ARGS__)
#define MELVO_SETTINGS(X) MELVO_SETTINGS_WITH(MELVO_SETTING_EVERY_ROW, X)

// The rows shown in a property of the main window itself, as the window's
// name list takes them: X(member, window type, who writes it).
#define MELVO_SETTING_PROPERTY_ROW(X, name, type, initial, rule, where, member, shown_type, ...) \
  MELVO_SETTING_PROPERTY_##where(X, member, shown_type)
#define MELVO_SETTING_PROPERTY_window(X, member, shown_type) X(member, shown_type, write)
#define MELVO_SETTING_PROPERTY_input(X, member, shown_type) X(member, shown_type, input)
#define MELVO_SETTING_PROPERTY_global(...)
#define MELVO_SETTING_PROPERTY_none(...)
#define MELVO_SETTINGS_WINDOW_PROPERTIES(X) MELVO_SETTINGS_WITH(MELVO_SETTING_PROPERTY_ROW, X)

// The rows the settings state keeps: X(member, window type, window start).
#define MELVO_SETTING_KEPT_ROW(X, name, type, initial, rule, where, member, shown_type, acted, start) \
  MELVO_SETTING_KEPT_##acted(X, member, shown_type, start)
#define MELVO_SETTING_KEPT_kept(X, member, shown_type, start) X(member, shown_type, start)
#define MELVO_SETTING_KEPT_no(...)
#define MELVO_ACTIVE_SETTINGS_MEMBERS(X) MELVO_SETTINGS_WITH(MELVO_SETTING_KEPT_ROW, X)
