import QtQuick
import Melvo

// A folder of the library list: its name and what it holds, centred in the row.
Column {
    id: folder

    property LibraryListRow list_row: null
    readonly property real s: Theme.scale
    readonly property real text_width: Math.max(0, width - 16 * s)

    topPadding: Math.max(0, (height - implicitHeight) / 2)
    leftPadding: 8 * s

    Text {
        width: folder.text_width
        text: folder.list_row ? folder.list_row.title : ""
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: 14 * folder.s
        color: Theme.ink_8
    }
    Text {
        width: folder.text_width
        text: folder.list_row ? folder.list_row.subtitle : ""
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: 12 * folder.s
        color: Theme.muted_3
    }
}
