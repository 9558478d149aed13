pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// A transport button of the focus-mode panel and of the playback notice: a
// rounded box, its icon part (centred, each side the button's less 8 px and
// at most `icon_cap`), a touch area usable only while `usable`, and a
// tooltip with the label that shows whether the button is usable or not.
// A button with `hover_fill` lights up on hover and press while usable; the
// others take their colour from their host.
Rectangle {
    id: button

    property bool usable: true
    property bool hover_fill: true
    property string label: ""
    property string icon_name: ""
    property color icon_color: Theme.tint_5
    property real icon_cap: 0
    // The trigger area lies on top and sees the pointer first.
    readonly property bool hovered: tooltip_area.has_hover
    readonly property bool pressed: touch.pressed

    signal activated()

    color: !usable ? "transparent" : (pressed ? Theme.surface_15 : (hovered ? Theme.surface_1 : "transparent"))
    Behavior on color {
        ColorAnimation {
            duration: 130
            easing.type: Easing.Bezier
            easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
        }
    }

    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: button.activated()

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

    MouseArea {
        id: touch
        objectName: "button_touch"
        anchors.fill: parent
        enabled: button.usable
        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: button.activated()
    }

    TooltipTriggerArea {
        id: tooltip_area
        objectName: "button_tooltip"
        anchors.fill: parent
        text: button.label
    }
}
