import QtQuick
import Melvo

// A one-line text field of the playlist dialog with its placeholder.
// `edited` reports the user's edits only, so the host's value and the field
// cannot chase each other.
Rectangle {
    id: field

    property string text: ""
    property string placeholder: ""

    signal edited(string value)
    signal accepted()

    function take_focus() {
        input.forceActiveFocus()
    }

    height: Theme.px(36)
    radius: Theme.px(8)
    color: Theme.surface_7
    border.width: 1
    border.color: input.activeFocus ? Theme.accent : Theme.surface_8

    Text {
        x: Theme.px(10)
        width: Math.max(0, field.width - Theme.px(20))
        height: field.height
        visible: field.text === ""
        text: field.placeholder
        font.pixelSize: Theme.px(13)
        color: Theme.muted_1
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    TextInput {
        id: input
        objectName: "input"
        x: Theme.px(10)
        width: Math.max(0, field.width - Theme.px(20))
        height: field.height
        text: field.text
        font.pixelSize: Theme.px(13)
        color: Theme.ink_4
        verticalAlignment: TextInput.AlignVCenter
        clip: true
        selectByMouse: true
        Accessible.role: Accessible.EditableText
        Accessible.name: field.placeholder
        onTextEdited: field.edited(text)
        onAccepted: field.accepted()
    }
}
