import QtQuick
import Melvo

// The line the queue view shows instead of rows when its page is empty:
// whether nothing is queued at all or nothing queued matches the filter.
Text {
    objectName: "queue_empty_notice"
    // Songs in the whole queue, unfiltered.
    property int queue_length: 0

    text: queue_length !== 0 ? qsTr("No hay coincidencias en la cola.") : qsTr("Todavía no hay canciones en cola.")
    color: Theme.muted_3
    font.pixelSize: Math.round(Theme.px(15))
    horizontalAlignment: Text.AlignLeft
    verticalAlignment: Text.AlignTop
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
