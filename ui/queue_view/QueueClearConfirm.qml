import QtQuick
import Melvo

// The question that stands between "Limpiar" and an empty queue. Its button
// asks the queue logic to clear the queue, which refuses while a song is
// starting and reports either outcome itself; the confirmation closes after
// the answer whatever it was.
Item {
    id: confirm
    objectName: "queue_clear_confirm"

    // Raised right before the clear is asked for, and after it; the view
    // then closes this row.
    signal clearing()
    signal answered()

    implicitWidth: prompt.implicitWidth + 8 + clear_button.width
    implicitHeight: Math.max(prompt.implicitHeight, clear_button.height)

    Text {
        id: prompt
        objectName: "clear_prompt"
        width: Math.max(confirm.width - 8 - clear_button.width, 0)
        height: confirm.height
        text: qsTr("¿Quitar todas las canciones pendientes?")
        // The window's default size at the interface scale, as the column
        // heads under it.
        font.pixelSize: Theme.px(13)
        color: Theme.ink_4
        // A narrow panel wraps the question rather than cut it.
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    QueueActionButton {
        id: clear_button
        objectName: "confirm_clear_button"
        x: confirm.width - width
        label: qsTr("Vaciar cola")
        onClicked: {
            confirm.clearing()
            QueueState.clear_queue()
            confirm.answered()
        }
    }
}
