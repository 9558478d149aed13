import QtQuick
import Melvo

// One of the title bar's window and mode buttons: an icon on a rounded fill
// that shows while hovered, its label as tooltip and accessible name.
Rectangle {
    id: button

    property string label: ""
    property string icon_name: ""
    property bool danger: false

    signal clicked()

    width: Theme.px(39)
    height: Theme.px(36)
    radius: Theme.px(7)
    // The tooltip area lies on top and sees the pointer first.
    color: tooltip_area.has_hover ? (danger ? "#EF5565" : Theme.surface_1) : "transparent"
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: button.clicked()

    Icon {
        anchors.centerIn: parent
        name: button.icon_name
        width: Theme.px(16)
        height: Theme.px(16)
        color: Theme.ink_4
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }

    TooltipTriggerArea {
        id: tooltip_area
        anchors.fill: parent
        text: button.label
    }
}
