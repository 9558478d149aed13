import QtQuick
import Melvo

// One column of a song row: the cover tile for column 1, one elided line
// of text for every other column. A hidden cell has no child at all.
Item {
    id: cell

    property var column: ({})
    property var row: null

    readonly property int column_id: column && column.column_id !== undefined ? column.column_id : -1
    readonly property bool shown: row && row.column_shown ? row.column_shown(column) : false

    clip: true

    Rectangle {
        id: tile
        visible: cell.shown && cell.column_id === 1
        width: Theme.px(33)
        height: Theme.px(33)
        anchors.verticalCenter: parent.verticalCenter
        radius: Theme.px(5)
        color: Theme.surface_3
        clip: true

        Icon {
            x: Theme.px(9)
            y: Theme.px(9)
            width: Theme.px(15)
            height: Theme.px(15)
            name: "music"
            color: Theme.accent
        }
        // The thumbnail arrives as an image value; a row without one
        // leaves the icon showing.
        FittedImage {
            objectName: "cover_image"
            anchors.fill: parent
            crop: true
            image: tile.visible && cell.row ? cell.row.cover : undefined
        }
    }

    Text {
        visible: cell.shown && cell.column_id !== 1
        width: Math.max(0, cell.width - (cell.row && cell.row.column_padding ? cell.row.column_padding(cell.column_id) : 0))
        height: cell.height
        text: visible && cell.row && cell.row.cell_text ? cell.row.cell_text(cell.column_id) : ""
        textFormat: Text.PlainText
        elide: Text.ElideRight
        wrapMode: Text.NoWrap
        maximumLineCount: 1
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: cell.column_id === 2 ? Theme.px(15) : Theme.px(13)
        color: cell.column_id === 2 ? Theme.ink_5 : Theme.ink_10
    }
}
