import QtQuick
import QtQuick.Controls.Basic
import Melvo

// The settings inside the main window: the settings shell in a scrolled
// area, fed from the window's settings state. Every request of the shell
// and of its section view leaves through this screen's signals, which the
// window's overlay host hands to the window.
Item {
    id: screen

    // The window whose preference mirrors the screen shows and edits.
    property MainWindow main_window: null
    // The shell's width: the screen's width less its margins, at most 1250 px.
    property real shell_width: 0
    property real scroll_offset: 0

    signal select_settings_section(string section)
    signal set_about_levels_request(bool shown)
    signal settings_action(int action)
    signal scroll_offset_edited(real value)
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

    readonly property SettingsShell shell: settings_shell

    onScroll_offsetChanged: {
        if (Math.abs(scroller.contentY - scroll_offset) > 0.5)
            scroller.contentY = scroll_offset
    }

    Flickable {
        id: scroller
        objectName: "settings_scroller"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: Math.max(height, settings_shell.preferred_height + Theme.px(4))
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        onContentYChanged: {
            if (Math.abs(contentY - screen.scroll_offset) > 0.5)
                screen.scroll_offset_edited(contentY)
        }

        SettingsShell {
            id: settings_shell
            objectName: "settings_shell"
            x: Theme.px(24)
            y: Theme.px(4)
            width: screen.shell_width
            height: scroller.contentHeight - Theme.px(4)
            main_window: screen.main_window
            current_section: screen.main_window ? screen.main_window.settings_section : ""
            search_text: screen.main_window ? screen.main_window.settings_search_text : ""
            search_results: screen.main_window ? screen.main_window.settings_search_results : []
            status_text: screen.main_window ? screen.main_window.notice_text : ""
            status_transient: screen.main_window ? screen.main_window.notice_transient : false
            onSection_selected: (section) => screen.select_settings_section(section)
        }
    }

    Component.onCompleted: {
        const host = settings_shell.host
        host.settings_action.connect(screen.settings_action)
        host.set_about_levels_request.connect(screen.set_about_levels_request)
        host.set_interface_size.connect(screen.set_interface_size)
        host.select_language.connect(screen.select_language)
        host.select_font_family.connect(screen.select_font_family)
        host.select_audio_output.connect(screen.select_audio_output)
        host.set_mix.connect(screen.set_mix)
        host.set_catalog_options.connect(screen.set_catalog_options)
        host.set_catalog_folder_tree.connect(screen.set_catalog_folder_tree)
        host.remove_music_folder.connect(screen.remove_music_folder)
        host.restore_excluded_tracks.connect(screen.restore_excluded_tracks)
        host.save_shortcuts.connect(screen.save_shortcuts)
        host.reset_shortcuts.connect(screen.reset_shortcuts)
        host.save_global_shortcuts.connect(screen.save_global_shortcuts)
        host.save_notification_settings.connect(screen.save_notification_settings)
        host.save_palette.connect(screen.save_palette)
        host.toggle_track_notices.connect(screen.toggle_track_notices)
    }
}
