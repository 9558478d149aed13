import QtQuick
import Melvo

// A page step of a list of playlists (the side panel's and the switcher's):
// a text button that fills while the pointer is over it and explains itself
// in a tooltip. It never takes the keyboard focus; a click or the
// accessibility action raises `clicked`. Its natural width is its label
// plus the side paddings; a parent that squeezes it elides the label.
ActionButton {
    id: button

    property string label: ""
    property real font_size: Theme.px(15)
    property color label_color: Theme.ink_6

    signal clicked()

    readonly property real side_padding: Theme.px(10)
    readonly property real natural_width: label_text.implicitWidth + 2 * side_padding

    implicitWidth: natural_width
    implicitHeight: Theme.px(32)
    width: implicitWidth
    height: implicitHeight
    radius: Theme.px(7)
    rest_fill: Theme.surface_7
    tooltip: label
    accessible_name: label
    onTriggered: button.clicked()

    Text {
        id: label_text
        objectName: "page_button_label"
        x: Math.max(button.side_padding, (button.width - width) / 2)
        width: Math.min(implicitWidth, Math.max(0, button.width - 2 * button.side_padding))
        height: button.height
        text: button.label
        font.pixelSize: button.font_size
        font.weight: Font.DemiBold
        color: button.label_color
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
