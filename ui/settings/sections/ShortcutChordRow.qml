import QtQuick
import Melvo

// One shortcut of the Atajos section: the action's name, the field showing
// its key chord and an edit button. A click on the field or the button
// waits for the next key chord. The row keeps a captured chord as its own
// edit: `shortcut_text` is the chord in force, which only a save changes,
// and the field shows the edit over it until `drop_edit`.
Item {
    id: row

    property string action_label: ""
    property string shortcut_text: ""
    property bool capturing: false
    // The chord captured and not yet saved; empty when there is none.
    property string edited: ""
    // What the field shows and a save sends.
    readonly property string chord: edited !== "" ? edited : shortcut_text

    function drop_edit() {
        edited = ""
    }

    function start_capture() {
        capturing = true
        field.forceActiveFocus()
    }

    function end_capture() {
        field.focus = false
        capturing = false
    }

    // Key names come from the key code, not the text, so a held modifier
    // cannot turn a letter into a control character.
    function key_name(key: int, text: string): string {
        if (key >= Qt.Key_A && key <= Qt.Key_Z)
            return String.fromCharCode(key)
        if (key >= Qt.Key_0 && key <= Qt.Key_9)
            return String.fromCharCode(key)
        if (key >= Qt.Key_F1 && key <= Qt.Key_F12)
            return "F" + (key - Qt.Key_F1 + 1)
        switch (key) {
        case Qt.Key_Left: return "LeftArrow"
        case Qt.Key_Right: return "RightArrow"
        case Qt.Key_Up: return "UpArrow"
        case Qt.Key_Down: return "DownArrow"
        case Qt.Key_Home: return "Home"
        case Qt.Key_End: return "End"
        case Qt.Key_PageUp: return "PageUp"
        case Qt.Key_PageDown: return "PageDown"
        case Qt.Key_Return:
        case Qt.Key_Enter: return "Return"
        case Qt.Key_Backspace: return "Backspace"
        case Qt.Key_Delete: return "Delete"
        case Qt.Key_Space: return "Space"
        case Qt.Key_Plus: return "Plus"
        case Qt.Key_Tab:
        case Qt.Key_Backtab: return "Tab"
        default: return text.length === 1 && text.charCodeAt(0) >= 32 ? text : ""
        }
    }

    function chord_of(key: int, modifiers: int, text: string): string {
        const name = key_name(key, text)
        if (name === "")
            return ""
        let prefix = ""
        if ((modifiers & Qt.ControlModifier) !== 0)
            prefix += "Control+"
        if ((modifiers & Qt.AltModifier) !== 0)
            prefix += "Alt+"
        // "Plus" shares its key with "=" and matches with or without Shift,
        // which it therefore never names (Shift+Plus reads as no chord).
        if ((modifiers & Qt.ShiftModifier) !== 0 && name !== "Plus")
            prefix += "Shift+"
        if ((modifiers & Qt.MetaModifier) !== 0)
            prefix += "Meta+"
        return prefix + name
    }

    implicitHeight: Theme.px(52)

    Rectangle {
        objectName: "chord_divider"
        width: parent.width
        height: 1
        color: Theme.surface_5
    }

    Text {
        objectName: "chord_label"
        x: 0
        y: Theme.px(6)
        width: parent.width - field.width - edit_button.width - 2 * Theme.px(8)
        height: Theme.px(34)
        verticalAlignment: Text.AlignVCenter
        text: row.action_label
        elide: Text.ElideRight
        font.pixelSize: Theme.px(12)
        color: Theme.ink_4
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Rectangle {
        id: field
        objectName: "chord_field"
        x: edit_button.x - Theme.px(8) - width
        y: Theme.px(6)
        width: Theme.px(128)
        height: Theme.px(34)
        radius: Theme.px(8)
        color: Theme.surface_7
        border.width: 1
        border.color: row.capturing ? Theme.accent : Theme.surface_5
        Accessible.role: Accessible.Button
        Accessible.name: row.action_label
        Accessible.onPressAction: row.start_capture()
        onActiveFocusChanged: {
            if (!activeFocus)
                row.capturing = false
        }
        Keys.onPressed: (event) => {
            if (!row.capturing)
                return
            event.accepted = true
            switch (event.key) {
            case Qt.Key_Control:
            case Qt.Key_Alt:
            case Qt.Key_AltGr:
            case Qt.Key_Shift:
            case Qt.Key_Meta:
            case Qt.Key_Super_L:
            case Qt.Key_Super_R:
                return
            case Qt.Key_Escape:
                row.end_capture()
                return
            }
            if (event.isAutoRepeat)
                return
            const chord = row.chord_of(event.key, event.modifiers, event.text)
            if (chord === "")
                return
            row.edited = chord
            row.end_capture()
        }

        Text {
            objectName: "chord_text"
            x: Theme.px(9)
            width: parent.width - 2 * Theme.px(9)
            anchors.verticalCenter: parent.verticalCenter
            text: row.capturing ? qsTr("Pulsa un atajo") : row.chord
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: Theme.px(13)
            color: Theme.ink_8
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: row.start_capture()
        }
    }

    ActionButton {
        id: edit_button
        objectName: "chord_edit_button"
        x: parent.width - width
        y: Theme.px(7)
        width: Theme.px(24)
        height: Theme.px(32)
        radius: Theme.px(6)
        keyboard_focusable: true
        tooltip: qsTr("Editar ") + row.action_label
        onTriggered: row.start_capture()

        Icon {
            anchors.centerIn: parent
            width: Theme.px(16)
            height: Theme.px(16)
            name: "edit"
        }
    }
}
