#pragma once

#include <vector>

#include <QAbstractListModel>
#include <QColor>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariant>

#include "app/main_window/window_names.h"
#include "vocab/catalog_keys.h"
#include "vocab/playback_status.h"
#include "vocab/settings_table.h"

namespace melvo::ui {
class MainWindowHandlers;
}

namespace melvo {
// The status line's value as the list below names its type; QML holds it
// as an `int`.
using ShownPlaybackStatus = playback::PlaybackStatus::Status;
// The catalog's view and the open collection's kind, held the same way.
using ShownView = catalog::ViewKey::Key;
using ShownFilter = catalog::FilterKind::Kind;
}  // namespace melvo

// Every member of the main window (ui/main/MainWindow.qml) that the shell
// uses, each once: X(name, value type, who writes it: read, input or write,
// see Access) for properties (those that show a setting come from its row of
// vocab/settings_table.h), X(name, argument types…) for signals and functions, X(name)
// for the window's UI globals. main_window_test checks the whole list
// against the window's QML root. A song id is listed as qint64 and is a
// `double` in QML (ui/globals/README.md says why).

#define MELVO_MAIN_WINDOW_PROPERTIES(X)           \
  X(about_levels_active, bool, read)              \
  X(app_version, QString, write)                  \
  X(audio_output_choices, QVariant, write)        \
  X(audio_output_choices_2, QVariant, write)      \
  X(audio_output_index, int, write)               \
  X(autostart_busy, bool, write)                  \
  X(awaiting_engine, bool, write)                 \
  X(can_go_next, bool, write)                     \
  X(can_go_previous, bool, write)                 \
  X(catalog_busy, bool, write)                    \
  X(catalog_filter_kind, ShownFilter, write)      \
  X(catalog_filter_label, QString, write)         \
  X(catalog_filter_value, QString, write)         \
  X(catalog_folder_tree, bool, write)             \
  X(catalog_page_start, int, write)               \
  X(clock_seconds, double, write)                 \
  X(collection_covers, QVariant, write)           \
  X(collapse_group_keys, QVariant, write)         \
  X(content_least_height, double, read)           \
  X(content_least_width, double, read)            \
  X(cover_accent, QColor, write)                  \
  X(cover_accent_3, QColor, write)                \
  X(cover_accent_soft, QColor, write)             \
  X(cover_backdrop, QVariant, write)              \
  X(cover_backdrop_2, QVariant, write)            \
  X(cover_image, QVariant, write)                 \
  X(cover_square_wanted, bool, read)              \
  X(current_row, int, input)                      \
  X(current_view, ShownView, write)               \
  X(duration_seconds, double, write)              \
  X(duration_text, QString, write)                \
  X(expand_group_keys, QVariant, write)           \
  X(expanded_group_key, QString, write)           \
  X(folded_groups, QVariant, write)               \
  X(folder_count_generation, int, write)          \
  X(folder_song_count, int, write)                \
  X(folder_tree_rows, QVariant, write)            \
  X(font_choices, QVariant, write)                \
  X(font_index, int, write)                       \
  X(global_shortcuts_available, bool, write)      \
  X(global_shortcuts_portal_text, QString, write) \
  X(grid_first_item, int, read)                   \
  X(grid_tile_size, double, read)                 \
  X(grid_visible_items, int, read)                \
  X(handlers, ui::MainWindowHandlers*, read)      \
  X(has_cover, bool, write)                       \
  X(height, int, input)                           \
  X(held_least_size, QSizeF, write)               \
  X(home_album_count, int, write)                 \
  X(home_artist_count, int, write)                \
  X(home_recent_count, int, write)                \
  X(home_suggestion_kinds, QVariant, write)       \
  X(home_track_count, int, write)                 \
  X(interface_scale, double, read)                \
  X(interface_size_in_effect, int, read)          \
  X(language_choices, QVariant, write)            \
  X(language_index, int, write)                   \
  X(library_search_text, QString, input)          \
  X(list_row_count, int, write)                   \
  X(list_scroll, double, input)                   \
  X(list_viewport_height, double, input)          \
  X(music_folders, QVariant, write)               \
  X(next_keys, QVariant, write)                   \
  X(notice_text, QString, input)                  \
  X(notice_timer_running, bool, input)            \
  X(notice_transient, bool, input)                \
  X(now_playing_artist, QString, write)           \
  X(now_playing_title, QString, write)            \
  X(open_playlist_id, int, write)                 \
  X(open_playlist_name, QString, write)           \
  X(page_row_count, int, write)                   \
  X(page_rows, QAbstractListModel*, write)        \
  X(palette_choices, QVariant, write)             \
  X(play_pause_keys, QVariant, write)             \
  X(playback_source, QString, write)              \
  X(playback_failure, QString, write)             \
  X(playback_status, ShownPlaybackStatus, write)  \
  X(playing, bool, write)                         \
  X(playing_playlist_id, int, write)              \
  X(playing_playlist_name, QString, write)        \
  X(playlist_cover_loading, bool, write)          \
  X(playlist_cover_pending, QVariant, write)      \
  X(playlist_cover_request, int, input)           \
  X(playlist_editor_cover, QVariant, write)       \
  X(playlist_editor_description, QString, write)  \
  X(position_seconds, double, write)              \
  X(position_text, QString, write)                \
  X(previous_keys, QVariant, write)               \
  X(queue_keys, QVariant, write)                  \
  X(queue_length, int, write)                     \
  X(queue_panel_covers, QVariant, write)          \
  X(queue_panel_durations, QVariant, write)       \
  X(queue_panel_flags, QVariant, write)           \
  X(queue_panel_paths, QVariant, write)           \
  X(queue_panel_subtitles, QVariant, write)       \
  X(queue_panel_titles, QVariant, write)          \
  X(queue_scroll, double, input)                  \
  X(queue_selected_path, QString, input)          \
  X(queue_window_start, int, write)               \
  X(repeat_status, QString, write)                \
  X(search_keys, QVariant, write)                 \
  X(seek_dragging, bool, input)                   \
  X(seek_value, double, write)                    \
  X(seekable, bool, write)                        \
  X(selected_folder_count, int, write)            \
  X(settings_search_results, QVariant, write)     \
  X(settings_search_scroll, double, input)        \
  X(settings_search_text, QString, input)         \
  X(shown_row_count, int, write)                  \
  X(shuffle, bool, write)                         \
  X(song_list_active, bool, write)                \
  X(song_rows, QAbstractListModel*, write)        \
  X(start_with_system, bool, write)               \
  X(support_available, bool, write)               \
  X(system_prefers_dark, bool, read)              \
  X(title_scrolling, bool, read)                  \
  X(track_loaded, bool, write)                    \
  X(volume, double, write)                        \
  X(volume_percent, double, write)                \
  X(volume_zero, bool, write)                     \
  X(width, int, input)                            \
  X(window_active, bool, write)                   \
  X(window_maximized, bool, read)                 \
  X(window_title, QString, write)                 \
  X(work_area_height, int, write)                 \
  X(work_area_width, int, write)                  \
  MELVO_SETTINGS_WINDOW_PROPERTIES(X)

