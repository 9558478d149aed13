import QtQuick
import Melvo

// A button of the playlist dialog. Focused, Return or Space press it once
// per physical press; held keys do not repeat it.
Rectangle {
    id: button

    property string label: ""
    property bool primary: false

    signal clicked()

    width: label_text.implicitWidth + Theme.px(28)
    height: Theme.px(34)
    radius: Theme.px(8)
    color: primary ? (touch.containsMouse ? Theme.tint_1 : Theme.accent)
                   : (touch.containsMouse ? Theme.surface_1 : Theme.surface_7)
    border.width: activeFocus ? 1 : 0
    border.color: Theme.accent
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: button.clicked()

    Keys.onPressed: (event) => {
        if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter && event.key !== Qt.Key_Space)
            return
        event.accepted = true
        if (!event.isAutoRepeat)
            button.clicked()
    }

    Text {
        id: label_text
        objectName: "label"
        anchors.centerIn: parent
        text: button.label
        font.pixelSize: Theme.px(13)
        font.weight: Font.DemiBold
        color: button.primary ? Theme.on_accent : Theme.ink_6
    }

    MouseArea {
        id: touch
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
