pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// One column-header cell of the home song table: the column's label ("#"
// for the number, none for the cover), kept 7 px clear of the next column.
Item {
    id: cell

    // A CatalogColumn record: title, column_id, visible.
    property var column: ({})
    property int column_index: 0
    property bool shown: false

    readonly property int kind: column && column.column_id !== undefined ? Number(column.column_id) : -1
    // The header strip gives the cell its width (HomeShelfSection).
    readonly property real trailing_padding: shown && kind > ColumnKind.Cover ? Theme.px(7) : 0

    visible: shown

    OptionalPart {
        objectName: "label"
        active: cell.shown && cell.kind !== ColumnKind.Cover
        width: Math.max(0, cell.width - cell.trailing_padding)
        height: cell.height
        Text {
            anchors.fill: parent
            text: cell.kind === ColumnKind.Number ? "#" : LabelTranslator.translate(String(cell.column.title))
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: Theme.px(13)
            color: Theme.ink_10
            verticalAlignment: Text.AlignVCenter
        }
    }
}
