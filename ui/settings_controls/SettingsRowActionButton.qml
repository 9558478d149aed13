import QtQuick
import Melvo

// The action button of the settings pages: a rounded label button with an
// optional leading icon and a tooltip after a rest of the pointer.
Rectangle {
    id: button

    property string text: ""
    property string tooltip: text
    property string icon: ""

    signal clicked()

    // From the label's own one-line width, never from the width it is given.
    readonly property real natural_width: 2 * Theme.px(14) + label.implicitWidth
                                          + (icon !== "" ? Theme.px(14) + (text !== "" ? Theme.px(6) : 0) : 0)

    implicitWidth: natural_width
    implicitHeight: Theme.px(34)
    radius: Theme.px(7)
    color: tooltip_area.has_hover ? Theme.surface_1 : Theme.surface_7
    border.width: 1
    border.color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.38)
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: tooltip
    Accessible.onPressAction: clicked()
    // A held key acts once; its repeats are swallowed.
    Keys.onPressed: (event) => {
        if (event.key !== Qt.Key_Space && event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
            return
        event.accepted = true
        if (!event.isAutoRepeat)
            button.clicked()
    }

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

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }

    TooltipTriggerArea {
        id: tooltip_area
        objectName: "tooltip_area"
        anchors.fill: parent
        text: button.tooltip
    }
}
