import QtQuick
import Melvo

// A page step of the playlist switcher: a small text button with a tooltip.
Rectangle {
    id: button

    property string label: ""
    property string tooltip: ""

    signal clicked()

    width: label_text.implicitWidth + Theme.px(20)
    height: Theme.px(28)
    radius: Theme.px(7)
    // The tooltip area lies on top and sees the pointer first.
    color: tooltip_area.has_hover ? Theme.surface_1 : Theme.surface_7
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: button.clicked()

    Text {
        id: label_text
        anchors.centerIn: parent
        text: button.label
        font.pixelSize: Theme.px(13)
        font.weight: Font.DemiBold
        color: Theme.ink_6
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }

    TooltipTriggerArea {
        id: tooltip_area
        anchors.fill: parent
        text: button.tooltip
    }
}
