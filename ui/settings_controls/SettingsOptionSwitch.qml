import QtQuick
import Melvo

// The on/off switch at the end of an option row. It shows `checked` and never
// flips it itself: a click, Space or Return only raises `toggled`, and only
// while `active`.
Item {
    id: toggle

    property bool checked: false
    property bool active: false
    property string label: ""

    signal toggled()

    function toggle_now() {
        if (active)
            toggled()
    }

    implicitWidth: Theme.px(43)
    implicitHeight: Theme.px(24)
    // A locked switch can neither be focused nor operated; it still shows its state.
    enabled: active
    opacity: active ? 1.0 : 0.6
    activeFocusOnTab: true
    Accessible.role: Accessible.CheckBox
    Accessible.name: label
    Accessible.checkable: true
    Accessible.checked: checked
    Accessible.onPressAction: toggle_now()
    Accessible.onToggleAction: toggle_now()
    // Modifiers are not looked at. A held key toggles once: its repeats are
    // swallowed, or the setting would flicker on and off while it is down.
    Keys.onPressed: (event) => {
        if (event.key !== Qt.Key_Space && event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
            return
        event.accepted = true
        if (!event.isAutoRepeat)
            toggle_now()
    }

    Rectangle {
        objectName: "switch_track"
        width: Theme.px(43)
        height: Theme.px(24)
        radius: Theme.px(12)
        color: toggle.checked ? Theme.accent : Theme.surface_8
        border.width: toggle.activeFocus ? Theme.px(2) : 0
        border.color: Theme.ink_7

        Rectangle {
            objectName: "switch_knob"
            x: toggle.checked ? Theme.px(43) - Theme.px(16) - Theme.px(4) : Theme.px(4)
            y: Theme.px(4)
            width: Theme.px(16)
            height: Theme.px(16)
            radius: Theme.px(8)
            color: "#FFFFFF"
        }

        MouseArea {
            anchors.fill: parent
            enabled: toggle.active
            cursorShape: Qt.PointingHandCursor
            // Only Tab gives the switch the keyboard: a click leaves it where
            // it was, so a later Space does not flip the switch back.
            onClicked: toggle.toggle_now()
        }
    }
}
