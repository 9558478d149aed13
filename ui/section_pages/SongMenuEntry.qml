import QtQuick
import Melvo

// One entry of the song context menu: icon, label and the shortcut hint.
Rectangle {
    id: entry

    property string icon: ""
    property string label: ""
    property string hint: ""

    signal activated()

    readonly property real s: Theme.scale

    height: 28 * s
    radius: 5 * s
    color: touch.containsMouse ? Theme.surface_1 : "transparent"
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: entry.activated()

    Icon {
        x: 8 * entry.s
        y: 7 * entry.s
        width: 14 * entry.s
        height: 14 * entry.s
        name: entry.icon
        color: Theme.ink_3
    }
    Text {
        x: 29 * entry.s
        width: Math.max(0, entry.width - 76 * entry.s)
        height: entry.height
        text: entry.label
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 13 * entry.s
        color: Theme.ink_7
    }
    Text {
        x: entry.width - 44 * entry.s
        width: 36 * entry.s
        height: entry.height
        text: entry.hint
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignRight
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 11 * entry.s
        color: Theme.muted_3
    }
    MouseArea {
        id: touch
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: entry.activated()
    }
}
