import QtQuick
import Melvo

// One entry of the playlist switcher: a placeholder cover, the title and a
// line under it, lit while it is the current choice or under the pointer.
Rectangle {
    id: entry

    property string title: ""
    property string subtitle: ""
    property bool current: false

    signal clicked()

    height: Theme.px(44)
    radius: Theme.px(7)
    color: current ? Theme.surface_15 : touch.containsMouse ? Theme.surface_9 : "transparent"
    Accessible.role: Accessible.Button
    Accessible.name: title + " " + subtitle
    Accessible.onPressAction: entry.clicked()

    Icon {
        x: Theme.px(8)
        anchors.verticalCenter: parent.verticalCenter
        width: Theme.px(17)
        height: Theme.px(17)
        name: "music"
        color: Theme.muted_3
    }

    Text {
        objectName: "entry_title"
        x: Theme.px(34)
        y: Theme.px(5)
        width: Math.max(0, entry.width - x - Theme.px(8))
        text: entry.title
        textFormat: Text.PlainText
        font.pixelSize: Theme.px(14)
        font.weight: Font.DemiBold
        color: Theme.ink_7
        elide: Text.ElideRight
    }

    Text {
        objectName: "entry_subtitle"
        x: Theme.px(34)
        y: Theme.px(24)
        width: Math.max(0, entry.width - x - Theme.px(8))
        text: entry.subtitle
        textFormat: Text.PlainText
        font.pixelSize: Theme.px(12)
        color: Theme.muted_3
        elide: Text.ElideRight
    }

    MouseArea {
        id: touch
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: entry.clicked()
    }
}
