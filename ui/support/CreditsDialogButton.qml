import QtQuick
import Melvo

// The button of the credits dialog: an optional icon, a one-line label, a
// tooltip, and a focus target that acts on Return and Space once per press.
// A click acts without moving the keyboard focus.
ActionButton {
    id: button

    property string icon_name: ""
    property string label: ""
    property string tooltip_text: ""
    property color base_color: "transparent"
    property color label_color: Theme.ink_6
    property real label_size: Theme.px(13)
    property real side_padding: 0
    property bool underlined: false
    readonly property real label_width: label_metrics.advanceWidth

    signal activated()

    radius: Theme.px(7)
    // The dialog's own blue darkens on hover; every other base takes the
    // theme's hover fill.
    rest_fill: base_color
    hover_fill: Qt.colorEqual(base_color, "#2673CF") ? "#1E63B5" : Theme.surface_1
    tooltip: tooltip_text
    onTriggered: button.activated()

    TextMetrics {
        id: label_metrics
        font: label_text.font
        text: button.label
    }

    Row {
        x: button.side_padding
        width: button.width - 2 * button.side_padding
        height: button.height
        leftPadding: Math.max((width - (icon.visible ? icon.width : 0)
                               - (label_text.visible ? label_text.width : 0)) / 2, 0)

        Icon {
            id: icon
            visible: button.icon_name !== ""
            y: (button.height - height) / 2
            width: Theme.px(22)
            height: Theme.px(22)
            name: button.icon_name
            color: Theme.ink_6
        }
        Text {
            id: label_text
            objectName: "button_label"
            visible: button.label !== ""
            width: Math.min(implicitWidth, Math.max(button.width - 2 * button.side_padding, 0))
            height: button.height
            text: button.label
            textFormat: Text.PlainText
            color: button.label_color
            font.pixelSize: button.label_size
            font.weight: 600
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    FocusScope {
        id: focus_target
        objectName: "focus_target"
        x: button.width / 2
        y: button.height / 2
        width: 0
        height: 0
        activeFocusOnTab: true
        Keys.onPressed: (event) => {
            if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter && event.key !== Qt.Key_Space) {
                event.accepted = false
                return
            }
            event.accepted = true
            if (!event.isAutoRepeat)
                button.trigger(true)
        }
    }

    Rectangle {
        objectName: "focus_outline"
        anchors.fill: parent
        visible: focus_target.activeFocus
        color: "transparent"
        radius: Theme.px(7)
        border.width: 1
        border.color: Theme.accent
    }

    Rectangle {
        objectName: "underline"
        visible: button.underlined
        y: Theme.px(27)
        width: button.width
        height: 1
        color: button.label_color
    }
}
