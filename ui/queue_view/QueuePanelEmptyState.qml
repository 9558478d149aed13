pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// What the queue panel shows under its header while the queue is empty: the
// "queue" icon at the left padding and two centred lines, the group centred
// in the height the panel leaves.
Item {
    id: block

    // The padding does not scale.
    readonly property real padding: 8
    readonly property real texts_height: Theme.px(6) + heading.implicitHeight + hint.implicitHeight
    // A short window leaves the panel less height than the icon and both
    // lines need: the lines stay, the icon goes.
    readonly property bool icon_shown: block.height - 2 * padding >= Theme.px(22) + Theme.px(6) + texts_height
    readonly property real group_height: (icon_shown ? Theme.px(22) + Theme.px(6) : 0) + texts_height

    Column {
        x: block.padding
        y: block.padding + Math.max((block.height - 2 * block.padding - block.group_height) / 2, 0)
        width: Math.max(block.width - 2 * block.padding, 0)
        spacing: Theme.px(6)

        Icon {
            objectName: "empty_icon"
            visible: block.icon_shown
            width: Theme.px(22)
            height: Theme.px(22)
            name: "queue"
            color: Theme.muted_3
        }
        Text {
            id: heading
            objectName: "empty_heading"
            width: parent.width
            text: qsTr("Cola vacía")
            font.pixelSize: Theme.px(13)
            font.weight: Font.DemiBold
            color: Theme.ink_5
            horizontalAlignment: Text.AlignHCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            id: hint
            objectName: "empty_hint"
            width: parent.width
            text: qsTr("Añade canciones desde tu biblioteca")
            font.pixelSize: Theme.px(13)
            color: Theme.muted_3
            horizontalAlignment: Text.AlignHCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
