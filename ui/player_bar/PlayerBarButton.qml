import QtQuick
import Melvo

// A round transport button of the player bar with its tooltip.
Rectangle {
    id: button

    property string icon_name: ""
    property string tooltip: ""
    property real icon_size: Theme.px(15)
    property bool primary: false

    signal clicked()

    radius: width / 2
    color: primary ? Theme.player_accent : (click_area.containsMouse && enabled ? Theme.surface_1 : "transparent")
    opacity: enabled ? 1 : 0.45
    Accessible.role: Accessible.Button
    Accessible.name: tooltip
    Accessible.onPressAction: if (button.enabled) button.clicked()

    Icon {
        anchors.centerIn: parent
        width: button.icon_size
        height: button.icon_size
        name: button.icon_name
        color: button.primary ? Theme.on_accent : Theme.ink_6
    }

    MouseArea {
        id: click_area
        anchors.fill: parent
        hoverEnabled: true
        enabled: button.enabled
        cursorShape: button.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: button.clicked()
    }

    TooltipTriggerArea {
        anchors.fill: parent
        text: button.tooltip
    }
}
