pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// A round button of the player bar: a box whose fill follows the pointer,
// an icon (or a fallback glyph while the icon name is empty), a touch area
// and the tooltip trigger on top. A click and the accessible default action
// both activate it, the latter only while it is enabled.
Item {
    id: button

    property string icon_name: ""
    property real icon_base: 15
    property color icon_color: Theme.tint_5
    property string fallback_text: ""
    property string tooltip: ""
    // Not the item's own `enabled`: a disabled button still shows its tooltip.
    property bool button_enabled: true
    readonly property bool pressed: touch.pressed
    // The tooltip trigger lies on top and sees the pointer first.
    readonly property bool hovered: tooltip_trigger.has_hover
    // The fill for the touch area's state; the bar computes it per button.
    property color fill: "transparent"

    signal activated()

    Rectangle {
        objectName: "button_box"
        anchors.fill: parent
        radius: Math.min(width, height) / 2
        color: button.fill
        Behavior on color {
            ColorAnimation { duration: 130; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
        }
        Accessible.role: Accessible.Button
        Accessible.name: button.tooltip
        Accessible.onPressAction: {
            if (button.button_enabled)
                button.activated()
        }
    }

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

    MouseArea {
        id: touch
        objectName: "touch_area"
        anchors.fill: parent
        hoverEnabled: true
        enabled: button.button_enabled
        cursorShape: button.button_enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: button.activated()
    }

    TooltipTriggerArea {
        id: tooltip_trigger
        objectName: "tooltip_trigger"
        anchors.fill: parent
        text: button.tooltip
    }
}
