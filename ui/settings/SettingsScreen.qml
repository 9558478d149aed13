pragma ComponentBehavior: Bound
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
            onSection_selected: (section) => screen.select_settings_section(section)
        }
    }

    // The window's notice stands at the foot of the settings view, over the
    // page: it is seen wherever the page is scrolled, and neither its coming
    // nor its going moves the page under the pointer. It lasts as long as
    // the window's notice does, so it keeps to the left, over the rows'
    // titles, as wide as its text up to 60 % of the page: the rows' switches
    // and buttons at the right stay in reach.
    Repeater {
        model: settings_shell.show_status_notice ? 1 : 0
        delegate: Rectangle {
            id: notice_bar
            objectName: "settings_notice_bar"
            readonly property real padding: Theme.px(16)
            x: settings_shell.x
            y: Math.max(screen.height - height - Theme.px(12), 0)
            width: Math.min(notice_line.implicitWidth + 2 * padding, settings_shell.width * 0.6)
            height: notice_line.implicitHeight + 2 * Theme.px(10)
            color: Theme.surface_16
            radius: Theme.px(12)
            border.width: Theme.px(1)
            border.color: Theme.surface_5

            // The page under the notice takes no clicks through it.
            MouseArea {
                anchors.fill: parent
                hoverEnabled: true
                acceptedButtons: Qt.AllButtons
                onWheel: (wheel) => { wheel.accepted = false }
            }

            SettingsNoticeLine {
                id: notice_line
                objectName: "settings_notice_line"
                x: notice_bar.padding
                y: Theme.px(10)
                width: Math.max(parent.width - 2 * notice_bar.padding, 0)
                notice_text: settings_shell.status_text
            }
        }
    }
}
