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

    // Each column's whole width with its padding, by column number: a
    // column is never narrower than its caption, nor a value column than
    // the widest value it holds, in the rows as here. Captions are measured
    // by texts of their own, laid out as the captions are (a font's metrics
    // read elsewhere come out a fraction of a pixel narrower than the drawn
    // text), never read off the caption items, whose places follow from
    // these widths; the values as the rows draw them.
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
    }
    ColumnValueWidths {
        id: value_widths
        model: header.host ? header.host.page_rows : null
        row_count: header.host ? header.host.row_count : 0
        // As the rows draw their values.
        font_size: Theme.px(13)
        lossless_text: qsTr("Sin pérdida")
    }
    readonly property var content_needs: {
        const out = []
        const list = columns || []
        void caption_measures.count
        const values = value_widths.widths
        for (let i = 0; i < list.length; ++i) {
            const id = list[i] ? Number(list[i].column_id) : -1
            const measure = caption_measures.itemAt(i) as Text
            if (id < 0 || !measure)
                continue
            const widest = Math.max(measure.implicitWidth, Number(values[id]) || 0)
            out[id] = Math.ceil(widest) + RowData.column_padding(id, s)
        }
        return out
    }
    onContent_needsChanged: RowData.content_widths = content_needs
    Component.onCompleted: RowData.content_widths = content_needs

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
