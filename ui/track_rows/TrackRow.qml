pragma ComponentBehavior: Bound

import QtQuick
import Melvo

// The song line of a library row: one cell per column of the song table,
// then the favourite, queue and more buttons. The song's values come from
// its library row as one object (`cells`); nothing is stored here.
Item {
    id: track

    property var host: null
    property var page: null
    property int row_slot: -1
    property real view_y: 0
    // The song's values, one object per slot, so every column follows a new
    // slot in one evaluation: title, artist, album, duration, bitrate,
    // format, size, year, genre, position, favorite, unavailable, cover,
    // song_key, section_label.
    property var cells: ({})

    signal add_to_queue()
    signal toggle_favorite()
    signal open_context_menu()

    readonly property real s: Theme.scale
    readonly property bool details_display: host ? host.details_display === true : false
    readonly property var columns: RowData.table_columns(host, CatalogColumns)

    readonly property var cover: RowData.value(cells, "cover", "")
    readonly property bool favorite: RowData.flag(cells, "favorite")
    readonly property bool unavailable: RowData.flag(cells, "unavailable")
    readonly property string position_text: position_label()
    readonly property string title: RowData.text(cells, "title")
    // Song actions name the song by its track id (decimal text).
    readonly property string song_key: RowData.text(cells, "song_key")

    readonly property bool starts_recent_group: host !== null && host.content_view_name === CatalogKeys.view_recent
        && RowData.text(cells, "section_label") !== ""

    x: host && host.selection_mode === true ? 34 * s : 0
    y: starts_recent_group ? 22 * s : 0
    width: Math.max(0, (page ? page.list_width : 0) - 28 * s - x)
    height: Math.max(0, (host ? Number(host.list_row_height) || 0 : 0) - y)
    opacity: unavailable ? 0.45 : 1.0
    // Clipping costs every frame under the software renderer, so the row
    // clips only when its content would spill: columns wider than the row,
    // or a row too short for the buttons and the cover tile (the first
    // song of a recent group).
    clip: !fits

    function column_shown(column) {
        return RowData.column_shown(column, details_display, width, s)
    }

    function position_label() {
        return (Math.round(RowData.number(cells, "position")) + 1).toFixed(0)
    }

    // Reads the one `cells` object rather than a property per field: the
    // column texts then follow a new slot in one evaluation, not once for
    // every field that changed.
    function cell_text(id) {
        const at = name => RowData.text(cells, name)
        switch (id) {
        case 0: return position_label()
        case 2: return at("title")
        case 3: return at("artist")
        case 4: return at("album")
        case 5: return at("duration")
        case 6: return at("bitrate")
        case 7: return at("format")
        case 8: return at("size")
        case 9: return at("year") || "\u2014"
        case 10: return at("format") === "FLAC" ? qsTr("Sin pérdida") : "\u2014"
        default: return at("genre")
        }
    }

    readonly property var layout: RowData.column_layout(columns, details_display, width, s)

    readonly property bool fits: {
        const last = layout[layout.length - 1]
        return (!last || last.x + last.width <= width - 6 * s + 0.001)
            && height >= 8 + Theme.px(30) && height >= Theme.px(33)
    }

    // The place of the cover column, null while it is not shown.
    readonly property var cover_slot: {
        const list = columns || []
        for (let i = 0; i < list.length; ++i) {
            if (list[i].column_id === 1 && column_shown(list[i]))
                return layout[i] || null
        }
        return null
    }

    // Every write and call goes through the host; with no host (a row
    // being torn down) the actions do nothing.
    function raise_song_action(name) {
        RowData.call(host, name, [song_key])
    }

    onAdd_to_queue: raise_song_action("enqueue_song")
    onToggle_favorite: raise_song_action("toggle_favorite")
    onOpen_context_menu: RowData.open_song_menu(host, page, row_slot, song_key, favorite, RowData.number(cells, "position"),
        Math.max(4 * s, RowData.number(page, "list_width") - 196 * s - 38 * s),
        RowData.number(page, "list_viewport_y") + view_y + RowData.number(host, "list_row_height"), s)

    Rectangle {
        objectName: "divider"
        y: track.height - 1
        width: track.width
        height: 1
        color: Theme.surface_4
    }

    // One entry per column of the table, in its order: where the column
    // sits and what it says. Hidden columns and the cover column say nothing
    // (the cover tile sits in its place).
    readonly property var text_runs: {
        const out = []
        const list = columns || []
        for (let i = 0; i < list.length; ++i) {
            const c = list[i]
            const id = c && c.column_id !== undefined ? c.column_id : -1
            const shown = column_shown(c)
            const place = layout[i]
            out.push({
                column_id: id,
                shown: shown,
                x: place ? place.x : 0,
                width: place ? place.width : 0,
                padding: RowData.column_padding(id, s),
                text: shown && id !== 1 ? cell_text(id) : "",
                title: id === 2
            })
        }
        return out
    }

    TrackRowTexts {
        objectName: "cell_texts"
        y: 8
        width: track.width
        height: Math.max(0, track.height - 16)
        runs: track.text_runs
        font_size: Theme.px(13)
        title_font_size: Theme.px(15)
        color: Theme.ink_10
        title_color: Theme.ink_5
        // Read out as the text items were: the row's texts in column order.
        Accessible.role: Accessible.StaticText
        Accessible.name: track.text_runs.filter(r => r.text !== "").map(r => r.text).join(", ")
    }

    TrackCoverTile {
        objectName: "cover_tile"
        visible: track.cover_slot !== null
        x: track.cover_slot ? track.cover_slot.x : 0
        y: 8 + (Math.max(0, track.height - 16) - height) / 2
        image: track.cover
    }

    Row {
        objectName: "buttons"
        readonly property var slot: track.layout[track.layout.length - 1]
        x: slot ? slot.x : 0
        y: 8
        width: RowData.trailing_slot * track.s
        height: Math.max(0, track.height - 16)
        spacing: 3 * track.s
        layoutDirection: Qt.RightToLeft

        // Right to left: the first child sits at the right edge.
        RowIconButton {
            objectName: "more_button"
            icon: "more-horizontal"
            icon_size: Theme.px(19)
            tooltip_text: qsTr("Más acciones")
            onClicked: track.open_context_menu()
        }
        RowIconButton {
            objectName: "queue_button"
            icon: "list-plus"
            tooltip_text: qsTr("Añadir a la cola")
            enabled_value: !track.unavailable
            onClicked: track.add_to_queue()
        }
        RowIconButton {
            objectName: "favorite_button"
            icon: "favorites"
            tooltip_text: track.favorite ? qsTr("Quitar de favoritos") : qsTr("Añadir a favoritos")
            // The favourite red has no theme slot of its own.
            icon_color: track.favorite ? "#E74655" : Theme.ink_3
            onClicked: track.toggle_favorite()
        }
    }
}
