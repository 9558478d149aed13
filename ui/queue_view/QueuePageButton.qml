import QtQuick
import Melvo

// "Anterior" or "Siguiente" in the queue view's footer: turns the page by
// 30 rows (never below the first page, never past the largest int) and asks
// the queue logic for that page. The view keeps each button only while
// there is a page in its direction (offset above 0, or a next page) and
// clears its selection on `page_turning`, raised before the new page loads.
QueueActionButton {
    id: button

    // true: "Siguiente"; false: "Anterior".
    property bool forward: false

    signal page_turning()

    label: forward ? qsTr("Siguiente") : qsTr("Anterior")
    // Made with every opening of the view: the tooltip waits for a hover.
    lazy_tooltip: true
    onClicked: {
        const offset = QueueState.page_offset
        QueueState.page_offset = forward ? Math.min(offset + 30, 2147483647) : Math.max(offset - 30, 0)
        button.page_turning()
        QueueState.reload_page()
    }
}
