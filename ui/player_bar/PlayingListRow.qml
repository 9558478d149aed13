pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// "Desde: " and the name of the playlist that is playing, with a link at
// the right end that opens it. The link keeps its full width; the name
// takes what is left and is shortened at its end.
Item {
    id: row

    property string playing_list_name: ""
    readonly property string link_text: qsTr("Abrir PlayList ↗")
    // The gap between the name and the link does not scale.
    readonly property real gap: 8
    // The label's own laid-out width: the font's advance width can fall a
    // pixel short of it, and the label would then be cut.
    readonly property real link_width: link_label.implicitWidth + 2 * Theme.px(10)

    signal activated()

    height: Theme.px(29)

    Text {
        objectName: "source_text"
        x: 0
        width: Math.max(row.width - row.gap - row.link_width, 0)
        height: row.height
        text: qsTr("Desde: ") + row.playing_list_name
        textFormat: Text.PlainText
        font.pixelSize: Theme.px(13)
        color: Theme.muted_3
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        wrapMode: Text.NoWrap
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    ActionButton {
        id: link
        objectName: "playing_list_link"
        x: Math.max(row.width - row.gap - row.link_width, 0) + row.gap
        width: row.link_width
        height: row.height
        radius: Theme.px(7)
        rest_fill: Theme.surface_7
        tooltip: row.link_text
        onTriggered: row.activated()

        Text {
            id: link_label
            objectName: "link_label"
            x: Theme.px(10)
            width: implicitWidth
            height: parent.height
            text: row.link_text
            font.pixelSize: Theme.px(15)
            font.weight: Font.DemiBold
            color: Theme.ink_6
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
