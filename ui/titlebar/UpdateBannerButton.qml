import QtQuick
import Melvo

// A rounded text button of the update card. It takes no keyboard focus: the
// pointer and assistive technology reach it.
Rectangle {
    id: button

    property string label: ""
    property real side_inset: 0
    property int font_weight: Font.Normal
    property color label_color: "transparent"
    property color rest_fill: "transparent"
    property color hover_fill: "transparent"

    signal clicked()

    radius: Theme.px(7)
    // The tooltip area lies on top and sees the pointer first.
    color: tooltip_area.has_hover ? hover_fill : rest_fill
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: button.clicked()

    Text {
        objectName: "button_label"
        x: button.side_inset
        width: Math.max(0, button.width - 2 * button.side_inset)
        height: button.height
        text: button.label
        font.pixelSize: Theme.px(12)
        font.weight: button.font_weight
        color: button.label_color
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }

    TooltipTriggerArea {
        id: tooltip_area
        objectName: "button_tooltip"
        anchors.fill: parent
        text: button.label
    }
}
