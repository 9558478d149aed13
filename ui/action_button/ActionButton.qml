import QtQuick
import Melvo

// What every button of the program shares: a face whose fill follows the
// pointer and the press, the pointing hand, a tooltip that explains the
// button, the accessible button with its press action, and, for a button
// that takes the keyboard focus, a focus ring and Return, Enter or Space
// pressing it once per physical press (held keys repeat nothing). Only Tab
// gives a button the keyboard: a pointer press leaves it where it was, so
// that the window's keys act after a click as before it (a button that took
// it would answer the next Space itself). What the
// face shows is the button's own. A disabled button (`button_enabled`, not
// the item's `enabled`, so that it still explains itself) shows the arrow
// and takes no click, key or accessible press.
Rectangle {
    id: button

    property string tooltip: ""
    // A button whose label says it all shows no tooltip.
    property bool has_tooltip: true
    property string accessible_name: tooltip
    // The tooltip area's object name, by which its users' tests find it.
    property string tooltip_name: "tooltip_area"
    // Made on the first hover instead of with the button: a list row shows
    // several buttons that are mostly never pointed at, and every item of a
    // row costs time on each scrolled frame.
    property bool lazy_tooltip: false
    property bool button_enabled: true
    property bool keyboard_focusable: false
    property bool focus_ring: true
    // A frame the face keeps at rest; the focus ring takes its place while
    // the button holds the focus.
    property real frame_width: 0
    property color frame_color: "transparent"
    property color rest_fill: "transparent"
    property color hover_fill: Theme.surface_1
    property color pressed_fill: hover_fill
    property color disabled_fill: "transparent"
    property bool animate_fill: false
    // The fill's easing curve while animated; empty is an ease-out cubic.
    property var fill_curve: []
    // A list row that a single click leaves alone and a double click
    // presses. Read once, when the button is made: the pointer area is told
    // of double clicks only then, since a pointer area that listens for them
    // swallows the second click of a quick pair, which every other button
    // takes as a second press.
    property bool press_on_double_click: false

    readonly property bool pressed: touch.pressed
    // The tooltip area lies on top and takes the hover from the touch area
    // under it, so the pointer's presence is read from the tooltip area; a
    // lazy one does not exist before the first hover, and without a tooltip
    // there is none, so the button's own hover handler tells it then.
    readonly property bool own_hover: lazy_tooltip || !has_tooltip
    readonly property bool hovered: own_hover ? hover.hovered
                                              : tooltip_area !== null && tooltip_area.has_hover
    // The tooltip area once made; never set from outside.
    property TooltipTriggerArea tooltip_area: null

    // Every way of pressing the button ends here, only while it is enabled.
    signal triggered(bool from_keyboard)

    function trigger(from_keyboard: bool) {
        if (button.button_enabled)
            button.triggered(from_keyboard)
    }

    function make_tooltip_area() {
        if (button.tooltip_area !== null || !button.has_tooltip)
            return
        // Made from its file, not from a component of the button's own:
        // that would be one more object in every button made, and most
        // buttons never make their area or make it late.
        button.tooltip_area = Qt.createComponent("../tooltip/TooltipTriggerArea.qml").createObject(button, {
            objectName: button.tooltip_name,
            width: Qt.binding(() => button.width),
            height: Qt.binding(() => button.height),
            text: Qt.binding(() => button.tooltip)
        }) as TooltipTriggerArea
    }

    color: !button_enabled ? disabled_fill
         : pressed ? pressed_fill
         : hovered ? hover_fill
         : rest_fill
    // Only on screen: start values that arrive after the window is made and
    // before it is shown would otherwise keep the first frames changing.
    Behavior on color {
        enabled: button.animate_fill && button.Window.window !== null && button.Window.window.visible
        ColorAnimation {
            duration: 130
            easing.type: button.fill_curve.length > 0 ? Easing.Bezier : Easing.OutCubic
            easing.bezierCurve: button.fill_curve
        }
    }
    readonly property bool shows_focus_ring: focus_ring && activeFocus
    border.width: shows_focus_ring ? 1 : frame_width
    border.color: shows_focus_ring ? Theme.accent : frame_color
    activeFocusOnTab: keyboard_focusable

    Accessible.role: Accessible.Button
    Accessible.name: accessible_name
    Accessible.onPressAction: button.trigger(false)

    // A button the keyboard cannot reach takes no keys either, even when
    // something gives it the focus.
    Keys.enabled: activeFocusOnTab
    Keys.onPressed: event => {
        if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter && event.key !== Qt.Key_Space
                && event.text !== "\r" && event.text !== "\n" && event.text !== " ") {
            event.accepted = false
            return
        }
        event.accepted = true
        if (!event.isAutoRepeat)
            button.trigger(true)
    }

    Component.onCompleted: {
        if (button.press_on_double_click)
            touch.doubleClicked.connect(() => button.trigger(false))
        if (!button.lazy_tooltip)
            button.make_tooltip_area()
    }

    MouseArea {
        id: touch
        anchors.fill: parent
        hoverEnabled: button.button_enabled
        enabled: button.button_enabled
        cursorShape: button.button_enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: {
            if (!button.press_on_double_click)
                button.trigger(false)
        }
    }

    HoverHandler {
        id: hover
        enabled: button.own_hover
        onHoveredChanged: {
            if (hovered && button.lazy_tooltip)
                button.make_tooltip_area()
        }
    }
}
