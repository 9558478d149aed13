import QtQuick
import Melvo

// One of the mini player's small icon buttons: a rounded box whose fill
// shows press and hover while the button can be used, and the icon. A
// click and the accessible press take the same path, which checks `usable`
// first.
ActionButton {
    id: button

    property bool usable: true
    property string label: ""
    property string tooltip_text: label
    property string icon_name: ""
    property color icon_color: Theme.tint_5
    property real icon_width: 0
    property real icon_height: 0

    signal activated()

    function activate() {
        button.trigger(false)
    }

    button_enabled: usable
    tooltip: tooltip_text
    accessible_name: label
    tooltip_name: "button_tooltip"
    pressed_fill: Theme.surface_15
    animate_fill: true
    fill_curve: [0, 0, 0.58, 1, 1, 1]
    onTriggered: button.activated()

    Icon {
        objectName: "button_icon"
        name: button.icon_name
        color: button.icon_color
        width: button.icon_width
        height: button.icon_height
        x: (button.width - width) / 2
        y: (button.height - height) / 2
    }
}
