pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// The settings screen. This is its interface towards the main window's
// settings host with a plain body; the full screen replaces the body.
Rectangle {
    id: screen

    // The window whose preference mirrors the screen shows and edits.
    property MainWindow main_window: null
    property real shell_width: 0
    property real scroll_offset: 0

    signal select_settings_section(string section)
    signal set_about_levels_request(bool shown)
    signal settings_action(string action_id)
    signal scroll_offset_edited(real value)
    signal apply_theme(string theme_id)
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
    signal search_settings(string text)
    signal toggle_focus_mode()
    signal toggle_track_notices()

    color: "#F5F7FA"

    // The settings column's cells are still to come; the notice line is its
    // last cell, so for now it heads the column.
    readonly property string notice_text: main_window ? String(main_window.notice_text) : ""
    Repeater {
        model: screen.notice_text !== "" && screen.notice_text !== qsTr("Reproducción en pausa") ? 1 : 0
        delegate: SettingsNoticeLine {
            objectName: "settings_notice_line"
            x: Math.max(0, (screen.width - screen.shell_width) / 2)
            y: 13 * Theme.scale
            width: screen.shell_width
            notice_text: screen.notice_text
        }
    }
}
