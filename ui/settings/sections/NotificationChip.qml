import QtQuick
import Melvo

// A choice in a strip of options of the notification settings.
Rectangle {
    id: chip

    property string text: ""
    property bool selected: false

    signal clicked()

    implicitWidth: label.implicitWidth + 2 * Theme.px(12)
    implicitHeight: Theme.px(30)
    radius: Theme.px(15)
    color: selected ? Theme.accent : (touch.containsMouse ? Theme.surface_14 : Theme.surface_16)
    border.width: 1
    border.color: selected ? Theme.accent : Theme.surface_12
    Accessible.role: Accessible.RadioButton
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.onPressAction: clicked()

    Text {
        id: label
        anchors.centerIn: parent
        text: chip.text
        font.pixelSize: Theme.px(13)
        font.weight: Font.DemiBold
        color: chip.selected ? "#FFFFFF" : Theme.ink_7
    }

    MouseArea {
        id: touch
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: chip.clicked()
    }
}
