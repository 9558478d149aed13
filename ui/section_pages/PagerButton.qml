import QtQuick
import Melvo

// One square page button of the pager bar: accent chevron while enabled,
// faded and inert while not.
Rectangle {
    id: button

    property string icon: ""
    property string label: ""
    property bool enabled_value: true

    signal clicked()

    readonly property real s: Theme.scale

    function activate() {
        if (enabled_value)
            clicked()
    }

    width: 39 * s
    height: 32 * s
    radius: 7 * s
    color: !enabled_value ? "transparent"
         : touch.pressed ? Theme.surface_15
         // The tooltip area over the touch area takes the hover from it.
         : tooltip_area.has_hover ? Theme.surface_1
         : "transparent"
    Behavior on color { ColorAnimation { duration: 130; easing.type: Easing.OutCubic } }

    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: activate()

    Icon {
        x: (button.width - width) / 2
        y: (button.height - height) / 2
        width: Math.min(button.width - 8 * button.s, 17 * button.s)
        height: Math.min(button.height - 8 * button.s, 17 * button.s)
        name: button.icon
        color: button.enabled_value ? Theme.tint_5 : Theme.muted_2
    }
    MouseArea {
        id: touch
        anchors.fill: parent
        enabled: button.enabled_value
        hoverEnabled: button.enabled_value
        cursorShape: button.enabled_value ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: button.activate()
    }
    TooltipTriggerArea {
        id: tooltip_area
        anchors.fill: parent
        text: button.label
    }
}