#define MELVO_MAIN_WINDOW_CALLBACKS(X)                                                 \
  X(activate_with_token, QString, bool)                                                \
  X(add_music_files)                                                                   \
  X(add_music_folders)                                                                 \
  X(add_track_to_playlist, qint64)                                                     \
  X(catalog_page_ready)                                                                \
  X(clear_history)                                                                     \
  X(clear_pending_cover)                                                               \
  X(close_collection)                                                                  \
  X(close_notice)                                                                      \
  X(count_folder_selection, QString, QString)                                          \
  X(delete_playlist)                                                                   \
  X(enqueue_collection)                                                                \
  X(enqueue_current_row)                                                               \
  X(enqueue_song, qint64)                                                              \
  X(export_m3u)                                                                        \
  X(files_dropped, QStringList)                                                        \
  X(global_shortcuts_answer, bool)                                                     \
  X(global_shortcuts_shown)                                                            \
  X(hold_global_shortcuts, bool)                                                       \
  X(import_m3u)                                                                        \
  X(jump_current_row, int)                                                             \
  X(load_catalog_page, int)                                                            \
  X(load_folder_children, QString, QString, bool)                                      \
  X(load_folder_tree)                                                                  \
  X(load_playlist_editor)                                                              \
  X(local_shortcuts_shown)                                                             \
  X(minimize_window)                                                                   \
  X(move_current_row, int)                                                             \
  X(move_playlist_track, qint64, qint64, bool)                                         \
  X(move_queue_item, int, bool)                                                        \
  X(notify_pause_state)                                                                \
  X(notify_track, bool)                                                                \
  X(open_collection, ShownFilter, QString, QString)                                    \
  X(open_playlist)                                                                     \
  X(open_view, ShownView)                                                              \
  X(persist_state)                                                                     \
  X(pick_cover_image, int)                                                             \
  X(play_collection)                                                                   \
  X(play_current_row)                                                                  \
  X(play_echo)                                                                         \
  X(play_pause_from_shortcut)                                                          \
  X(play_pause_plain)                                                                  \
  X(play_random)                                                                       \
  X(play_selected_folders)                                                             \
  X(play_song, qint64)                                                                 \
  X(preview_notice)                                                                    \
  X(queue_move_requested, QString, QString, bool)                                      \
  X(queue_row_activated, int)                                                          \
  X(quit)                                                                              \
  X(quit_application)                                                                  \
  X(refresh_notice_title)                                                              \
  X(remove_all_individual_files)                                                       \
  X(remove_current_row)                                                                \
  X(remove_from_library, qint64)                                                       \
  X(remove_from_queue, int)                                                            \
  X(remove_individual_file, qint64)                                                    \
  X(remove_music_folder, int)                                                          \
  X(remove_track_from_playlist, qint64)                                                \
  X(request_visible_rows)                                                              \
  X(reset_cover_editor, bool)                                                          \
  X(reset_list, QString)                                                               \
  X(reset_shortcuts)                                                                   \
  X(restore_excluded_tracks)                                                           \
  X(reveal_song, qint64)                                                               \
  X(save_global_shortcuts, QString, QString, QString, QString, QString, QString, bool) \
  X(save_notification_settings, QString, int, double, QString, bool, QString)          \
  X(save_palette, QString, QString, QString, QString, QString)                         \
  X(save_shortcuts, QString, QString, QString, QString, QString, QString, QString)     \
  X(save_volume)                                                                       \
  X(save_window_state)                                                                 \
  X(scroll_queue, int)                                                                 \
  X(search_settings, QString)                                                          \
  X(seek, double)                                                                      \
  X(select_audio_output, int)                                                          \
  X(select_font_family, QString)                                                       \
  X(select_language, int)                                                              \
  X(set_catalog_folder_tree, bool)                                                     \
  X(set_catalog_options, QString, QString)                                             \
  X(set_group_expanded, QString, int)                                                  \
  X(set_interface_size, int)                                                           \
  X(set_mix, bool, int)                                                                \
  X(set_startup_sound)                                                                 \
  X(set_volume, double)                                                                \
  X(settings_action, int)                                                              \
  X(show_compact_player)                                                               \
  X(start_stored_track)                                                                \
  X(stop)                                                                              \
  X(sync_compact_volume, double)                                                       \
  X(toggle_current_group, bool)                                                        \
  X(toggle_favorite, qint64)                                                           \
  X(toggle_focus_mode)                                                                 \
  X(toggle_mute)                                                                       \
  X(toggle_repeat)                                                                     \
  X(toggle_shuffle)                                                                    \
  X(toggle_theme)                                                                      \
  X(toggle_track_notices)

