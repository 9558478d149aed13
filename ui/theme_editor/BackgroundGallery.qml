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
    signal action(int action)

    function send(chosen: int) {
        action(chosen)
    }

    // The two slots' actions; a slot past them has none.
    readonly property var use_actions: [SettingsAction.BackgroundUse1, SettingsAction.BackgroundUse2]
    readonly property var pick_actions: [SettingsAction.BackgroundPick1, SettingsAction.BackgroundPick2]
    function send_for_slot(actions: var, slot: int) {
        if (slot >= 0 && slot < actions.length)
            send(actions[slot])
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
                // A file name is shown as it is; a built-in background's
                // name, stored in Spanish, in the interface language.
                description: {
                    LabelTranslator.language_revision
                    return LabelTranslator.translate(modelData)
                }
                card: true
                active: true
                action_text: BackgroundState.slot === index ? qsTr("En uso") : qsTr("Usar")
                secondary_action_text: qsTr("Elegir imagen")
                onActivated: section.send_for_slot(section.use_actions, index)
                onSecondary_activated: section.send_for_slot(section.pick_actions, index)
            }
        }

        Item {
            width: parent.width
            height: Theme.px(32)

            ThemeTextButton {
                objectName: "background_reset_button"
                width: natural_width
                text: section.reset_label
                onClicked: section.send(SettingsAction.BackgroundReset)
            }
        }
    }
}
