import QtQuick
import Melvo

// The settings screen in the page area of the main window: the section,
// search and about-levels state live in the window; actions go to the
// window's callbacks.
Item {
    id: host

    property MainWindow main_window: null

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
    }

    Connections {
        target: screen.host
        function onSet_about_levels_request(shown: bool) {
            if (host.main_window)
                host.main_window.about_visualizer_shown = shown
        }
        function onSettings_action(action: int) {
            if (host.main_window)
                host.main_window.run_settings_action(action)
        }
    }

    // The section views' requests raised on the window under the same name.
    onMain_windowChanged: {
        if (!main_window)
            return
        const requests = screen.host
        requests.set_interface_size.connect(main_window.set_interface_size)
        requests.select_language.connect(main_window.select_language)
        requests.select_font_family.connect(main_window.select_font_family)
        requests.select_audio_output.connect(main_window.select_audio_output)
        requests.set_mix.connect(main_window.set_mix)
        requests.set_catalog_options.connect(main_window.set_catalog_options)
        requests.set_catalog_folder_tree.connect(main_window.set_catalog_folder_tree)
        requests.remove_music_folder.connect(main_window.remove_music_folder)
        requests.restore_excluded_tracks.connect(main_window.restore_excluded_tracks)
        requests.save_shortcuts.connect(main_window.save_shortcuts)
        requests.reset_shortcuts.connect(main_window.reset_shortcuts)
        requests.save_global_shortcuts.connect(main_window.save_global_shortcuts)
        requests.save_notification_settings.connect(main_window.save_notification_settings)
        requests.save_palette.connect(main_window.save_palette)
        requests.toggle_track_notices.connect(main_window.toggle_track_notices)
    }
}
