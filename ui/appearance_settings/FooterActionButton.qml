import QtQuick
import Melvo

// A page-wide action of the settings pages: a rounded label button that acts
// on the pointer only (Tab passes it by, keys do nothing) and repeats its
// label in a tooltip, so a squeezed, elided label can still be read.
ActionButton {
    id: button

    property string label: ""

    signal clicked()

    readonly property real natural_width: label_text.implicitWidth + 2 * Theme.px(10)

    implicitWidth: natural_width
    implicitHeight: Theme.px(32)
    radius: Theme.px(7)
    rest_fill: Theme.surface_7
    tooltip: label
    tooltip_name: "button_tooltip"
    onTriggered: button.clicked()

    Text {
        id: label_text
        objectName: "footer_button_label"
        x: Theme.px(10)
        width: Math.max(button.width - 2 * Theme.px(10), 0)
        height: button.height
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: button.label
        elide: Text.ElideRight
        font.pixelSize: Theme.px(15)
        font.weight: Font.DemiBold
        color: Theme.ink_6
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
