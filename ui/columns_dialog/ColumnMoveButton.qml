import QtQuick
import Melvo

// A small glyph button that moves its row's column one place. It takes the
// keyboard focus, so the columns can be reordered without a pointer: Return
// or Space fire it once per press (held keys repeat nothing).
Rectangle {
    id: button

    property string text: ""
    property string tooltip: ""

    signal clicked(bool from_keyboard)

    readonly property real s: Theme.scale
    readonly property string shown_tooltip: tooltip !== "" ? tooltip : text

    width: Theme.px(28)
    height: Theme.px(28)
    radius: 7 * s
    // The tooltip area over the touch area takes the hover from it.
    color: tooltip_area.has_hover ? Theme.surface_1 : Theme.surface_7
    border.width: activeFocus ? 1 : 0
    border.color: Theme.accent
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: shown_tooltip
    Accessible.onPressAction: button.clicked(false)

    Keys.onPressed: event => {
        if (event.text !== "\r" && event.text !== "\n" && event.text !== " "
                && event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter && event.key !== Qt.Key_Space)
            return
        event.accepted = true
        if (!event.isAutoRepeat)
            button.clicked(true)
    }

    Text {
        anchors.fill: parent
        text: button.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 15 * button.s
        font.weight: 600
        color: Theme.ink_6
        elide: Text.ElideRight
        maximumLineCount: 1
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    MouseArea {
        id: touch
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: {
            button.forceActiveFocus()
            button.clicked(false)
        }
    }
    TooltipTriggerArea {
        id: tooltip_area
        objectName: "tooltip_area"
        anchors.fill: parent
        text: button.shown_tooltip
    }
}
