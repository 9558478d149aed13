import QtQuick
import Melvo

// One line of a row menu: icon, label and a key hint at the right end,
// lit under the pointer, activated by a click. An entry that acts on
// something the user cannot see from the menu names it on a second line
// (`detail`, outside data: shortened at its end, whole in its accessible
// name). `required_width` is what the entry needs to show its label and
// hint whole, so that its menu can be made wide enough.
ActionButton {
    id: entry

    property string icon: ""
    property string text: ""
    property string shortcut: ""
    property string detail: ""

    signal activated()

    readonly property real s: Theme.scale
    readonly property real line_height: 28 * s
    readonly property real detail_height: detail !== "" ? 16 * s : 0
    // Label from 29 px, then 3 px, the 36 px hint box and 8 px: 76 px
    // besides the label.
    readonly property real required_width: Math.ceil(label.implicitWidth) + 76 * s

    height: line_height + detail_height
    radius: 5 * s
    // A menu line says what it does; it needs no tooltip.
    has_tooltip: false
    accessible_name: detail !== "" ? text + ": " + detail : text
    onTriggered: entry.activated()

    Icon {
        objectName: "entry_icon"
        x: 8 * entry.s
        y: 7 * entry.s
        width: 14 * entry.s
        height: 14 * entry.s
        name: entry.icon
        color: Theme.icon_color
    }
    Text {
        id: label
        objectName: "label"
        x: 29 * entry.s
        width: Math.max(0, entry.width - 76 * entry.s)
        height: entry.line_height
        text: entry.text
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 13 * entry.s
        color: Theme.ink_7
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Text {
        objectName: "detail"
        visible: entry.detail !== ""
        x: 29 * entry.s
        y: entry.line_height - 4 * entry.s
        width: Math.max(0, entry.width - 29 * entry.s - 8 * entry.s)
        height: entry.detail_height
        text: entry.detail
        textFormat: Text.PlainText
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 11 * entry.s
        color: Theme.muted_3
    }
    Text {
        objectName: "shortcut"
        x: entry.width - 44 * entry.s
        width: 36 * entry.s
        height: entry.line_height
        text: entry.shortcut
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignRight
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 11 * entry.s
        color: Theme.muted_3
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
