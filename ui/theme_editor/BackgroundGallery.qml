pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// "Fondos de Atmósfera": the two background slots of the transparent look
// as cards, each naming its picture (the file name, or the slot's built-in
// name) with "Elegir imagen" and "Usar" / "En uso", and a button that clears
// the picture of the slot in use. The section only sends the gallery's
// actions; the slots come back through BackgroundState.
Item {
    id: section

    property real content_width: 0
    readonly property string reset_label: qsTr("Restaurar fondo en uso")

    // Passed on by the gallery.
    signal action(string action_id)

    function send(action_id: string) {
        action(action_id)
    }

    implicitWidth: content_width
    implicitHeight: stack.implicitHeight

    Column {
        id: stack
        width: section.content_width
        spacing: Theme.px(8)

        Text {
            objectName: "backgrounds_title"
            width: parent.width
            text: qsTr("Fondos de Atmósfera")
            font.pixelSize: Theme.px(15)
            font.weight: Font.Bold
            color: Theme.ink_8
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Repeater {
            model: BackgroundState.slot_names
            delegate: SettingsOptionRow {
                required property int index
                required property string modelData
                objectName: "background_card_" + index
                width: section.content_width
                title: qsTr("Fondo ") + (index + 1)
                // A file name: shown as it is, never translated.
                description: modelData
                card: true
                active: true
                action_text: BackgroundState.slot === index ? qsTr("En uso") : qsTr("Usar")
                secondary_action_text: qsTr("Elegir imagen")
                onActivated: section.send("background-use-" + (index + 1))
                onSecondary_activated: section.send("background-pick-" + (index + 1))
            }
        }

        Item {
            width: parent.width
            height: Theme.px(32)

            ThemeTextButton {
                objectName: "background_reset_button"
                width: natural_width
                text: section.reset_label
                onClicked: section.send("background-reset")
            }
        }
    }
}