#define MELVO_MAIN_WINDOW_FUNCTIONS(X) \
  X(focus_search)                      \
  X(scroll_queue_to_row, int)          \
  X(show_notice, QString, bool)

#define MELVO_MAIN_WINDOW_GLOBALS(X) \
  X(BackgroundState)                 \
  X(CatalogColumns)                  \
  X(PaletteTools)                    \
  X(PlaylistPickerState)             \
  X(QueueState)                      \
  X(Theme)                           \
  X(UpdateState)                     \
  X(VisualisationState)

// Properties of the window's UI globals the shell reads or writes:
// X(global, its namespace here, property, who writes it).
#define MELVO_MAIN_WINDOW_GLOBAL_PROPERTIES(X)                               \
  X(BackgroundState, background_state, image, write)                         \
  X(BackgroundState, background_state, image_path, write)                    \
  X(BackgroundState, background_state, loading, write)                       \
  X(BackgroundState, background_state, slot, write)                          \
  X(BackgroundState, background_state, slot_names, write)                    \
  X(CatalogColumns, catalog_columns, columns, write)                         \
  X(CatalogColumns, catalog_columns, compact_view_columns, write)            \
  X(PaletteTools, palette_tools, default_palette, read)                      \
  X(PlaylistPickerState, playlist_picker_state, library_song_count, write)   \
  X(PlaylistPickerState, playlist_picker_state, many_playlists, write)       \
  X(PlaylistPickerState, playlist_picker_state, picked_folder_count, write)  \
  X(PlaylistPickerState, playlist_picker_state, picked_track_count, write)   \
  X(PlaylistPickerState, playlist_picker_state, picker_added_flags, write)   \
  X(PlaylistPickerState, playlist_picker_state, picker_playlist_id, write)   \
  X(PlaylistPickerState, playlist_picker_state, picker_playlist_name, write) \
  X(PlaylistPickerState, playlist_picker_state, playlists, write)            \
  X(PlaylistPickerState, playlist_picker_state, selection_revision, write)   \
  X(QueueState, queue_state, filter_text, input)                             \
  X(QueueState, queue_state, has_next_page, write)                           \
  X(QueueState, queue_state, notice, input)                                  \
  X(QueueState, queue_state, page_offset, input)                             \
  X(QueueState, queue_state, removed_path, write)                            \
  X(QueueState, queue_state, removed_position, write)                        \
  X(QueueState, queue_state, view_open, input)                               \
  X(Theme, theme, controls_color, write)                                     \
  X(Theme, theme, custom_palette, write)                                     \
  X(Theme, theme, interface_scale_percent, write)                            \
  X(Theme, theme, library_color, write)                                      \
  X(Theme, theme, player_color, write)                                       \
  X(Theme, theme, queue_color, write)                                        \
  X(Theme, theme, screen_limit_percent, write)                               \
  X(Theme, theme, sidebar_color, write)                                      \
  X(VisualisationState, visualisation_state, live_level_values, write)       \
  X(VisualisationState, visualisation_state, live_levels, write)             \
  X(VisualisationState, visualisation_state, rounded_live_levels, write)     \
  X(VisualisationState, visualisation_state, waveform, write)                \
  X(VisualisationState, visualisation_state, waveform_values, write)

