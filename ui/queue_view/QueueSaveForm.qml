import QtQuick
import Melvo

// The one-row form that names a new playlist for every song waiting in the
// queue. Enter in the field and "Guardar" hand the name over exactly as
// typed; the queue logic trims and checks it and reports the outcome, so
// the form stays open with its text after a save or a refusal alike.
Item {
    id: form
    objectName: "queue_save_form"

    property alias name_text: name_field.text

    // Raised right before each save is asked for.
    signal saving()

    implicitWidth: 160 + 8 + save_button.width
    implicitHeight: Math.max(name_field.height, save_button.height)

    function save() {
        saving()
        QueueState.save_as_playlist(name_field.text)
    }

    QueueTextField {
        id: name_field
        objectName: "playlist_name_field"
        // The standard field's floor of 160 x 32 does not scale.
        width: Math.max(form.width - 8 - save_button.width, 160)
        // As high as the button and the filter field above it.
        height: Math.max(32, save_button.height)
        placeholderText: qsTr("Nombre de la PlayList")
        // The window's default size at the interface scale, as the filter
        // field above it.
        font.pixelSize: Theme.px(13)
        onAccepted: form.save()
    }

    QueueActionButton {
        id: save_button
        objectName: "save_playlist_button"
        x: name_field.width + 8
        label: qsTr("Guardar")
        onClicked: form.save()
    }
}
