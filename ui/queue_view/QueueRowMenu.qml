import QtQuick
import QtQuick.Templates as T
import Melvo

// The menu of a queue view row's actions button: play now (only while the
// file is there), play next, details, reveal, move up (not on the page's
// first row), move down (not on its last) and remove. The row places it and
// acts on `chosen`; a click outside or Escape closes it, a click inside
// beside the entries does not.
RowMenuPopup {
    id: menu

    property int row_index: 0
    property int row_count: 0
    property bool available: false

    // "play_now", "play_next", "details", "reveal", "move_up", "move_down"
    // or "remove".
    signal chosen(string entry)

    readonly property bool shows_move_up: row_index > 0
    readonly property bool shows_move_down: row_index + 1 < row_count
    readonly property int entry_count: 4 + (available ? 1 : 0) + (shows_move_up ? 1 : 0) + (shows_move_down ? 1 : 0)

    width: Theme.px(224)
    height: Theme.px(16) + Theme.px(28) * entry_count
    padding: 0
    // Escape closes the menu alone, not the view behind it; it reaches only
    // a popup that has the keyboard focus.
    closePolicy: T.Popup.CloseOnPressOutside | T.Popup.CloseOnEscape
    focus: true

    background: Rectangle {
        color: Theme.surface_2
        border.width: 1
        border.color: Theme.surface_5
        radius: Theme.px(9)
    }

    Column {
        x: Theme.px(8)
        y: Theme.px(8)

        ContextMenuEntry {
            objectName: "play_now_entry"
            visible: menu.available
            width: Theme.px(208)
            icon: "play"
            text: qsTr("Reproducir ahora")
            onActivated: menu.chosen("play_now")
        }
        ContextMenuEntry {
            objectName: "play_next_entry"
            width: Theme.px(208)
            icon: "list-plus"
            text: qsTr("Reproducir después")
            onActivated: menu.chosen("play_next")
        }
        ContextMenuEntry {
            objectName: "details_entry"
            width: Theme.px(208)
            icon: "info"
            text: qsTr("Ver información")
            onActivated: menu.chosen("details")
        }
        ContextMenuEntry {
            objectName: "reveal_entry"
            width: Theme.px(208)
            icon: "folders"
            text: qsTr("Abrir ubicación")
            onActivated: menu.chosen("reveal")
        }
        ContextMenuEntry {
            objectName: "move_up_entry"
            visible: menu.shows_move_up
            width: Theme.px(208)
            icon: "chevron-up"
            text: qsTr("Mover arriba")
            onActivated: menu.chosen("move_up")
        }
        ContextMenuEntry {
            objectName: "move_down_entry"
            visible: menu.shows_move_down
            width: Theme.px(208)
            icon: "chevron-down"
            text: qsTr("Mover abajo")
            onActivated: menu.chosen("move_down")
        }
        ContextMenuEntry {
            objectName: "remove_entry"
            width: Theme.px(208)
            icon: "trash"
            text: qsTr("Quitar de la cola")
            shortcut: qsTr("Supr")
            onActivated: menu.chosen("remove")
        }
    }
}
