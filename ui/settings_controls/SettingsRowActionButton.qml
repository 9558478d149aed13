import QtQuick
import Melvo

// The action button of the settings pages: a rounded, framed label button
// with an optional leading icon. It takes the keyboard focus on Tab and
// keeps its frame while focused.
ActionButton {
    id: button

    property string text: ""
    property string icon: ""

    signal clicked()

    // From the label's own one-line width, never from the width it is given.
    readonly property real natural_width: 2 * Theme.px(14) + label.implicitWidth
                                          + (icon !== "" ? Theme.px(14) + (text !== "" ? Theme.px(6) : 0) : 0)

    tooltip: text
    implicitWidth: natural_width
    implicitHeight: Theme.px(34)
    radius: Theme.px(7)
    rest_fill: Theme.surface_7
    hover_fill: Theme.surface_1
    frame_width: 1
    frame_color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.38)
    focus_ring: false
    keyboard_focusable: true
    onTriggered: button.clicked()

    Row {
        id: content
        anchors.centerIn: parent
        spacing: button.icon !== "" && button.text !== "" ? Theme.px(6) : 0

        Icon {
            objectName: "button_icon"
            visible: button.icon !== ""
            width: visible ? Theme.px(14) : 0
            height: Theme.px(14)
            anchors.verticalCenter: parent.verticalCenter
            name: button.icon
            color: Theme.tint_4
        }

        Text {
            id: label
            objectName: "button_label"
            width: Math.min(implicitWidth, button.width - 2 * Theme.px(14)
                                           - (button.icon !== "" ? Theme.px(20) : 0))
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: Theme.px(13)
            font.weight: Font.DemiBold
            color: Theme.tint_4
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
