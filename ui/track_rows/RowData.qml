pragma Singleton

import QtQuick

// Helpers of the library rows, shared by every row component.
QtObject {
    id: helpers

    // Horizontal box layout with padding: every item keeps its minimum width;
    // room left over goes to the stretching items in proportion to their
    // factors. Returns [{x, width}] in item order.
    function solve(items, total, padding) {
        let used = padding * 2
        let stretch = 0
        for (const it of items) {
            used += it.width
            stretch += it.stretch
        }
        const extra = Math.max(0, total - used)
        const out = []
        let x = padding
        for (const it of items) {
            const w = it.width + (stretch > 0 ? extra * it.stretch / stretch : 0)
            out.push({ x: x, width: w })
            x += w
        }
        return out
    }

    // The song table's column kinds by number: ColumnKind's, which a
    // singleton of the module cannot name itself (the song rows' test holds
    // them to it).
    readonly property int number_kind: 0
    readonly property int cover_kind: 1
    readonly property int title_kind: 2
    readonly property int artist_kind: 3
    readonly property int album_kind: 4
    readonly property int duration_kind: 5
    readonly property int bitrate_kind: 6
    readonly property int format_kind: 7
    readonly property int size_kind: 8
    readonly property int year_kind: 9
    readonly property int quality_kind: 10
    readonly property int genre_kind: 11

    // The song table's columns, shared by the song rows and the column
    // header above them so that every caption stands over its cells.
    // Minimum width (px at 100 %), stretch and right padding by column
    // number; numbers outside the table read as the genre column.
    readonly property var column_widths: [34, 42, 74, 58, 58, 66, 66, 66, 66, 48, 66, 66]
    readonly property var column_stretch: [0, 0, 5, 3, 3, 0, 0, 0, 0, 0, 0, 0]
    // The whole width of each column's caption and of the widest value it
    // holds, with its padding (px, by column number), set by the column
    // header: a column is never narrower than either.
    property var content_widths: []
    function column_minimum(id, s) {
        return Math.max(column_widths[id] * s, Number(content_widths[id]) || 0)
    }
    // Width of the buttons' slot at the right end of a song row (px at 100 %).
    readonly property real trailing_slot: 112

    // The least width of a song row at which every column it can show
    // keeps its minimum beside the buttons' slot: the compact set's columns
    // (the full set adds columns only as the row widens).
    function least_row_width(s) {
        let total = (trailing_slot + 2 * 6) * s
        for (const id of [number_kind, cover_kind, title_kind, artist_kind, duration_kind])
            total += column_minimum(id, s)
        return total
    }

    // Whether the host's song rows show the full column set: in the details
    // display of every list, and in the songs view in every display. The
    // rows, their captions and the "Columnas" dialog all ask this, so the
    // dialog edits the very set the rows show.
    function full_columns(host) {
        return !!host && (host.details_display === true || host.songs_view === true)
    }

    // The column list the song rows of the host's list show, out of the
    // window's column sets (`CatalogColumns`, which a singleton of the module
    // cannot name itself).
    function table_columns(host, sets) {
        return !host ? sets.compact_columns
             : full_columns(host) ? sets.columns
             : host.custom_compact_columns === true ? sets.compact_view_columns
             : sets.compact_columns
    }

    // Whether the compact set's own columns (number, cover, title, artist,
    // duration) show at every width: everywhere but the details display,
    // so the songs view's title-and-artist display keeps its artist and
    // its full set only adds the other columns as the row widens.
    function compact_set_steady(host) {
        return !host || host.details_display !== true
    }

    function column_padding(id, s) {
        return id === number_kind || id === cover_kind ? 0 : 7 * s
    }

    // Whether a column takes room in a row `width` wide: the compact set
    // shows its fixed columns, the full set (`full`, as `full_columns` says)
    // adds its columns as the row widens, in every display; with `steady`
    // (as `compact_set_steady` says) the compact set's own columns show
    // at every width there too.
    function column_shown(column, full, steady, width, s) {
        if (!column || column.visible === false)
            return false
        const id = column.column_id
        const compact_id = compact_kind(id)
        if (!full || (steady && compact_id))
            return compact_id
        if (id === duration_kind)
            return width >= 310 * s
        if (id === artist_kind || id === album_kind || id === year_kind || id === genre_kind)
            return width >= 530 * s
        if (id === bitrate_kind || id === format_kind || id === size_kind || id === quality_kind)
            return width >= 710 * s
        return true
    }

    // The main window's width at 100 % before the interface size scales
    // it, and the room beside a song row there: the sidebar, the player
    // column, the pages' side margins and the rows' own inset.
    readonly property real default_window_width: 1100
    readonly property real beside_rows: 212 + 348 + 2 * 36 + 28

    // The song row's width at the window's default size, less the rows'
    // `indent` (the picker's pick toggles): the width whose title, artist
    // and album the wider windows keep.
    function reference_width(s, indent) {
        return Math.max(0, (default_window_width - beside_rows) * s - (Number(indent) || 0))
    }

    function compact_kind(id) {
        return id === number_kind || id === cover_kind || id === title_kind || id === artist_kind || id === duration_kind
    }

    function stretch_kind(id) {
        return id === title_kind || id === artist_kind || id === album_kind
    }

    // Which columns of `list` take room in a row `width` wide. First the
    // columns the set and the width call for, less those that would push
    // the buttons' slot past the row's end: those give way from the last
    // shown at the widest threshold (bitrate, format, size, quality) back
    // through artist, album, year and genre to the duration; the number,
    // the cover and the title always stay. Then, with `kept` (the columns
    // shown at the window's default size) and `floors` (the widths the
    // title, artist and album have there, by column number), the other
    // columns give way in the same order until the three keep their floors.
    function place_columns(list, full, steady, width, s, kept, floors) {
        const shown = []
        let used = (trailing_slot + 2 * 6) * s
        for (let i = 0; i < list.length; ++i) {
            shown.push(column_shown(list[i], full, steady, width, s))
            if (shown[i])
                used += column_minimum(column_number(list[i]), s)
        }
        for (let rank = 3; rank > 0 && used > width + 0.001; --rank) {
            for (let i = list.length - 1; i >= 0 && used > width + 0.001; --i) {
                const id = column_number(list[i])
                if (shown[i] && give_way_rank(id) === rank) {
                    shown[i] = false
                    used -= column_minimum(id, s)
                }
            }
        }
        if (!floors)
            return shown
        for (let rank = 3; rank > 0; --rank) {
            for (let i = list.length - 1; i >= 0; --i) {
                if (floors_kept(list, shown, width, s, floors))
                    return shown
                if (shown[i] && !kept[i] && give_way_rank(column_number(list[i])) === rank)
                    shown[i] = false
            }
        }
        return shown
    }

    // The columns' places in a row `width` wide as the box layout gives
    // them: each shown column its least width, the title, artist and album
    // the rest in their stretch.
    function solved_columns(list, shown, width, s) {
        const items = []
        for (let i = 0; i < list.length; ++i) {
            const id = column_number(list[i])
            items.push({ width: shown[i] ? column_minimum(id, s) : 0, stretch: shown[i] ? column_stretch[id] : 0 })
        }
        items.push({ width: trailing_slot * s, stretch: 0 })
        const out = solve(items, width, 6 * s)
        for (let i = 0; i < list.length; ++i)
            out[i].shown = shown[i]
        out[list.length].shown = true
        return out
    }

    function floors_kept(list, shown, width, s, floors) {
        const places = solved_columns(list, shown, width, s)
        for (let i = 0; i < list.length; ++i) {
            const floor = floors[column_number(list[i])]
            if (shown[i] && floor !== undefined && places[i].width < floor - 0.001)
                return false
        }
        return true
    }

    // Place of every column of `columns` in a row `width` wide (less
    // `indent` than the list's rows at most), with whether it is shown,
    // then the place of the trailing slot as the last entry. Every column
    // keeps its least width (its caption's and its widest value's) and
    // every pixel over goes to the title, artist and album in their
    // stretch. Past the window's default size the full set's columns that
    // were not shown there come only where the title, artist and album
    // keep the widths they have there (the album what the artist has, the
    // two sharing one stretch; a title alone there leaves the artist none).
    function column_layout(columns, full, steady, width, s, indent) {
        const list = columns || []
        const key = JSON.stringify([list.map(c => c ? [c.column_id, c.visible !== false] : null), full, steady, width, s,
                                    Number(indent) || 0, content_widths])
        if (layout_memo.key === key)
            return layout_memo.value
        const reference = reference_width(s, indent)
        let shown = place_columns(list, full, steady, width, s, null, null)
        if (full && width > reference + 0.001) {
            const kept = place_columns(list, full, steady, reference, s, null, null)
            const there = solved_columns(list, kept, reference, s)
            const floors = {}
            for (let i = 0; i < list.length; ++i) {
                const id = column_number(list[i])
                if (kept[i] && stretch_kind(id))
                    floors[id] = there[i].width
            }
            if (floors[artist_kind] !== undefined && floors[album_kind] === undefined)
                floors[album_kind] = floors[artist_kind]
            shown = place_columns(list, full, steady, width, s, kept, floors)
        }
        const out = solved_columns(list, shown, width, s)
        layout_memo.key = key
        layout_memo.value = out
        return out
    }
    // The last layout asked for: every row of a list and its header ask
    // for the same one. Its members change without a notice, as nothing
    // reads them but the function.
    readonly property var layout_memo: ({ key: "", value: [] })

    // The column number a column lays out as: numbers outside the table
    // read as the genre column.
    function column_number(column) {
        return column && column.column_id >= number_kind && column.column_id <= genre_kind ? column.column_id : genre_kind
    }

    // The order in which shown columns give way to a narrow row, highest
    // first; 0 never gives way.
    function give_way_rank(id) {
        if (id === number_kind || id === cover_kind || id === title_kind)
            return 0
        if (id === duration_kind)
            return 1
        if (id === artist_kind || id === album_kind || id === year_kind || id === genre_kind)
            return 2
        return 3
    }

    // Points the song context menu at a row's song and places it: `x` is
    // already chosen by the caller, `below` is the y just under the pointer or
    // the row; the menu is moved up to end 4 px × s above the page's bottom.
    function open_song_menu(host, page, slot, key, favorite, position, x, below, s) {
        if (!host)
            return
        host.context_menu_key = key
        host.context_menu_row = slot
        host.context_menu_favorite = favorite === true
        host.selected_position = Number(position) || 0
        host.context_menu_x = x
        const a = isFinite(below) ? Math.max(4 * s, below) : 4 * s
        const page_height = page ? page.page_height : 0
        const b = Math.max(4 * s, page_height - (Number(host.context_menu_height) || 0) - 4 * s)
        host.context_menu_y = isFinite(b) ? Math.min(a, b) : a
        if (page)
            page.song_menu_requested()
    }

    function number(object, name) {
        return object ? Number(object[name]) || 0 : 0
    }

    // Plain reads of a host member; a missing host or member reads as the
    // fallback (false, "").
    function value(object, name, fallback) {
        if (!object)
            return fallback
        const v = object[name]
        return v === undefined || v === null ? fallback : v
    }

    function flag(object, name) {
        return helpers.value(object, name, false) === true
    }

    function text(object, name) {
        return String(helpers.value(object, name, ""))
    }
}
