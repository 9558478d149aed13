import QtQuick
import Melvo

// One square page button of the pager bar: accent chevron while enabled,
// faded and inert while not.
ActionButton {
    id: button

    property string icon: ""
    property string label: ""
    property bool enabled_value: true

    signal clicked()

    readonly property real s: Theme.scale

    width: 39 * s
    height: 32 * s
    radius: 7 * s
    button_enabled: enabled_value
    pressed_fill: Theme.surface_15
    animate_fill: true
    fill_curve: [0, 0, 0.58, 1, 1, 1]
    tooltip: label
    onTriggered: button.clicked()

    Icon {
        x: (button.width - width) / 2
        y: (button.height - height) / 2
        width: Math.min(button.width - 8 * button.s, 17 * button.s)
        height: Math.min(button.height - 8 * button.s, 17 * button.s)
        name: button.icon
        color: button.enabled_value ? Theme.tint_5 : Theme.muted_2
    }
}
