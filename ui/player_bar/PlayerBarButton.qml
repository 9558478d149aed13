pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// A round button of the player bar: a face whose fill the bar computes from
// its pointer and press, and an icon (or a fallback glyph while the icon
// name is empty). A click and the accessible default action both activate
// it, only while it is enabled; a disabled one still shows its tooltip.
ActionButton {
    id: button

    property string icon_name: ""
    property real icon_base: 15
    property color icon_color: Theme.tint_5
    property string fallback_text: ""
    // The fill for the touch area's state; the bar computes it per button.
    property color fill: "transparent"

    signal activated()

    radius: Math.min(width, height) / 2
    color: fill
    // The start values (the theme's accent, the shuffle and repeat states)
    // arrive before the window shows; the face fades only on screen.
    animate_fill: true
    fill_curve: [0, 0, 0.58, 1, 1, 1]
    tooltip_name: "tooltip_trigger"
    onTriggered: button.activated()

    Repeater {
        model: (button.icon_name !== "") ? 1 : 0
        delegate: Icon {
            readonly property real side_w: Math.min(button.width - Theme.px(8), Theme.px(button.icon_base))
            readonly property real side_h: Math.min(button.height - Theme.px(8), Theme.px(button.icon_base))
            x: (button.width - side_w) / 2
            y: (button.height - side_h) / 2
            width: side_w
            height: side_h
            name: button.icon_name
            color: button.icon_color
        }
    }
    Repeater {
        model: (button.icon_name === "" && button.fallback_text !== "") ? 1 : 0
        delegate: Text {
            anchors.centerIn: parent
            text: button.fallback_text
            font.pixelSize: Theme.px(button.icon_base)
            color: button.icon_color
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
