pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// The queue's notice under the list (a removal, an undo, a cleared queue, a
// song's details), with "Deshacer" at its end while the song removed last
// can be put back. Everything it shows lives in QueueState, so a view that
// opens again shows it at once. The view keeps the bar while either the
// notice or the undo is there; the bar is as tall as the button, or one
// line of text without it.
Item {
    id: bar
    objectName: "queue_notice_bar"

    readonly property bool can_undo: QueueState.removed_path !== ""

    // Raised right before the removed song is asked back.
    signal restoring()

    implicitHeight: can_undo ? Theme.px(32) : notice_text.implicitHeight
    height: implicitHeight

    Text {
        id: notice_text
        objectName: "notice_text"
        // The whole notice on one line: it is neither wrapped nor cut.
        width: Math.max(0, bar.width - (undo_slot.item ? undo_slot.width + 8 : 0))
        height: bar.height
        text: QueueState.notice
        // The details of a song are its own tags.
        textFormat: Text.PlainText
        // The window's default size at the interface scale.
        font.pixelSize: Theme.px(13)
        color: Theme.muted_3
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    OptionalPart {
        id: undo_slot
        objectName: "undo_slot"
        active: bar.can_undo
        x: bar.width - width
        QueueActionButton {
            objectName: "undo_button"
            label: qsTr("Deshacer")
            onClicked: {
                bar.restoring()
                QueueState.restore_removed()
            }
        }
    }
}
