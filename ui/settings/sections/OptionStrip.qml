import QtQuick
import Melvo

// One selectable chip of a pair of exclusive choices. It never selects itself:
// it reports the click and shows `selected` as its owner hands it back.
Rectangle {
    id: chip

    property string label: ""
    property bool selected: false

    signal clicked()

    implicitWidth: caption.implicitWidth + 2 * Theme.px(16)
    implicitHeight: Theme.px(26)
    radius: Theme.px(6)
    color: touch.containsMouse ? Theme.surface_14 : Theme.surface_2
    border.width: chip.selected ? 2 : 1
    border.color: chip.selected ? Theme.accent : Theme.surface_12
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: clicked()
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            chip.clicked()
        }
    }

    Text {
        id: caption
        anchors.centerIn: parent
        width: Math.min(implicitWidth, chip.width - 2 * Theme.px(8))
        text: chip.label
        elide: Text.ElideRight
        font.pixelSize: Theme.px(14)
        font.weight: chip.selected ? Font.DemiBold : Font.Normal
        color: chip.selected ? Theme.accent : Theme.ink_7
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    MouseArea {
        id: touch
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: chip.clicked()
    }
}
