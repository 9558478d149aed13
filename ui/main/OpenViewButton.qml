import QtQuick
import Melvo

// One navigation entry of the sidebar: icon, label, highlight and click.
Rectangle {
    id: button

    property string icon_name: ""
    property string label: ""
    property bool active: false
    property real icon_size: 18
    property real ui_scale: 1

    signal clicked()

    implicitHeight: 39
    radius: 8 * ui_scale
    color: active ? Theme.surface_15 : (area.containsMouse ? Theme.surface_1 : "transparent")
    border.width: activeFocus ? 1 : 0
    border.color: Theme.accent
    activeFocusOnTab: false

    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: button.clicked()

    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            event.accepted = true
            if (!event.isAutoRepeat)
                button.clicked()
        }
    }

    Icon {
        x: 12 * button.ui_scale
        anchors.verticalCenter: parent.verticalCenter
        width: button.icon_size * button.ui_scale
        height: button.icon_size * button.ui_scale
        name: button.icon_name
        color: button.active ? Theme.tint_5 : Theme.icon_color
    }

    Text {
        x: 12 * button.ui_scale + button.icon_size * button.ui_scale + 10 * button.ui_scale
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, button.width - x - 8 * button.ui_scale)
        elide: Text.ElideRight
        text: button.label
        font.pixelSize: 14 * button.ui_scale
        font.weight: button.active ? Font.DemiBold : Font.Normal
        color: button.active ? Theme.tint_5 : Theme.ink_6
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.clicked()
    }
}
