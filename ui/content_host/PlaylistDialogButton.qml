import QtQuick
import Melvo

// A button of the playlist dialog. Focused, Return or Space press it once
// per physical press; held keys do not repeat it.
ActionButton {
    id: button

    property string label: ""
    property bool primary: false

    signal clicked()

    width: label_text.implicitWidth + Theme.px(28)
    height: Theme.px(34)
    radius: Theme.px(8)
    rest_fill: primary ? Theme.accent : Theme.surface_7
    hover_fill: primary ? Theme.tint_1 : Theme.surface_1
    keyboard_focusable: true
    has_tooltip: false
    accessible_name: label
    onTriggered: button.clicked()

    Text {
        id: label_text
        objectName: "label"
        anchors.centerIn: parent
        text: button.label
        font.pixelSize: Theme.px(13)
        font.weight: Font.DemiBold
        color: button.primary ? Theme.on_accent : Theme.ink_6
    }
}
