import QtQuick
import Melvo

// What a settings section view is handed by the settings shell: the window
// whose preferences it shows, the width its page takes, and the requests it
// may raise. The view is handed the same window as its required
// `window_state` and reads values from it; values that the window shares
// two-way with its page (notification options, catalog view, the global
// shortcuts' switch) are written straight onto it. Every other request leaves through
// the signals below, which the settings screen passes on to the window
// unchanged.
QtObject {
    property MainWindow main_window: null
    // The width of the section column, which every page takes.
    property real page_width: 0

    // A SettingsAction.
    signal settings_action(int action)
    signal set_about_levels_request(bool shown)
    signal set_interface_size(int percent)
    signal select_language(int index)
    signal select_font_family(string family)
    signal select_audio_output(int index)
    signal set_mix(bool enabled, int seconds)
    signal set_catalog_options(string display, string sort)
    signal set_catalog_folder_tree(bool enabled)
    signal remove_music_folder(int index)
    signal restore_excluded_tracks()
    signal save_shortcuts(string play_pause, string previous, string next, string search, string queue,
                          string collapse_group, string expand_group)
    signal reset_shortcuts()
    signal save_global_shortcuts(string previous, string play_pause, string next, string search,
                                 string mini_player, string track_notice, bool enabled)
    signal save_notification_settings(string controls, int duration, real opacity, string position,
                                      bool show_cover, string mode)
    signal save_palette(string colour_1, string colour_2, string colour_3, string colour_4, string colour_5)
    signal toggle_track_notices()
}
