import QtQuick
import Melvo

// One of the mini player's small icon buttons: a rounded box whose
// background shows press and hover while the button can be used, the
// icon, the touch area and the tooltip. A click and the accessible press
// take the same path, which checks `usable` first.
Rectangle {
    id: button

    property bool usable: true
    property string label: ""
    property string tooltip_text: label
    property string icon_name: ""
    property color icon_color: Theme.tint_5
    property real icon_width: 0
    property real icon_height: 0
    readonly property bool hovered: touch.containsMouse
    readonly property bool pressed: touch.pressed

    signal activated()

    function activate() {
        if (usable)
            activated()
    }

    color: !usable ? "transparent" : (touch.pressed ? Theme.surface_15 : (touch.containsMouse ? Theme.surface_1 : "transparent"))
    Behavior on color {
        ColorAnimation {
            duration: 130
            easing.type: Easing.Bezier
            easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
        }
    }

    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: activate()

    Icon {
        objectName: "button_icon"
        name: button.icon_name
        color: button.icon_color
        width: button.icon_width
        height: button.icon_height
        x: (button.width - width) / 2
        y: (button.height - height) / 2
    }

    MouseArea {
        id: touch
        objectName: "button_touch"
        anchors.fill: parent
        enabled: button.usable
        hoverEnabled: true
        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: button.activate()
    }

    TooltipTriggerArea {
        objectName: "button_tooltip"
        anchors.fill: parent
        text: button.tooltip_text
    }
}
