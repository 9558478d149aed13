import QtQuick
import Melvo

// One choice of a small set of exclusive choices: a radio choice (mark at the
// left) or a plain chip (label centred). It never selects itself: it reports
// the click and shows `selected` as its owner hands it back. Its label is
// repeated in a tooltip, so a squeezed, elided label can still be read.
ActionButton {
    id: strip

    property string label: ""
    property bool show_radio: false
    property bool selected: false
    property real corner_radius: Theme.px(6)

    signal clicked()

    implicitHeight: Theme.px(26)
    height: implicitHeight
    radius: corner_radius
    // No hover or pressed look: the fill shows only the choice.
    rest_fill: selected ? Theme.surface_15 : show_radio ? Theme.surface_2 : Theme.surface_7
    hover_fill: rest_fill
    frame_width: selected || show_radio ? Theme.px(1) : 0
    frame_color: selected ? Theme.accent : Theme.surface_5
    tooltip: label
    tooltip_name: "strip_tooltip"
    onTriggered: strip.clicked()

    Rectangle {
        objectName: "radio_mark"
        visible: strip.show_radio
        x: Theme.px(12)
        y: (strip.height - height) / 2
        width: Theme.px(15)
        height: Theme.px(15)
        radius: width / 2
        color: "transparent"
        border.width: 1
        border.color: strip.selected ? Theme.accent : Theme.surface_5

        Rectangle {
            objectName: "radio_dot"
            visible: strip.selected
            x: Theme.px(4)
            y: Theme.px(4)
            width: Theme.px(7)
            height: Theme.px(7)
            radius: width / 2
            color: Theme.accent
        }
    }

    Text {
        objectName: "strip_label"
        x: strip.show_radio ? Theme.px(35) : Theme.px(4)
        y: (strip.height - height) / 2
        width: Math.max(0, strip.width - x - Theme.px(4))
        visible: width > 0
        horizontalAlignment: strip.show_radio ? Text.AlignLeft : Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: strip.label
        elide: Text.ElideRight
        font.pixelSize: Theme.px(12)
        color: strip.selected ? Theme.tint_4 : Theme.ink_4
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
