import QtQuick
import QtQuick.Controls.Basic
import Melvo

// The settings inside the main window: the settings shell in a scrolled
// area, fed from the window's settings state. The shell's section choice
// leaves through this screen's signal; the section views' requests leave
// through the shell's `host`, which the window's overlay host hands to the
// window.
Item {
    id: screen

    // The window whose preference mirrors the screen shows and edits.
    property MainWindow main_window: null
    // The shell's width: the screen's width less its margins, at most 1250 px.
    property real shell_width: 0
    property real scroll_offset: 0

    signal select_settings_section(string section)
    signal scroll_offset_edited(real value)

    readonly property SettingsShell shell: settings_shell
    // Where the section views' requests leave; the window's overlay host
    // hands them to the window.
    readonly property SettingsHost host: settings_shell.host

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
}
