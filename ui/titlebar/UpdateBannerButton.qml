import QtQuick
import Melvo

// A rounded text button of the update card. It takes no keyboard focus: the
// pointer and assistive technology reach it.
ActionButton {
    id: button

    property string label: ""
    property real side_inset: 0
    property int font_weight: Font.Normal
    property color label_color: "transparent"

    signal clicked()

    radius: Theme.px(7)
    tooltip: label
    tooltip_name: "button_tooltip"
    onTriggered: button.clicked()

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
}
