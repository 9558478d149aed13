pragma ComponentBehavior: Bound

import QtQuick
import Melvo

// The song line of a library row: one cell per column of the song table,
// then the favourite, queue and more buttons. The song's values come from
// its library row, one property each; nothing is stored here.
Item {
    id: track

    property MainContentHost host: null
    // Where the row lies, as its list page tells it.
    property RowPlace page: null
    property int slot: -1
    property real view_y: 0
    property string title: ""
    property string artist: ""
    property string album: ""
    property string duration: ""
    property string bitrate: ""
    property string format: ""
    property string size: ""
    property string year: ""
    property string genre: ""
    property int position: 0
    property bool favorite: false
    property bool unavailable: false
    // The thumbnail as an image value; empty shows the note.
    property var cover: ""
    // Song actions name the song by its library id; 0 names none.
    property double song_key: 0
    property string section_label: ""

    signal add_to_queue()
    signal toggle_favorite()
    signal open_context_menu()

    readonly property real s: Theme.scale
    readonly property bool full_columns: RowData.full_columns(host)
    readonly property var columns: RowData.table_columns(host, CatalogColumns)

    readonly property bool starts_recent_group: host !== null && host.content_view === ViewKey.Recent
        && section_label !== ""

    x: host && host.selection_mode ? 34 * s : 0
    y: starts_recent_group ? 22 * s : 0
    width: Math.max(0, (page ? page.list_width : 0) - 28 * s - x)
    height: Math.max(0, (host ? host.list_row_height : 0) - y)
    opacity: unavailable ? 0.45 : 1.0
    // Clipping costs every frame under the software renderer, so the row
    // clips only when its content would spill: columns wider than the row,
    // or a row too short for the buttons and the cover tile (the first
    // song of a recent group).
    clip: !fits


    // What a column says for this song.
    function cell_text(id: int): string {
        return cell_texts.text_of(id)
    }

    // The whole text of the column at `px` (in the row) while its cell
    // shows it cut, else empty; it follows the texts and the columns.
    function cut_text_at(px: real): string {
        void cell_texts.spoken_text
        void cell_texts.runs
        void cell_texts.font_size
        void cell_texts.title_font_size
        return cell_texts.cut_text_at(px)
    }

    // Where each column sits and whether it shows, then the buttons' slot.
    readonly property var layout: RowData.column_layout(columns, full_columns, RowData.compact_set_steady(host),
                                                      width, s, x)

    readonly property bool fits: {
        const last = layout[layout.length - 1]
        return (!last || last.x + last.width <= width - 6 * s + 0.001)
            && height >= 8 + Theme.px(30) && height >= Theme.px(33)
    }

    // The place of the cover column, null while it is not shown.
    readonly property var cover_slot: {
        const list = columns || []
        for (let i = 0; i < list.length; ++i) {
            if (list[i].column_id === ColumnKind.Cover && layout[i] && layout[i].shown)
                return layout[i]
        }
        return null
    }

    // Every call goes through the host; with no host (a row being torn
    // down) the actions do nothing.
    onAdd_to_queue: if (host) host.enqueue_song(song_key)
    onToggle_favorite: if (host) host.toggle_favorite(song_key)
    onOpen_context_menu: RowData.open_song_menu(host, page, slot, song_key, favorite, position,
        Math.max(4 * s, (page ? page.list_width : 0) - 196 * s - 38 * s),
        (page ? page.list_viewport_y : 0) + view_y + (host ? host.list_row_height : 0), s)

    Rectangle {
        objectName: "divider"
        y: track.height - 1
        width: track.width
        height: 1
        color: Theme.surface_4
    }

    // One entry per column of the table, in its order: where the column
    // sits and whether it shows. What it says is the texts item's (hidden
    // columns and the cover column say nothing: the cover tile sits in its
    // place), so a new song's values never lay the columns out again.
    readonly property var text_runs: {
        const out = []
        const list = columns || []
        for (let i = 0; i < list.length; ++i) {
            const c = list[i]
            const id = c && c.column_id !== undefined ? c.column_id : -1
            const place = layout[i]
            const shown = place ? place.shown : false
            out.push({
                column_id: id,
                shown: shown,
                x: place ? place.x : 0,
                width: place ? place.width : 0,
                padding: RowData.column_padding(id, s),
                title: id === ColumnKind.Title
            })
        }
        return out
    }

    TrackRowTexts {
        id: cell_texts
        objectName: "cell_texts"
        y: 8
        width: track.width
        height: Math.max(0, track.height - 16)
        runs: track.text_runs
        position: track.position
        title: track.title
        artist: track.artist
        album: track.album
        duration: track.duration
        bitrate: track.bitrate
        format: track.format
        size: track.size
        year: track.year
        genre: track.genre
        lossless_text: qsTr("Sin pérdida")
        font_size: Theme.px(13)
        title_font_size: Theme.px(15)
        color: Theme.ink_10
        title_color: Theme.ink_5
        // Read out as the text items were: the row's texts in column order.
        Accessible.role: Accessible.StaticText
        Accessible.name: cell_texts.spoken_text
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

        // Right to left: the first child sits at the right edge. Each button
        // is centred across the band, on the line of the texts, which the
        // taller rows of "Recientes" leave well below the band's top.
        RowIconButton {
            objectName: "more_button"
            y: (parent.height - height) / 2
            icon: "more-horizontal"
            icon_size: Theme.px(19)
            tooltip_text: qsTr("Más acciones")
            onClicked: track.open_context_menu()
        }
        RowIconButton {
            objectName: "queue_button"
            y: (parent.height - height) / 2
            icon: "list-plus"
            tooltip_text: qsTr("Añadir a la cola")
            enabled_value: !track.unavailable
            onClicked: track.add_to_queue()
        }
        RowIconButton {
            objectName: "favorite_button"
            y: (parent.height - height) / 2
            icon: "favorites"
            tooltip_text: track.favorite ? qsTr("Quitar de favoritos") : qsTr("Añadir a favoritos")
            // The favourite red has no theme slot of its own.
            icon_color: track.favorite ? "#E74655" : Theme.ink_3
            onClicked: track.toggle_favorite()
        }
    }
}
