pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// The home page's song table: a 44 px header of the fixed compact columns
// and one row per shown song. The header ignores the user's column choices,
// so header and rows always line up. The page gives it the number of rows
// and its row lists (one entry per row, as HomePage names them) and
// answers the rows' requests.
Column {
    id: section

    property int row_count: 0
    property var row_titles: []
    property var row_artists: []
    property var row_durations: []
    property var row_covers: []
    property var row_favourites: []
    property var row_disabled: []
    property var row_track_ids: []

    // A song's track id as decimal text.
    signal play_track(double id)
    signal queue_track(double id)
    signal toggle_favourite_track(double id)

    readonly property var columns: CatalogColumns.compact_columns
    readonly property real side_padding: Theme.px(6)
    readonly property real actions_width: Theme.px(112)

    // Whether a column shows in the home table.
    function column_shown(column: var): bool {
        if (!column)
            return false
        const kind = Number(column.column_id)
        return column.visible === true && (kind <= ColumnKind.Artist || kind === ColumnKind.Duration)
    }
    function base_width(kind: int): real {
        return kind === ColumnKind.Number ? 34 : kind === ColumnKind.Cover ? 42 : kind === ColumnKind.Title ? 74
            : kind === ColumnKind.Artist || kind === ColumnKind.Album ? 58 : kind === ColumnKind.Year ? 48 : 66
    }
    readonly property var shown_columns: (columns || []).map(column => column_shown(column))
    // A column's own width: its base width, or, for the duration (the
    // one caption that a fixed width holds only in some fonts), its
    // caption's where the caption needs more.
    function own_width(kind: int): real {
        const base = Theme.px(base_width(kind))
        return kind === ColumnKind.Duration ? Math.max(base, Math.ceil(duration_caption.implicitWidth) + Theme.px(7)) : base
    }
    // The duration's caption in the font on show, apart from the cells,
    // whose widths follow from it.
    Text {
        id: duration_caption
        visible: false
        width: 0
        height: 0
        text: {
            const list = section.columns || []
            for (let i = 0; i < list.length; ++i) {
                if (list[i] && Number(list[i].column_id) === ColumnKind.Duration)
                    return LabelTranslator.translate(String(list[i].title))
            }
            return ""
        }
        textFormat: Text.PlainText
        font.pixelSize: Theme.px(13)
    }
    // Width beyond the columns' own goes 5:3 to title and artist.
    readonly property var column_widths: {
        const list = columns || []
        const own = []
        for (let i = 0; i < list.length; ++i)
            own.push(column_shown(list[i]) ? own_width(Number(list[i].column_id)) : 0)
        let minimum = 0
        let stretch = 0
        for (let i = 0; i < list.length; ++i) {
            if (!column_shown(list[i]))
                continue
            const kind = Number(list[i].column_id)
            minimum += own[i]
            stretch += kind === ColumnKind.Title ? 5 : kind === ColumnKind.Artist ? 3 : 0
        }
        const extra = Math.max(0, width - 2 * side_padding - actions_width - minimum)
        const widths = []
        for (let i = 0; i < list.length; ++i) {
            if (!column_shown(list[i])) {
                widths.push(0)
                continue
            }
            const kind = Number(list[i].column_id)
            const share = stretch > 0 ? extra * (kind === ColumnKind.Title ? 5 : kind === ColumnKind.Artist ? 3 : 0) / stretch : 0
            widths.push(own[i] + share)
        }
        return widths
    }

    Item {
        objectName: "header_strip"
        width: section.width
        height: Theme.px(44)
        clip: true

        Row {
            x: section.side_padding
            y: 8
            height: parent.height - 16

            Repeater {
                model: section.columns
                delegate: HomeShelfList {
                    required property var modelData
                    required property int index
                    column: modelData
                    column_index: index
                    shown: section.column_shown(modelData)
                    width: section.column_widths[index] || 0
                    height: Theme.px(44) - 16
                }
            }
        }
    }

    // An entry of a row list; a missing entry reads as the fallback.
    function value_at(list: var, index: int, fallback: var): var {
        return list && index >= 0 && index < list.length && list[index] !== undefined && list[index] !== null
            ? list[index] : fallback
    }

    Repeater {
        model: Math.max(section.row_count, 0)
        delegate: HomeShelfTrackRow {
            required property int index
            row: index
            title: String(section.value_at(section.row_titles, index, ""))
            artist: String(section.value_at(section.row_artists, index, ""))
            duration_text: String(section.value_at(section.row_durations, index, ""))
            cover: section.value_at(section.row_covers, index, "")
            is_favorite: section.value_at(section.row_favourites, index, false) === true
            unavailable: section.value_at(section.row_disabled, index, false) === true
            song_key: Number(section.value_at(section.row_track_ids, index, 0))
            onPlay_track: id => section.play_track(id)
            onQueue_track: id => section.queue_track(id)
            onToggle_favourite_track: id => section.toggle_favourite_track(id)
            width: section.width
            columns: section.columns
            column_widths: section.column_widths
            shown_columns: section.shown_columns
        }
    }
}
