pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// A transport button of the focus-mode panel and of the playback notice: a
// rounded box and its icon part (centred, each side the button's less 8 px
// and at most `icon_cap`); it is pressed only while `usable`, and its
// tooltip with the label shows whether the button is usable or not. The
// fill lights up on hover and press while usable; a host whose face follows
// its own state (shuffle, play) sets `color` itself.
ActionButton {
    id: button

    property bool usable: true
    property string label: ""
    property string icon_name: ""
    property color icon_color: Theme.tint_5
    property real icon_cap: 0

    signal activated()

    button_enabled: usable
    tooltip: label
    tooltip_name: "button_tooltip"
    pressed_fill: Theme.surface_15
    animate_fill: true
    fill_curve: [0, 0, 0.58, 1, 1, 1]
    onTriggered: button.activated()

    OptionalPart {
        objectName: "button_icon_part"
        active: button.icon_name !== ""
        x: (button.width - width) / 2
        y: (button.height - height) / 2
        width: Math.min(button.width - Theme.px(8), button.icon_cap)
        height: Math.min(button.height - Theme.px(8), button.icon_cap)
        Icon {
            objectName: "button_icon"
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            name: button.icon_name
            color: button.icon_color
        }
    }
}
