import QtQuick
import Melvo

// One artist of the A–Z rows: the name, and at the right a pill that opens
// the artist's songs. The pill takes no keyboard focus; its accessible
// action opens the artist as a click does.
Item {
    id: row

    property string artist_name: ""
    property string artist_key: ""

    signal activate()

    readonly property string action_label: qsTr("Ver canciones ›")
    readonly property real pill_width: label.implicitWidth + Theme.px(20)
    readonly property bool hovered: pill.hovered

    implicitHeight: Theme.px(48)

    Text {
        objectName: "artist_name"
        x: Theme.px(8)
        y: Theme.px(8)
        width: Math.max(0, row.width - Theme.px(24) - row.pill_width)
        height: Math.max(0, row.height - Theme.px(16))
        text: row.artist_name
        textFormat: Text.PlainText
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: Theme.px(14)
        color: Theme.ink_4
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    ActionButton {
        id: pill
        objectName: "pill"
        x: row.width - Theme.px(8) - row.pill_width
        y: Theme.px(8)
        width: row.pill_width
        height: Theme.px(32)
        radius: Theme.px(7)
        rest_fill: Theme.surface_7
        tooltip: row.action_label
        onTriggered: row.activate()

        Text {
            id: label
            objectName: "pill_label"
            anchors.centerIn: parent
            text: row.action_label
            font.pixelSize: Theme.px(15)
            font.weight: Font.DemiBold
            color: Theme.ink_6
        }
    }
}
