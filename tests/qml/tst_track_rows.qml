import QtQuick
import QtQuick.Templates as T
import QtTest
import Melvo

TestCase {
    id: tc
    name: "TrackRows"
    width: 1200
    height: 400
    visible: true
    when: windowShown

    // The content host the rows hold: the songs table of "Canciones"; its
    // derived members (the row height, the picker's selection mode, the song
    // menu's height) follow the view as they do in the window.
    Component {
        id: host_component
        MainContentHost {
            // Only its members are read; its own pages stay out of sight.
            visible: false
            content_view: ViewKey.Songs
            song_list_view: true
        }
    }

    // The page's songs, one list per value, by slot.
    Component {
        id: songs_component
        QtObject {
            property var row_titles: ["Uno", "Dos"]
            property var row_artists: ["Artista A", "Artista B"]
            property var row_albums: ["Disco", "Disco"]
            property var row_durations: ["3:05", "4:10"]
            property var row_bitrates: ["320 kbps", "900 kbps"]
            property var row_formats: ["MP3", "FLAC"]
            property var row_sizes: ["7.1 MB", "30.2 MB"]
            property var row_years: ["", "1999"]
            property var row_genres: ["Pop", "Rock"]
            property var row_positions: [0, 41]
            property var row_favorites: [false, true]
            property var row_unavailable: [false, true]
            property var row_group_labels: ["Hoy", ""]
            property var row_covers: ["", ""]
            property var page_song_keys: [5000000017, 42]
        }
    }

    Component {
        id: page_component
        Item {
            id: fixture_page
            property real list_width: 1000
            property real list_viewport_y: 0
            property real list_content_offset: 0
            readonly property RowPlace place: RowPlace {
                list_width: fixture_page.list_width
                list_viewport_y: fixture_page.list_viewport_y
                list_content_offset: fixture_page.list_content_offset
                page_height: fixture_page.height
            }
            width: 1000
            height: 400
        }
    }

    Component {
        id: row_component
        TrackRow {}
    }

    Component {
        id: spy_component
        SignalSpy {}
    }

    function all_columns() {
        const names = ["Número", "Carátula", "Título", "Artista", "Álbum", "Duración", "Bitrate",
                       "Formato", "Tamaño", "Año", "Calidad", "Género"]
        return names.map((title, i) => ({ title: title, column_id: i, visible: true }))
    }

    // The song's values as its library row hands them on, one property
    // each, taken from the fixture's songs at the row's slot (and
    // following their changes).
    function bind_values(row, songs) {
        const bind = (name, list, fallback) => {
            row[name] = Qt.binding(() => {
                const values = songs[list]
                return values && row.slot < values.length ? values[row.slot] : fallback
            })
        }
        bind("title", "row_titles", ""); bind("artist", "row_artists", ""); bind("album", "row_albums", "")
        bind("duration", "row_durations", ""); bind("bitrate", "row_bitrates", "")
        bind("format", "row_formats", ""); bind("size", "row_sizes", ""); bind("year", "row_years", "")
        bind("genre", "row_genres", ""); bind("position", "row_positions", 0)
        bind("favorite", "row_favorites", false); bind("unavailable", "row_unavailable", false)
        bind("cover", "row_covers", ""); bind("song_key", "page_song_keys", 0)
        bind("section_label", "row_group_labels", "")
    }

    function make_row(slot, list_width) {
        const host = createTemporaryObject(host_component, tc)
        const songs = createTemporaryObject(songs_component, tc)
        const page = createTemporaryObject(page_component, tc, { list_width: list_width || 1000 })
        const row = createTemporaryObject(row_component, page, { host: host, page: page.place, slot: slot })
        bind_values(row, songs)
        return { host: host, songs: songs, page: page, row: row }
    }

    // The row's columns as it lays them out: place, shown.
    function cells(row) {
        return row.text_runs
    }

    function shown_ids(row) {
        return cells(row).filter(c => c.shown && c.width > 0).map(c => c.column_id)
    }

    function button(row, name) {
        return findChild(row, name)
    }

    function cleanup() {
        Theme.interface_scale_percent = 100
        RowData.content_widths = []
        CatalogColumns.columns = CatalogColumns.compact_columns
        CatalogColumns.compact_view_columns = CatalogColumns.compact_columns
        PlaylistPickerState.picker_playlist_id = -1
    }

    // The rows' shared helpers name the column kinds by number (a
    // singleton of the module cannot name ColumnKind): each is the enum's.
    function test_helpers_kinds_are_the_column_kinds() {
        const kinds = {
            number_kind: ColumnKind.Number, cover_kind: ColumnKind.Cover, title_kind: ColumnKind.Title,
            artist_kind: ColumnKind.Artist, album_kind: ColumnKind.Album, duration_kind: ColumnKind.Duration,
            bitrate_kind: ColumnKind.Bitrate, format_kind: ColumnKind.Format, size_kind: ColumnKind.Size,
            year_kind: ColumnKind.Year, quality_kind: ColumnKind.Quality, genre_kind: ColumnKind.Genre
        }
        for (const name in kinds)
            compare(RowData[name], kinds[name], name)
    }

    // Which columns take room, by list, display and row width (row = list
    // − 28): the full set's width thresholds (in the songs view whatever
    // the display, elsewhere in the details display; outside the details
    // display the compact set's own columns show at every width), then, where the
    // columns would push the buttons out of the row, the last shown of the
    // widest threshold give way first, the duration last; the columns not shown at the window's default
    // size give way too where the title, artist and album would get less
    // than there (a 440 px row: the title 100 px and the artist 74 px in the
    // title-and-artist display; in the details display the title alone,
    // 174 px). Widths as the host's own header measures the captions and
    // the quality word.
    function test_shown_columns_data() {
        return [
            { tag: "favourites, title and artist, all on", view: ViewKey.Favorites, details: false, row_width: 900,
              ids: [0, 1, 2, 3, 5] },
            { tag: "songs, title and artist, 900, the quality gives way", details: false, row_width: 900,
              ids: [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11] },
            { tag: "songs, title and artist, 1000", details: false, row_width: 1000,
              ids: [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11] },
            { tag: "songs, title and artist, 700", details: false, row_width: 700, ids: [0, 1, 2, 3, 4, 5, 9, 11] },
            { tag: "songs, title and artist, 440 keeps its artist", details: false, row_width: 440,
              ids: [0, 1, 2, 3, 5] },
            { tag: "songs, details 440", details: true, row_width: 440, ids: [0, 1, 2, 5] },
            { tag: "favourites, details 700, the year and genre give way", view: ViewKey.Favorites, details: true,
              row_width: 700, ids: [0, 1, 2, 3, 4, 5] },
            { tag: "details 300", details: true, row_width: 300, ids: [0, 1, 2] },
            { tag: "details 310, no room for the duration", details: true, row_width: 310, ids: [0, 1, 2] },
            { tag: "details 340", details: true, row_width: 340, ids: [0, 1, 2, 5] },
            { tag: "details 600, nothing past the compact set yet", details: true, row_width: 600,
              ids: [0, 1, 2, 3, 5] },
            { tag: "details 700", details: true, row_width: 700, ids: [0, 1, 2, 3, 4, 5] },
            { tag: "details 557, the title keeps its 174 px before the artist comes", details: true,
              row_width: 557, ids: [0, 1, 2, 5] },
            { tag: "details 558", details: true, row_width: 558, ids: [0, 1, 2, 3, 5] },
            { tag: "details 740 (a 1400 px window), no bitrate at the titles' cost", details: true, row_width: 740,
              ids: [0, 1, 2, 3, 4, 5, 9] },
            { tag: "details 900, format, size and quality give way", details: true, row_width: 900,
              ids: [0, 1, 2, 3, 4, 5, 6, 9, 11] },
            { tag: "details 1100", details: true, row_width: 1100, ids: [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11] },
            { tag: "details 530 at 150%, artist, album and year wait", details: true, row_width: 530 * 1.5,
              percent: 150, ids: [0, 1, 2, 5] },
            { tag: "details 600, quality alone below its threshold", details: true, row_width: 600,
              only: [0, 1, 2, 10], ids: [0, 1, 2] }
        ]
    }

    function test_shown_columns(data) {
        Theme.interface_scale_percent = data.percent || 100
        const columns = all_columns()
        if (data.only)
            columns.forEach(c => c.visible = data.only.indexOf(c.column_id) >= 0)
        CatalogColumns.columns = columns
        CatalogColumns.compact_view_columns = columns
        const r = make_row(0, data.row_width + 28 * Theme.scale)
        r.host.details_display = data.details
        if (data.view !== undefined)
            r.host.content_view = data.view
        compare(r.row.width, data.row_width)
        compare(shown_ids(r.row), data.ids)
        // Whatever gives way, the buttons' slot ends inside the row.
        const last = r.row.layout[r.row.layout.length - 1]
        verify(last.x + last.width <= r.row.width - 6 * Theme.scale + 0.001, "slot ends at " + (last.x + last.width))
    }

    // The song table's widths, from the row's width at the window's
    // default size (440 px × s less the picker's indent) to a wide window:
    // every column of stretch 0 keeps its least width (its own, or its
    // caption's or widest value's where wider: a five-digit bitrate, a
    // 16 GB file's size), every other pixel of the row goes to the title,
    // artist and album in 5 : 3 : 3, and the three never get less than at
    // the default size (the album what the artist has there), while the
    // columns lie in order, the buttons' slot at the row's end. The old
    // layout gave Duración and Año the room the titles would have taken
    // between the columns coming in (at 1,366 px: Título 100, Duración 138).
    function test_spare_width_goes_to_the_titles_data() {
        const measured = [46, 0, 67, 56, 47, 71, 85, 67, 92, 35, 77, 52]
        return [
            { tag: "songs, title and artist", details: false },
            { tag: "songs, details", details: true },
            { tag: "songs, title and artist, measured", details: false, needs: measured },
            { tag: "songs, details, measured", details: true, needs: measured },
            { tag: "picker, details, measured", details: true, needs: measured, indent: 34 },
            { tag: "songs, details, measured, 150 %", details: true, needs: measured.map(w => w * 1.5),
              percent: 150 },
            { tag: "picker, title and artist, 150 %", details: false, indent: 34, percent: 150 }
        ]
    }

    function test_spare_width_goes_to_the_titles(data) {
        Theme.interface_scale_percent = data.percent || 100
        const s = Theme.scale
        RowData.content_widths = data.needs || []
        const columns = all_columns()
        const indent = (data.indent || 0) * s
        const base = [34, 42, 74, 58, 58, 66, 66, 66, 66, 48, 66, 66]
        const least = id => Math.max(base[id] * s, (data.needs || [])[id] || 0)
        const share = { 2: 5, 3: 3, 4: 3 }
        const widths_at = width => {
            const places = RowData.column_layout(columns, true, !data.details, width, s, indent)
            return { places: places, of: id => places[id].shown ? places[id].width : 0 }
        }
        const reference = 440 * s - indent
        compare(RowData.reference_width(s, indent), reference)
        const first = widths_at(reference)
        const floor = { 2: first.of(2), 3: first.of(3), 4: first.of(4) > 0 ? first.of(4) : first.of(3) }
        let all_seen = false
        for (let width = reference; width <= 1500 * s; width += 3 * s) {
            const now = widths_at(width)
            const where = "row " + width + ": "
            let spare = width - (RowData.trailing_slot + 12) * s
            let stretch = 0
            for (let id = 0; id < 12; ++id) {
                if (now.of(id) === 0)
                    continue
                spare -= least(id)
                stretch += share[id] || 0
                if (share[id] === undefined)
                    verify(Math.abs(now.of(id) - least(id)) < 0.01, where + id + " has " + now.of(id) + " of "
                           + least(id))
                else if (floor[id] > 0)
                    verify(now.of(id) >= floor[id] - 0.01, where + id + " has " + now.of(id) + " of " + floor[id])
            }
            for (const id of [2, 3, 4]) {
                if (now.of(id) > 0)
                    verify(Math.abs(now.of(id) - least(id) - spare * share[id] / stretch) < 0.01,
                           where + id + " has " + now.of(id) + " of its least " + least(id) + " and " + spare
                           + " over")
            }
            let x = 6 * s
            for (let i = 0; i < now.places.length; ++i) {
                verify(Math.abs(now.places[i].x - x) < 0.01, where + "column " + i + " at " + now.places[i].x)
                x += now.places[i].width
            }
            verify(Math.abs(x - (width - 6 * s)) < 0.01, where + "the slot ends at " + x)
            all_seen = all_seen || now.places.slice(0, 12).every(p => p.shown)
        }
        verify(all_seen, "every column shows in a wide enough row")
        RowData.content_widths = []
    }

    // A cell that shows its text cut gives its whole text, for the row's
    // tooltip; a whole one, a place between cells and a hidden column none.
    function test_cut_cell_gives_its_whole_text() {
        const long_title = "Una canción con un título muy largo que no cabe"
        const r = make_row(0, 700)
        r.songs.row_titles = [long_title, ""]
        const title = cells(r.row).find(c => c.column_id === 2)
        const artist = cells(r.row).find(c => c.column_id === 3)
        compare(r.row.cut_text_at(title.x + 2), long_title)
        compare(r.row.cut_text_at(artist.x + 2), "")
        compare(r.row.cut_text_at(title.x + title.width - title.padding + 1), "")
        r.songs.row_titles = ["Uno", ""]
        compare(r.row.cut_text_at(title.x + 2), "")
        r.songs.row_artists = ["Artista con un nombre larguísimo de verdad", ""]
        compare(r.row.cut_text_at(artist.x + 2), "Artista con un nombre larguísimo de verdad")
    }

    function test_switched_off_column_never_shows() {
        const columns = all_columns()
        columns[3].visible = false
        CatalogColumns.columns = columns
        const r = make_row(0, 1200)
        r.host.details_display = true
        verify(shown_ids(r.row).indexOf(3) < 0)
        verify(shown_ids(r.row).indexOf(4) >= 0)
    }

    // The rows show the set the "Columnas" dialog edits: the full set in
    // the songs view in either display, the compact set elsewhere in the
    // title-and-artist display.
    function test_column_list_follows_display_flags() {
        CatalogColumns.columns = all_columns()
        CatalogColumns.compact_view_columns = all_columns().slice(0, 3)
        const r = make_row(0)
        compare(cells(r.row).length, 12)
        r.host.content_view = ViewKey.Favorites
        compare(cells(r.row).length, 3)
        r.host.details_display = true
        compare(cells(r.row).length, 12)
    }

    function test_cell_texts_data() {
        return [
            { tag: "position 0", slot: 0, id: 0, text: "1" },
            { tag: "position 41", slot: 1, id: 0, text: "42" },
            { tag: "empty year", slot: 0, id: 9, text: "\u2014" },
            { tag: "year", slot: 1, id: 9, text: "1999" },
            { tag: "not lossless", slot: 0, id: 10, text: "\u2014" },
            { tag: "lossless", slot: 1, id: 10, text: "Sin pérdida" },
            { tag: "genre", slot: 1, id: 11, text: "Rock" },
            { tag: "out of table", slot: 1, id: 40, text: "Rock" },
            { tag: "missing entry", slot: 7, id: 0, text: "1" }
        ]
    }

    function test_cell_texts(data) {
        const r = make_row(data.slot)
        compare(r.row.cell_text(data.id), data.text)
    }

    function test_lower_case_flac_is_not_lossless() {
        const r = make_row(1)
        r.songs.row_formats = ["MP3", "flac"]
        compare(r.row.cell_text(10), "\u2014")
    }

    // Columns of the drawn row picture whose pixels differ from the empty
    // left margin, within [from, to).
    function ink_between(image, from, to) {
        const blank = String(image.pixel(1, 1))
        let ink = 0
        for (let x = Math.max(0, Math.floor(from)); x < Math.min(image.width, Math.ceil(to)); ++x)
            for (let y = 0; y < image.height; ++y)
                if (String(image.pixel(x, y)) !== blank)
                    ++ink
        return ink
    }

    // A long title is taken as plain text and cut with an ellipsis at its
    // column's end: it reaches the column's right padding but never the
    // padding or the next column; a changed title is drawn again.
    function test_texts_are_plain_and_elided() {
        const r = make_row(0, 700)
        r.songs.row_titles = ["<b>" + "muy largo ".repeat(40) + "</b>", ""]
        r.songs.row_artists = ["", ""]
        const title = cells(r.row).find(c => c.column_id === 2)
        verify(r.row.cell_text(2).startsWith("<b>"))
        const texts = findChild(r.row, "cell_texts")
        compare(texts.Accessible.name, "1, " + r.row.cell_text(2) + ", 3:05")
        waitForRendering(texts)
        let image = grabImage(texts)
        const room_end = title.x + title.width - title.padding
        verify(ink_between(image, room_end - 20, room_end) > 0, "the title runs up to its column's end")
        verify(ink_between(image, room_end + 1, title.x + title.width + 40) === 0, "nothing past the title column")

        r.songs.row_titles = ["", ""]
        waitForRendering(texts)
        image = grabImage(texts)
        compare(ink_between(image, title.x, title.x + title.width), 0)

        // A short right-to-left title sits at its column's end.
        r.songs.row_titles = ["\u05e9\u05dc\u05d5\u05dd", ""]
        waitForRendering(texts)
        image = grabImage(texts)
        verify(ink_between(image, room_end - 40, room_end) > 0)
        compare(ink_between(image, title.x, title.x + 40), 0)
    }

    function test_favourite_and_queue_raise_track_id() {
        const r = make_row(0)
        const enqueue = createTemporaryObject(spy_component, tc, { target: r.host, signalName: "enqueue_song" })
        const favourite = createTemporaryObject(spy_component, tc, { target: r.host, signalName: "toggle_favorite" })
        mouseClick(button(r.row, "queue_button"))
        mouseClick(button(r.row, "favorite_button"))
        compare(enqueue.count, 1)
        compare(enqueue.signalArguments[0][0], 5000000017)
        compare(favourite.count, 1)
        compare(favourite.signalArguments[0][0], 5000000017)
    }

    function test_unavailable_song_is_dimmed_and_cannot_be_queued() {
        const r = make_row(1)
        const enqueue = createTemporaryObject(spy_component, tc, { target: r.host, signalName: "enqueue_song" })
        const favourite = createTemporaryObject(spy_component, tc, { target: r.host, signalName: "toggle_favorite" })
        compare(r.row.opacity, 0.45)
        const queue = button(r.row, "queue_button")
        mouseClick(queue)
        queue.Accessible.pressAction()
        compare(enqueue.count, 0)
        compare(queue.color, Qt.rgba(0, 0, 0, 0))
        mouseClick(button(r.row, "favorite_button"))
        compare(favourite.count, 1)
        compare(favourite.signalArguments[0][0], 42)
    }

    function test_favourite_label_follows_the_row() {
        const r = make_row(0)
        const fav = button(r.row, "favorite_button")
        compare(fav.tooltip_text, "Añadir a favoritos")
        compare(fav.Accessible.name, "Añadir a favoritos")
        r.songs.row_favorites = [true, true]
        compare(fav.tooltip_text, "Quitar de favoritos")
        compare(fav.icon_color, "#e74655")
    }

    // The tooltip areas are made on the first hover; a disabled button
    // (an unavailable song's queue button) still explains itself.
    function test_buttons_show_their_tooltip_on_hover_data() {
        return [
            { tag: "favourite", slot: 0, button: "favorite_button", text: "Añadir a favoritos" },
            { tag: "disabled queue button", slot: 1, button: "queue_button", text: "Añadir a la cola" }
        ]
    }

    function test_buttons_show_their_tooltip_on_hover(data) {
        const r = make_row(data.slot)
        const target = button(r.row, data.button)
        verify(findChild(target, "tooltip_area") === null)
        mouseMove(target, 10, 10)
        tryVerify(() => findChild(target, "tooltip_area") !== null)
        const area = findChild(target, "tooltip_area")
        compare(area.text, data.text)
        mouseMove(target, 12, 11)
        tryVerify(() => area.shown, 3000)
        mouseMove(r.page, 1, 1)
        tryVerify(() => !area.shown)
    }

    Component {
        id: menu_component
        T.Popup {
            width: 120
            height: 80
            closePolicy: T.Popup.CloseOnPressOutside
            MouseArea { anchors.fill: parent; hoverEnabled: true }
        }
    }

    // The fill of a button: its own colour, or its face's.
    function fill(target) {
        return target.color !== undefined ? target.color : findChild(target, "face").color
    }

    function lit(target) {
        return Qt.colorEqual(fill(target), Theme.surface_1)
    }

    // A button is lit while the pointer is over it, before and after its
    // tooltip area exists and after a click, and goes dark when the pointer
    // leaves, moves into the menu the button opened, or that menu closes.
    function test_buttons_light_only_under_the_pointer() {
        const r = make_row(0)
        const more = button(r.row, "more_button")
        const menu = createTemporaryObject(menu_component, r.page, { x: 400, y: 150 })
        more.clicked.connect(() => menu.open())
        for (let pass = 0; pass < 2; ++pass) {
            mouseMove(more, 10, 10)
            tryVerify(() => lit(more), 1000, "hover " + pass)
            mouseMove(r.page, 1, 1)
            tryVerify(() => Qt.colorEqual(more.color, "transparent"), 1000, "left " + pass)
        }
        mouseMove(more, 10, 10)
        mouseClick(more, 10, 10)
        tryCompare(menu, "opened", true)
        const inside = menu.contentItem.mapToItem(r.page, 20, 20)
        mouseMove(r.page, inside.x, inside.y)
        tryVerify(() => Qt.colorEqual(more.color, "transparent"), 1000, "pointer in the menu")
        mouseClick(r.page, 1, 1)
        tryCompare(menu, "visible", false)
        wait(200)
        verify(Qt.colorEqual(more.color, "transparent"), "menu closed")
        verify(!more.hovered)
    }

    Component { id: track_pick_component; TrackSelectButton { width: 30; height: 30 } }
    Component { id: group_pick_component; GroupSelectButton { width: 30; height: 30 } }
    Component { id: playlist_button_component; ListRowPlaylistButton { width: 90; height: 30; label: "Lista" } }
    Component { id: columns_button_component; ColumnsButton { width: 112; height: 34 } }
    Component { id: pager_button_component; PagerButton { icon: "chevron-right"; label: "Página siguiente" } }
    Component { id: empty_action_component; EmptyStateActionButton { width: 160; label: "Explorar" } }
    Component { id: folder_row_component; FolderTreeRow { width: 420; folder_name: "Música"; show_expander: true; removable: true } }
    Component {
        id: more_folders_component
        FolderBrowserEntry { width: 420; entry_width: 420; tree_view: true; entry: ({ is_more: true, depth: 0 }) }
    }
    Component { id: column_move_component; ColumnMoveButton { text: "↑"; tooltip: "Subir Artista" } }
    Component { id: columns_dialog_component; ColumnsDialog {} }
    Component { id: cover_editor_component; PlaylistCoverEditor {} }
    Component { id: recent_link_component; HomeRecentLink { label: "Ver todo" } }
    Component { id: shelf_menu_component; ShelfRowActionsPopup { row_width: 300 } }
    Component { id: shortcut_card_component; ShortcutCard { width: 160; title: "Mix"; show_cover: true } }

    // Buttons under a tooltip area (row buttons, "Columnas", pager, folder,
    // column, home and playlist form buttons) light up under the pointer,
    // without a click first, and go dark when it leaves.
    function test_other_row_buttons_light_under_the_pointer_data() {
        return [ { tag: "pick toggle", component: track_pick_component },
                 { tag: "group pick", component: group_pick_component },
                 { tag: "playlist button", component: playlist_button_component },
                 { tag: "columns button", component: columns_button_component },
                 { tag: "pager button", component: pager_button_component },
                 { tag: "empty-state button", component: empty_action_component },
                 { tag: "folder expander", component: folder_row_component, part: "expander_body" },
                 { tag: "folder remove", component: folder_row_component, part: "remove_body" },
                 { tag: "more subfolders", component: more_folders_component, part: "more_body" },
                 { tag: "column move", component: column_move_component },
                 { tag: "columns reset", component: columns_dialog_component, part: "reset_button" },
                 { tag: "cover pick", component: cover_editor_component, part: "change_cover_button" },
                 { tag: "recent link", component: recent_link_component },
                 { tag: "shelf menu entry", component: shelf_menu_component, part: "play_entry" },
                 { tag: "shortcut card play", component: shortcut_card_component, part: "play_body" } ]
    }

    // A control, or the named button inside it; a popup is opened first,
    // then moved, as a menu takes its place from its row at its opening.
    function test_other_row_buttons_light_under_the_pointer(data) {
        const made = createTemporaryObject(data.component, tc)
        if (made.open !== undefined) {
            made.open()
            tryCompare(made, "opened", true)
        }
        made.x = 200
        made.y = Math.min(200, tc.height - made.height)
        const target = data.part ? findChild(made, data.part) : made
        verify(target, data.tag)
        const rest = fill(target)
        verify(!Qt.colorEqual(rest, Theme.surface_1), "lit before the pointer came")
        for (let pass = 0; pass < 2; ++pass) {
            mouseMove(target, 10, 10)
            tryVerify(() => lit(target), 1000, "hover " + pass)
            mouseMove(tc, 1, 1)
            tryVerify(() => Qt.colorEqual(fill(target), rest), 1000, "left " + pass)
        }
    }

    function test_row_without_host_does_nothing() {
        const page = createTemporaryObject(page_component, tc)
        const row = createTemporaryObject(row_component, page, { page: page.place, slot: 0 })
        compare(row.title, "")
        compare(row.cell_text(0), "1")
        compare(row.favorite, false)
        mouseClick(button(row, "favorite_button"))
        row.open_context_menu()
        compare(row.opacity, 1.0)
    }

    function test_geometry_data() {
        return [
            { tag: "80", percent: 80 },
            { tag: "100", percent: 100 },
            { tag: "150", percent: 150 },
            { tag: "200 reads as 150", percent: 200 }
        ]
    }

    function test_geometry(data) {
        Theme.interface_scale_percent = data.percent
        const s = Theme.scale
        const r = make_row(0, 1000)
        compare(r.row.width, 1000 - 28 * s)
        compare(r.row.height, 49 * s)
        const group = findChild(r.row, "buttons")
        compare(group.width, 112 * s)
        // The title stretches, so the group ends 6 px × s before the edge.
        fuzzyCompare(group.x + group.width, r.row.width - 6 * s, 0.001)
        const fav = button(r.row, "favorite_button")
        compare(fav.width, 32 * s)
        compare(fav.height, 30 * s)
        compare(fav.radius, 4 * s)
        const more = button(r.row, "more_button")
        fuzzyCompare(more.x + more.width, group.width, 0.001)
        fuzzyCompare(more.x - (fav.x + fav.width), 32 * s + 6 * s, 0.001)
        const cover = cells(r.row).find(c => c.column_id === 1)
        compare(cover.width, 42 * s)
        const tile = findChild(r.row, "cover_tile")
        compare(tile.x, cover.x)
        compare(tile.width, 33 * s)
        compare(tile.height, 33 * s)
        const divider = findChild(r.row, "divider")
        compare(divider.height, 1)
        compare(divider.y, r.row.height - 1)

        PlaylistPickerState.picker_playlist_id = 4
        compare(r.host.selection_mode, true)
        compare(r.row.x, 34 * s)
        compare(r.row.width, 1000 - 28 * s - 34 * s)
    }

    // The row clips only where its content would spill into the next line
    // or past the scroll bar's margin.
    function test_row_clips_only_when_content_spills_data() {
        return [
            { tag: "compact, wide", details: false, list_width: 1000, clip: false },
            { tag: "details, wide", details: true, list_width: 1000, clip: false },
            { tag: "compact, columns wider than the row", details: false, list_width: 300, clip: true },
            // The recent view's taller rows leave room for the day heading.
            { tag: "first song of a recent group", details: false, list_width: 1000, recent: true, clip: false }
        ]
    }

    function test_row_clips_only_when_content_spills(data) {
        const r = make_row(0, data.list_width)
        r.host.details_display = data.details
        if (data.recent)
            r.host.content_view = ViewKey.Recent
        compare(r.row.clip, data.clip)
    }

    Component {
        id: picture_component
        Rectangle { width: 40; height: 40; color: "#3060C0" }
    }

    function grab_picture() {
        const picture = createTemporaryObject(picture_component, tc)
        // The grab result lives only as long as its callback.
        let grabbed = null
        picture.grabToImage(result => { grabbed = result.image })
        tryVerify(() => grabbed !== null)
        return grabbed
    }

    function test_cover_tile_shows_thumbnail_or_note() {
        const r = make_row(0)
        const tile = findChild(r.row, "cover_tile")
        verify(tile.visible)
        compare(findChild(tile, "cover_image").has_image, false)
        verify(findChild(tile, "cover_placeholder").visible)
        r.songs.row_covers = [grab_picture(), ""]
        compare(findChild(tile, "cover_image").has_image, true)
        verify(!findChild(tile, "cover_placeholder").visible)
        r.row.slot = 1
        compare(findChild(tile, "cover_image").has_image, false)
        verify(findChild(tile, "cover_placeholder").visible)
    }

    // A cover is cut to the tile's rounded square: its corners show what
    // lies under the tile, its middle the picture.
    function test_cover_is_cut_to_the_rounded_tile_data() {
        return [ { tag: "100", percent: 100 }, { tag: "150", percent: 150 } ]
    }

    function test_cover_is_cut_to_the_rounded_tile(data) {
        Theme.interface_scale_percent = data.percent
        const r = make_row(0)
        r.songs.row_covers = [grab_picture(), ""]
        const tile = findChild(r.row, "cover_tile")
        waitForRendering(tile)
        // The whole window, read at the tile's place in it.
        const window = grabImage(tc)
        const place = tile.mapToItem(tc, 0, 0)
        const picture = Qt.color("#3060C0")
        const at = (x, y) => window.pixel(place.x + x, place.y + y)
        const size = tile.width
        verify(Qt.colorEqual(at(size / 2, size / 2), picture), "middle")
        for (const [x, y] of [[0, 0], [size - 1, 0], [0, size - 1], [size - 1, size - 1]])
            verify(!Qt.colorEqual(at(x, y), picture), "corner " + x + "," + y)
        // A straight edge away from the corners is the picture's.
        verify(Qt.colorEqual(at(size / 2, 0), picture), "top edge")
    }

    function test_switched_off_cover_column_hides_the_tile() {
        const columns = all_columns()
        columns[1].visible = false
        CatalogColumns.columns = columns
        const r = make_row(0, 1200)
        verify(!findChild(r.row, "cover_tile").visible)
        r.host.content_view = ViewKey.Favorites
        verify(findChild(r.row, "cover_tile").visible)      // compact columns keep it
        r.host.details_display = true
        verify(!findChild(r.row, "cover_tile").visible)
    }

    function test_recent_group_start_moves_down() {
        const r = make_row(0)
        compare(r.row.y, 0)
        r.host.content_view = ViewKey.Recent
        compare(r.row.y, 22)
        compare(r.row.height, r.host.list_row_height - 22)
        r.host.content_view = ViewKey.Songs
        compare(r.row.y, 0)
        const other = make_row(1)
        other.host.content_view = ViewKey.Recent
        compare(other.row.y, 0)
    }

    // The buttons sit on the line of the row's texts, centred across the
    // texts' band: in the song rows, in the taller rows of "Recientes" and in
    // the first song of a day group, below its heading.
    function test_buttons_on_the_line_of_the_texts_data() {
        return [
            { tag: "songs", view: ViewKey.Songs, slot: 0, height: 49, percent: 100 },
            { tag: "recent, first of its day", view: ViewKey.Recent, slot: 0, height: 63 - 22, percent: 100 },
            { tag: "recent, further song", view: ViewKey.Recent, slot: 1, height: 63, percent: 100 },
            { tag: "songs at 150", view: ViewKey.Songs, slot: 0, height: 49, percent: 150 },
            { tag: "recent, further song at 150", view: ViewKey.Recent, slot: 1, height: 63, percent: 150 },
        ]
    }

    function test_buttons_on_the_line_of_the_texts(data) {
        Theme.interface_scale_percent = data.percent
        const r = make_row(data.slot)
        r.host.content_view = data.view
        fuzzyCompare(r.row.height, data.height * Theme.scale, 0.001)
        const texts = findChild(r.row, "cell_texts")
        const line = texts.mapToItem(r.row, 0, texts.height / 2).y
        for (const name of ["favorite_button", "queue_button", "more_button"]) {
            const b = button(r.row, name)
            fuzzyCompare(b.mapToItem(r.row, 0, b.height / 2).y, line, 0.01, name)
            verify(b.mapToItem(r.row, 0, 0).y >= 0 && b.mapToItem(r.row, 0, b.height).y <= r.row.height, name + " inside the row")
        }
    }

    function test_narrow_list_gives_zero_width() {
        const r = make_row(0, 20)
        compare(r.row.width, 0)
    }

    function test_context_menu_placement() {
        const r = make_row(1, 1000)
        r.page.height = 400
        r.row.view_y = 380
        r.row.open_context_menu()
        compare(r.host.context_menu_key, 42)
        compare(r.host.context_menu_row, 1)
        compare(r.host.context_menu_favorite, true)
        compare(r.host.selected_position, 41)
        compare(r.host.context_menu_x, 1000 - 196 - 38)
        // Near the bottom: the menu ends 4 px above the page's bottom.
        compare(r.host.context_menu_y, 400 - r.host.context_menu_height - 4)
        r.row.view_y = 10
        r.row.open_context_menu()
        compare(r.host.context_menu_y, 10 + r.host.list_row_height)
        r.page.list_width = 100
        r.row.open_context_menu()
        compare(r.host.context_menu_x, 4)
    }
}
