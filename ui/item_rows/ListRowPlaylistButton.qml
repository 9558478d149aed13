import QtQuick
import Melvo

// What a playlist row shows: one wide button with the playlist's name that
// opens it. It never takes keyboard focus.
ActionButton {
    id: button

    property string label: ""
    property string tooltip_text: ""

    signal clicked()

    height: Theme.px(58)
    radius: Theme.px(7)
    border.width: 1
    border.color: Theme.surface_5
    rest_fill: Theme.surface_16
    tooltip: tooltip_text !== "" ? tooltip_text : label
    onTriggered: button.clicked()

    Icon {
        id: glyph
        x: Theme.px(10)
        anchors.verticalCenter: parent.verticalCenter
        width: Theme.px(14)
        height: Theme.px(14)
        name: "playlists"
        color: Theme.ink_6
    }

    Text {
        x: glyph.x + glyph.width + (button.label !== "" ? Theme.px(6) : 0)
        width: Math.max(0, button.width - x - Theme.px(10))
        height: button.height
        text: button.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: Theme.px(15)
        font.weight: Font.DemiBold
        color: Theme.ink_6
    }
}
