import QtQuick
import Melvo

// One column of a song row: one elided line of text. The cover column's
// cell stays empty (the row draws the one cover tile over it), and a hidden
// cell draws nothing. The cell is the text itself, without clipping, so a
// row costs one item and at most one scene node per column while scrolling.
Text {
    id: cell

    property var column: ({})
    property var row: null

    readonly property int column_id: column && column.column_id !== undefined ? column.column_id : -1
    readonly property bool shown: row && row.column_shown ? row.column_shown(column) : false

    visible: shown && column_id !== 1
    rightPadding: row && row.column_padding ? row.column_padding(column_id) : 0
    text: visible && row && row.cell_text ? row.cell_text(column_id) : ""
    textFormat: Text.PlainText
    elide: Text.ElideRight
    wrapMode: Text.NoWrap
    verticalAlignment: Text.AlignVCenter
    font.pixelSize: column_id === 2 ? Theme.px(15) : Theme.px(13)
    color: column_id === 2 ? Theme.ink_5 : Theme.ink_10
}
