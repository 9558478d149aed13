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
        width: parent.width
        height: Math.max(parent.height - notice_strip.height, 0)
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

    // The window's notice has a line of its own under the page's scroll
    // area: it covers none of the page's rows, and the line is there with or
    // without a notice, so its coming and going moves nothing. A notice
    // that needs more lines than one takes them from the scroll area's
    // foot; the page keeps its place.
    // The notice's text at the line's width: one line's height while
    // there is none.
    SettingsNoticeLine {
        id: notice_measure
        visible: false
        width: Math.max(settings_shell.width - 2 * notice_strip.padding, 0)
        notice_text: settings_shell.show_status_notice ? settings_shell.status_text : "M"
    }

    Item {
        id: notice_strip
        objectName: "settings_notice_strip"
        readonly property real padding: Theme.px(10)
        y: scroller.height
        width: parent.width
        height: notice_measure.implicitHeight + 2 * padding + Theme.px(12)

        // A click on the line stays on it.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
        }

        Repeater {
            model: settings_shell.show_status_notice ? 1 : 0
            delegate: Rectangle {
                id: notice_bar
                objectName: "settings_notice_bar"
                x: settings_shell.x
                y: Theme.px(4)
                width: Math.min(notice_line.implicitWidth + 2 * notice_strip.padding, settings_shell.width)
                height: notice_measure.implicitHeight + 2 * notice_strip.padding
                color: Theme.surface_16
                radius: Theme.px(12)
                border.width: Theme.px(1)
                border.color: Theme.surface_5

                SettingsNoticeLine {
                    id: notice_line
                    objectName: "settings_notice_line"
                    x: notice_strip.padding
                    y: notice_strip.padding
                    width: Math.max(notice_bar.width - 2 * notice_strip.padding, 0)
                    notice_text: settings_shell.status_text
                }
            }
        }
    }
}
