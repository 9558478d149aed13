import QtQuick
import Melvo

// A small glyph button that moves its row's column one place. Tab gives it the
// keyboard focus, so the columns can be reordered without a pointer: Return
// or Space fire it once per press (held keys repeat nothing).
ActionButton {
    id: button

    property string text: ""

    signal clicked(bool from_keyboard)

    readonly property real s: Theme.scale

    width: Theme.px(28)
    height: Theme.px(28)
    radius: 7 * s
    rest_fill: Theme.surface_7
    keyboard_focusable: true
    tooltip: text
    onTriggered: from_keyboard => button.clicked(from_keyboard)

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
}
