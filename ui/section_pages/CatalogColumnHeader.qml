pragma ComponentBehavior: Bound

import QtQuick
import Melvo

// The captions of the song table above its rows: "#", nothing over the
// covers, then each column's heading in the interface language, and at the
// right end the empty slot over the rows' buttons, where the page puts its
// "Columnas" button. It lays its columns out with the rows' own rules, from
// the same column set at the same width and indent, so every caption stands
// over its cells whatever the display, the width or the picker's indent.
// It stays in place while the rows scroll under it.
Item {
    id: header

    property MainContentHost host: null
    // Width of the page's list column.
    property real list_width: 0

    readonly property real s: Theme.scale
    readonly property var columns: RowData.table_columns(host, CatalogColumns)
    readonly property var layout: RowData.column_layout(columns, RowData.full_columns(host), RowData.compact_set_steady(host),
                                                      width, s, x)

    function caption(column) {
        if (!column)
            return ""
        if (column.column_id === ColumnKind.Number)
            return "#"
        if (column.column_id === ColumnKind.Cover)
            return ""
        return LabelTranslator.translate(String(column.title))
    }

    // Each caption's whole width with its padding, by column number: a
    // column is never narrower than its caption (nor the quality, bitrate
    // and size columns than their values), in the rows as here.
    // Measured by texts of their own, laid out as the captions and cells
    // are (a font's metrics read elsewhere come out a fraction of a pixel
    // narrower than the drawn text); never read off the caption items,
    // whose places follow from these widths.
    Item {
        visible: false
        Repeater {
            id: caption_measures
            model: header.columns
            delegate: Text {
                required property var modelData
                text: header.caption(modelData)
                textFormat: Text.PlainText
                font.pixelSize: 13 * header.s
            }
        }
        // The rows paint their texts at the rounded size.
        Text {
            id: lossless_measure
            text: qsTr("Sin pérdida")
            font.pixelSize: Math.round(13 * header.s)
        }
        // The widest bitrate and size a song has, in the font's widest
        // digit: four digits of kilobits a second (past any stereo PCM
        // rate) and four of megabytes (a file of some gigabytes, such as a
        // long lossless recording), written as the catalog writes them.
        Repeater {
            id: bitrate_measures
            model: 10
            delegate: Text {
                required property int index
                text: String(index).repeat(4) + " kbps"
                font.pixelSize: Math.round(13 * header.s)
            }
        }
        Repeater {
            id: size_measures
            model: 10
            delegate: Text {
                required property int index
                text: String(index).repeat(4) + ".0 MB"
                font.pixelSize: Math.round(13 * header.s)
            }
        }
    }
    function widest_value(id: int): real {
        const measures = id === ColumnKind.Bitrate ? bitrate_measures : id === ColumnKind.Size ? size_measures : null
        let widest = 0
        for (let d = 0; measures && d < measures.count; ++d) {
            const measure = measures.itemAt(d) as Text
            if (measure)
                widest = Math.max(widest, measure.implicitWidth)
        }
        return widest
    }
    readonly property var caption_needs: {
        const out = []
        const list = columns || []
        void caption_measures.count
        void bitrate_measures.count
        void size_measures.count
        for (let i = 0; i < list.length; ++i) {
            const id = list[i] ? Number(list[i].column_id) : -1
            const measure = caption_measures.itemAt(i) as Text
            if (id < 0 || !measure)
                continue
            // The quality column's own word, the bitrate's and the size's
            // values are as whole as their captions.
            const widest = Math.max(measure.implicitWidth, widest_value(id),
                                    id === ColumnKind.Quality ? lossless_measure.implicitWidth : 0)
            out[id] = Math.ceil(widest) + RowData.column_padding(id, s)
        }
        return out
    }
    onCaption_needsChanged: RowData.caption_widths = caption_needs
    Component.onCompleted: RowData.caption_widths = caption_needs

    // The rows of the picker make room for their pick toggle at the left.
    x: host !== null && host.selection_mode ? 34 * s : 0
    width: Math.max(0, list_width - 28 * s - x)
    height: 44 * s
    clip: true

    Repeater {
        id: captions
        model: header.columns
        delegate: Text {
            required property var modelData
            required property int index
            readonly property int column_id: modelData ? Number(modelData.column_id) : -1
            readonly property var place: header.layout[index]

            objectName: "caption_" + column_id
            visible: column_id !== ColumnKind.Cover && place !== undefined && place.shown
            x: place ? place.x : 0
            y: 8
            width: Math.max(0, (place ? place.width : 0) - RowData.column_padding(column_id, header.s))
            height: Math.max(0, header.height - 16)
            text: header.caption(modelData)
            textFormat: Text.PlainText
            font.pixelSize: 13 * header.s
            color: Theme.ink_10
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
