import QtQuick
import Melvo

// The "Columnas" button at the right end of the song list: opens the
// visible-columns dialog by click, Return or Space (once per press).
Rectangle {
    id: button

    signal activated()

    readonly property real s: Theme.scale
    readonly property string text: qsTr("Columnas")

    activeFocusOnTab: true
    radius: 9 * s
    color: touch.containsMouse ? Theme.surface_1 : Theme.surface_7
    border.width: activeFocus ? 1 : 0
    border.color: activeFocus ? Theme.accent : Theme.accent_glow
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: button.activated()

    Keys.onPressed: event => {
        if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter && event.key !== Qt.Key_Space)
            return
        event.accepted = true
        if (!event.isAutoRepeat)
            button.activated()
    }

    Text {
        anchors.fill: parent
        text: button.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 13 * button.s
        font.weight: Font.DemiBold
        color: Theme.tint_5
    }
    MouseArea {
        id: touch
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            button.forceActiveFocus()
            button.activated()
        }
    }
    TooltipTriggerArea {
        anchors.fill: parent
        text: button.text
    }
}
