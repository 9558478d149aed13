import QtQuick
import Melvo

// What a playlist row shows: one wide button with the playlist's name that
// opens it. It never takes keyboard focus.
Rectangle {
    id: button

    property string label: ""
    property string tooltip_text: ""
    readonly property string accessible_text: tooltip_text !== "" ? tooltip_text : label

    signal clicked()

    height: Theme.px(58)
    radius: Theme.px(7)
    border.width: 1
    border.color: Theme.surface_5
    // The tooltip area over the touch area takes the hover from it, so the
    // pointer's presence is read from the tooltip area.
    color: tooltip_area.has_hover ? Theme.surface_1 : Theme.surface_16

    Accessible.role: Accessible.Button
    Accessible.name: accessible_text
    Accessible.onPressAction: button.clicked()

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

    MouseArea {
        id: touch
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }

    TooltipTriggerArea {
        id: tooltip_area
        anchors.fill: parent
        text: button.accessible_text
    }
}