namespace melvo::mw {

#define MELVO_LISTED_PROPERTY(name, type, access) inline constexpr app::Property<type, app::Access::access> name{#name};
#define MELVO_LISTED_CALLBACK(name, ...) inline constexpr app::Callback<__VA_ARGS__> name{#name};
#define MELVO_LISTED_FUNCTION(name, ...) inline constexpr app::Function<__VA_ARGS__> name{#name};
#define MELVO_LISTED_GLOBAL(name) inline constexpr app::Global name{#name};
MELVO_MAIN_WINDOW_PROPERTIES(MELVO_LISTED_PROPERTY)
MELVO_MAIN_WINDOW_CALLBACKS(MELVO_LISTED_CALLBACK)
MELVO_MAIN_WINDOW_FUNCTIONS(MELVO_LISTED_FUNCTION)
MELVO_MAIN_WINDOW_GLOBALS(MELVO_LISTED_GLOBAL)
#undef MELVO_LISTED_PROPERTY
#undef MELVO_LISTED_CALLBACK
#undef MELVO_LISTED_FUNCTION
#undef MELVO_LISTED_GLOBAL

#define MELVO_LISTED_GLOBAL_PROPERTY(global_name, space, name, access)                \
  namespace space {                                                                   \
  inline constexpr app::GlobalProperty<app::Access::access> name{global_name, #name}; \
  }
MELVO_MAIN_WINDOW_GLOBAL_PROPERTIES(MELVO_LISTED_GLOBAL_PROPERTY)
#undef MELVO_LISTED_GLOBAL_PROPERTY

}  // namespace melvo::mw

namespace melvo::app {

// The whole list, for the cross-check.
std::vector<ListedMember> main_window_members();

}  // namespace melvo::app
