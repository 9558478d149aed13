import QtQuick
import Melvo

// The settings screen in the page area of the main window: the section,
// search and about-levels state live in the window; actions go to the
// window's callbacks.
Item {
    id: host

    property MainWindow main_window: null

    readonly property var forwarded_callbacks: [
        "apply_theme", "set_interface_size", "select_language", "select_font_family",
        "select_audio_output", "set_mix", "set_catalog_options", "set_catalog_folder_tree",
        "remove_music_folder", "restore_excluded_tracks", "save_shortcuts", "reset_shortcuts",
        "save_global_shortcuts", "save_notification_settings", "save_palette", "search_settings",
        "toggle_focus_mode", "toggle_track_notices"
    ]

    SettingsScreen {
        id: screen
        objectName: "settings_screen"
        anchors.fill: parent
        main_window: host.main_window
        readonly property real s: host.main_window ? host.main_window.ui_scale : 1
        shell_width: Math.min(Math.max(host.width - 48 * s, 0), 1250 * s)
        scroll_offset: host.main_window ? host.main_window.settings_search_scroll : 0
        onScroll_offset_edited: (value) => { if (host.main_window) host.main_window.settings_search_scroll = value }
        onSelect_settings_section: (section) => {
            if (!host.main_window)
                return
            host.main_window.settings_section = section
            host.main_window.settings_search_text = ""
            host.main_window.search_settings("")
        }
        onSet_about_levels_request: (shown) => { if (host.main_window) host.main_window.about_visualizer_shown = shown }
        onSettings_action: (action_id) => { if (host.main_window) host.main_window.run_settings_action(action_id) }
    }

    onMain_windowChanged: {
        if (!main_window)
            return
        for (const name of forwarded_callbacks)
            screen[name].connect(main_window[name])
    }
}
