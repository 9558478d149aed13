import QtQuick
import QtTest
import Melvo

TestCase {
    id: tc
    name: "SectionPages"
    width: 1000
    height: 600
    visible: true
    when: windowShown

    Component {
        id: empty_component
        LibraryEmptyState { width: 600; height: 400 }
    }

    Component {
        id: pager_component
        LibraryPagerBar { width: 700 }
    }

    Component {
        id: page_component
        LibraryListPage { width: 800; height: 500 }
    }

    Component {
        id: bar_component
        ListScrollBar { height: 400 }
    }

    Component {
        id: status_component
        ContentStatusLine { width: 600 }
    }

    // A content host listing three songs in the songs table; its derived
    // members (the picker's selection mode, the row height) follow the view
    // as they do in the window.
    Component {
        id: host_component
        MainContentHost {
            content_view: ViewKey.Songs
            song_list_view: true
            row_count: 3
            row_window_size: 3
            context_menu_x: 40
            context_menu_y: 60
            queue_shortcut: "Q"
        }
    }

    // The content host the pager bar reads: three songs, all loaded.
    Component {
        id: pager_host_component
        MainContentHost {
            content_view: ViewKey.Songs
            row_count: 3
            row_window_size: 3
        }
    }

    Component {
        id: spy_component
        SignalSpy {}
    }

    function spy(target, signal_name) {
        return createTemporaryObject(spy_component, tc, { target: target, signalName: signal_name })
    }

    Component {
        id: rows_component
        ListModel {}
    }

    // The list's row model: one row per entry of `slots`, showing that slot
    // of a page of songs "Uno", "Dos", "Tres" (ids 1–3) under the catalog's
    // role names; slot -1 is a row whose page is not loaded.
    function rows_of(slots) {
        const rows = createTemporaryObject(rows_component, tc)
        const titles = ["Uno", "Dos", "Tres"]
        for (const slot of slots) {
            const song = slot >= 0
            rows.append({
                slot: slot, kind: song ? RowKind.Track : RowKind.Empty, title: song ? titles[slot % 3] : "", artist: "", album: "",
                duration: "", bitrate: "", format: "", size: "", year: "", genre: "", position: song ? slot : -1,
                favorite: false, unavailable: false, cover: "", song_key: song ? slot % 3 + 1 : 0,
                section_label: "", value: "", subtitle: "", label: "", open_key: "", group_end: -1, hidden: false,
                folded: false
            })
        }
        return rows
    }

    function make_page(host_values, page_values) {
        const host = createTemporaryObject(host_component, tc, host_values || {})
        const values = page_values || {}
        values.host = host
        if (Array.isArray(values.model))
            values.model = rows_of(values.model)
        const page = createTemporaryObject(page_component, tc, values)
        return { host: host, page: page }
    }

    function cleanup() {
        Theme.interface_scale_percent = 100
        Theme.custom_palette = false
        Theme.dark_mode = false
        Theme.classic_look = false
        Theme.controls_color = "transparent"
        PlaylistPickerState.picker_playlist_id = -1
        test_language.set_english(false)
    }

    function test_empty_state_texts_data() {
        return [
            { tag: "loading", view: ViewKey.Favorites, loading: true, title: "Buscando en tu biblioteca…", hint: "",
              button: "" },
            { tag: "open playlist", view: ViewKey.Playlists, scope: FilterKind.Playlist, title: "Esta PlayList aún no tiene canciones",
              hint: "No hay resultados con los filtros actuales.", button: "" },
            { tag: "folder scope", view: ViewKey.Folders, scope: FilterKind.Directory, title: "No hay canciones en esta selección",
              hint: "No hay resultados con los filtros actuales.", button: "" },
            { tag: "favourites in a scope", view: ViewKey.Favorites, scope: FilterKind.Directory,
              title: "No hay canciones en esta selección", hint: "No hay resultados con los filtros actuales.",
              button: "explore_button" },
            { tag: "search", search: "xyz", view: ViewKey.Favorites, title: "No hay coincidencias",
              hint: "Prueba con otro título, artista, álbum o nombre de archivo.", button: "" },
            { tag: "favourites", view: ViewKey.Favorites, title: "Aún no tienes canciones favoritas",
              hint: "Marca una canción con el corazón para encontrarla aquí.", button: "explore_button" },
            { tag: "recents", view: ViewKey.Recent, title: "Aún no hay músicas recientes",
              hint: "Aquí aparecerán las canciones que reproduzcas desde ahora.", button: "" },
            { tag: "individual files", view: ViewKey.Files, title: "No hay archivos individuales",
              hint: "Agrega música o una carpeta local para ver tu biblioteca aquí.", button: "add_button" },
            { tag: "songs", view: ViewKey.Songs, title: "Aún no hay canciones indexadas",
              hint: "Agrega música o una carpeta local para ver tu biblioteca aquí.", button: "" },
            { tag: "playlists", view: ViewKey.Playlists, title: "No hay PlayList locales",
              hint: "Agrega música o una carpeta local para ver tu biblioteca aquí.", button: "" },
            { tag: "genres", view: ViewKey.Genres, title: "Aún no hay géneros en tu biblioteca",
              hint: "Agrega música o una carpeta local para ver tu biblioteca aquí.", button: "" }
        ]
    }

    function test_empty_state_texts(data) {
        const empty = createTemporaryObject(empty_component, tc, {
            view_name: data.view || "", library_scope: data.scope || "",
            search_text: data.search || "", list_loading: data.loading === true })
        compare(findChild(empty, "title").text, data.title)
        compare(findChild(empty, "hint").text, data.hint)
        compare(findChild(empty, "explore_button").visible, data.button === "explore_button")
        compare(findChild(empty, "add_button").visible, data.button === "add_button")
    }

    function test_empty_state_actions() {
        const empty = createTemporaryObject(empty_component, tc, { view_name: ViewKey.Favorites })
        const open = spy(empty, "view_open_requested")
        mouseClick(findChild(empty, "explore_button"))
        compare(open.count, 1)
        compare(open.signalArguments[0][0], ViewKey.Songs)
        empty.view_name = ViewKey.Files
        const add = spy(empty, "add_music_requested")
        const button = findChild(empty, "add_button")
        compare(button.label, "Agregar música")
        compare(button.icon_name, "music-plus")
        mouseClick(button)
        compare(add.count, 1)
    }

    function test_empty_state_texts_in_english() {
        const empty = createTemporaryObject(empty_component, tc, { view_name: ViewKey.Favorites })
        test_language.set_english(true)
        try {
            compare(findChild(empty, "title").text, "You have no favorite songs yet")
            compare(findChild(empty, "explore_button").label, "Browse songs")
        } finally {
            test_language.set_english(false)
        }
    }

    function test_pager_status_text_data() {
        return [
            { tag: "songs", view: ViewKey.Songs, rows: 0, text: "Biblioteca personal · 0 canciones" },
            { tag: "songs in a scope", view: ViewKey.Songs, scope: FilterKind.Source, rows: 120, text: "120 canciones" },
            { tag: "playlists", view: ViewKey.Playlists, rows: 4, text: "4 PlayList" },
            { tag: "open playlist", view: ViewKey.Playlists, scope: FilterKind.Playlist, rows: 17, text: "17 canciones" },
            { tag: "albums", view: ViewKey.Albums, rows: 52, text: "52 álbumes" },
            { tag: "artists", view: ViewKey.Artists, rows: 3, text: "3 artistas" },
            { tag: "genres", view: ViewKey.Genres, rows: 12345, text: "12345 géneros" },
            { tag: "favourites", view: ViewKey.Favorites, rows: 2, text: "2 canciones" },
            { tag: "folders selected", view: ViewKey.Folders, folders: 2, songs: 35, rows: 9,
              text: "2 carpetas seleccionadas · 35 canciones" },
            { tag: "folders", view: ViewKey.Folders, folder_rows: 7, rows: 0, text: "7 carpetas" },
            { tag: "inside a folder", view: ViewKey.Folders, scope: FilterKind.Directory, rows: 9, text: "9 canciones" },
            // One of anything takes the singular, each count on its own.
            { tag: "one song", view: ViewKey.Songs, rows: 1, text: "Biblioteca personal · 1 canción" },
            { tag: "one playlist", view: ViewKey.Playlists, rows: 1, text: "1 PlayList" },
            { tag: "one album", view: ViewKey.Albums, rows: 1, text: "1 álbum" },
            { tag: "one artist", view: ViewKey.Artists, rows: 1, text: "1 artista" },
            { tag: "one genre", view: ViewKey.Genres, rows: 1, text: "1 género" },
            { tag: "one folder selected", view: ViewKey.Folders, folders: 1, songs: 35, rows: 9,
              text: "1 carpeta seleccionada · 35 canciones" },
            { tag: "one selected song", view: ViewKey.Folders, folders: 2, songs: 1, rows: 9,
              text: "2 carpetas seleccionadas · 1 canción" },
            { tag: "one folder", view: ViewKey.Folders, folder_rows: 1, rows: 0, text: "1 carpeta" }
        ]
    }

    function test_pager_status_text(data) {
        const host = createTemporaryObject(pager_host_component, tc, {
            content_view: data.view, filter_category: data.scope || "", row_count: data.rows,
            row_window_size: data.rows, folder_selection_count: data.folders || 0,
            folder_selection_song_count: data.songs || 0, folder_list: new Array(data.folder_rows || 0).fill("") })
        const pager = createTemporaryObject(pager_component, tc, { host: host })
        compare(findChild(pager, "status").text, data.text)
    }

    function test_pager_texts_in_english() {
        const host = createTemporaryObject(pager_host_component, tc, { content_view: ViewKey.Playlists, row_count: 4 })
        const pager = createTemporaryObject(pager_component, tc, { host: host })
        test_language.set_english(true)
        try {
            compare(findChild(pager, "status").text, "4 playlists")
            host.row_count = 1
            compare(findChild(pager, "status").text, "1 playlist")
            host.content_view = ViewKey.Songs
            compare(findChild(pager, "status").text, "Personal library · 1 song")
            host.row_count = 4
            compare(findChild(pager, "status").text, "Personal library · 4 songs")
            compare(findChild(pager, "drop_hint_text").text, "You can also drag music here")
        } finally {
            test_language.set_english(false)
        }
    }

    function test_pager_navigation_data() {
        return [
            { tag: "whole list", offset: 0, count: 150, rows: 150, shown: false },
            { tag: "first page", offset: 0, count: 100, rows: 150, shown: true, previous: false, next: true,
              raised: [1] },
            { tag: "middle", offset: 50, count: 50, rows: 150, shown: true, previous: true, next: true,
              raised: [-1, 1] },
            { tag: "last page", offset: 100, count: 50, rows: 150, shown: true, previous: true, next: false,
              raised: [-1] },
            { tag: "card grid, which pages itself", view: ViewKey.Albums, grid: true, offset: 0, count: 120, rows: 500,
              shown: false },
            { tag: "rows on demand", offset: 0, count: 120, rows: 300, on_demand: true, shown: false }
        ]
    }

    function test_pager_navigation(data) {
        const host = createTemporaryObject(pager_host_component, tc, {
            row_window_start: data.offset, row_window_size: data.count, row_count: data.rows,
            content_view: data.view ?? ViewKey.Songs, category_overview_active: data.grid === true,
            rows_on_demand: data.on_demand === true })
        const pager = createTemporaryObject(pager_component, tc, { host: host })
        const navigation = findChild(pager, "navigation")
        compare(navigation.visible, data.shown)
        if (!data.shown)
            return
        const previous = findChild(navigation, "previous_page")
        const next = findChild(navigation, "next_page")
        compare(previous.enabled_value, data.previous)
        compare(next.enabled_value, data.next)
        compare(previous.Accessible.name, "Página anterior")
        const steps = spy(host, "load_catalog_page")
        // Pointer and assistive press alike; a disabled button raises nothing.
        waitForItemPolished(navigation)
        mouseClick(previous)
        mouseClick(next)
        previous.Accessible.pressAction()
        next.Accessible.pressAction()
        compare(steps.count, data.raised.length * 2)
        for (let i = 0; i < data.raised.length; ++i) {
            compare(steps.signalArguments[i][0], data.raised[i])
            compare(steps.signalArguments[data.raised.length + i][0], data.raised[i])
        }
    }

    function test_pager_drop_hint_data() {
        return [
            { tag: "songs", view: ViewKey.Songs, picker: -1, shown: true },
            { tag: "individual files", view: ViewKey.Files, picker: -1, shown: false },
            { tag: "playlists", view: ViewKey.Playlists, picker: -1, shown: false },
            { tag: "adding songs", view: ViewKey.Songs, picker: 4, shown: false }
        ]
    }

    function test_pager_drop_hint(data) {
        PlaylistPickerState.picker_playlist_id = data.picker
        const host = createTemporaryObject(pager_host_component, tc, { content_view: data.view })
        const pager = createTemporaryObject(pager_component, tc, { host: host })
        const hint = findChild(pager, "drop_hint")
        compare(hint.visible, data.shown)
        if (data.shown) {
            compare(hint.width, 295)
            compare(findChild(hint, "drop_hint_text").width, 274)
            compare(findChild(hint, "drop_hint_text").text, "También puedes arrastrar música aquí")
        }
    }

    // Beside a short and the longest usual counts, at the default window (a 468 px
    // list at 100 %, grown with the interface size), the count and the drop
    // hint are both shown whole in both languages, with or without the page
    // buttons.
    function test_pager_texts_whole_data() {
        let rows = []
        for (const english of [false, true])
            for (const percent of [100, 150])
                for (const paged of [false, true])
                    for (const count of [10, 12345])
                        rows.push({ tag: (english ? "en " : "es ") + percent + (paged ? " paged" : "") + " " + count,
                                    english: english, percent: percent, paged: paged, count: count })
        return rows
    }

    function test_pager_texts_whole(data) {
        Theme.interface_scale_percent = data.percent
        test_language.set_english(data.english)
        const host = createTemporaryObject(pager_host_component, tc, { content_view: ViewKey.Songs, row_count: data.count,
                                                                 row_window_size: data.paged ? data.count - 1 : data.count })
        const pager = createTemporaryObject(pager_component, tc, { host: host, width: 468 * Theme.scale })
        compare(findChild(pager, "navigation").visible, data.paged)
        const status = findChild(pager, "status")
        compare(status.truncated, false)
        verify(status.implicitWidth <= status.width + 0.01, status.text + " whole")
        // The hint is whole, or, where its lines cannot fit beside the page
        // buttons, not shown at all; without page buttons it always shows.
        const hint_box = findChild(pager, "drop_hint")
        if (!data.paged)
            verify(hint_box.visible)
        if (hint_box.visible) {
            const hint = findChild(pager, "drop_hint_text")
            compare(hint.truncated, false)
            verify(hint.contentWidth <= hint.width + 0.01, "hint within its width")
            verify(hint.contentHeight <= hint.height + 0.01, "hint within its height")
            // Two lines of even length, never a last word left alone on
            // the second.
            verify(hint.lineCount <= 2, hint.lineCount + " lines")
            if (hint.lineCount === 2)
                verify(hint.contentWidth < 0.7 * hint.implicitWidth,
                       "uneven lines: " + hint.contentWidth + " of " + hint.implicitWidth)
            verify(status.x + status.width <= hint_box.x + 0.01, "the count ends before the hint")
            verify(hint_box.x + hint_box.width <= pager.width + 0.01)
        }
        test_language.set_english(false)
    }

    function test_pager_geometry_data() {
        return [ { tag: "80", percent: 80 }, { tag: "100", percent: 100 }, { tag: "150", percent: 150 },
                 { tag: "200 as 150", percent: 200 } ]
    }

    function test_pager_geometry(data) {
        Theme.interface_scale_percent = data.percent
        const s = Theme.scale
        const host = createTemporaryObject(pager_host_component, tc, { row_window_size: 1, row_count: 9 })
        const pager = createTemporaryObject(pager_component, tc, { host: host })
        compare(pager.height, 38 * s)
        const navigation = findChild(pager, "navigation")
        waitForItemPolished(navigation)
        const next = findChild(navigation, "next_page")
        compare(next.width, 39 * s)
        compare(next.height, 32 * s)
        compare(next.x, 39 * s + 8)
    }

    function test_status_line() {
        const line = createTemporaryObject(status_component, tc, { status_message: "Tema guardado" })
        compare(line.text, "Tema guardado")
        compare(line.height, 24)
        compare(line.font.pixelSize, 15)
        compare(line.Accessible.name, "Tema guardado")
    }

    // Page layout by view: side panel, header band, list visibility and the
    // conditional children.
    function test_page_layout_data() {
        return [
            { tag: "songs", view: ViewKey.Songs, table: true, rows: 3, width: 800, side: 0, header: 44, list: true,
              on: ["column_header"] },
            { tag: "open playlist", view: ViewKey.Playlists, scope: FilterKind.Playlist, rows: 3, width: 800, side: 248, header: 169,
              list: true, on: ["open_playlist_card"] },
            { tag: "empty open playlist", view: ViewKey.Playlists, scope: FilterKind.Playlist, rows: 0, width: 800, side: 248,
              header: 169, list: false, on: ["open_playlist_card", "empty_playlist_state"] },
            { tag: "browsing playlists", view: ViewKey.Playlists, rows: 3, width: 800, side: 248, header: 0, list: false,
              on: ["playlist_prompt"] },
            { tag: "narrow playlists", view: ViewKey.Playlists, rows: 3, width: 600, side: 0, header: 0, list: true,
              on: [] },
            { tag: "adding songs", view: ViewKey.Songs, table: true, rows: 3, width: 800, picker: 4, side: 0,
              header: 44, list: true, on: ["column_header"] },
            { tag: "song table", view: ViewKey.Songs, table: true, rows: 3, width: 800, plain: true, side: 0,
              header: 44, list: true, on: ["column_header", "columns_button"] },
            { tag: "favourites", view: ViewKey.Favorites, table: true, rows: 3, width: 800, plain: true, side: 0,
              header: 44, list: true, on: ["column_header", "columns_button"] },
            { tag: "artist browser", view: ViewKey.Artists, rows: 3, width: 800, browser: true, side: 0, header: 0,
              list: false, on: [] },
            { tag: "artist overview without a browser", view: ViewKey.Artists, rows: 3, width: 800, browser: true,
              unbuilt: true, side: 0, header: 0, list: true, on: [] }
        ]
    }

    function test_page_layout(data) {
        if (data.picker !== undefined)
            PlaylistPickerState.picker_playlist_id = data.picker
        const r = make_page({ content_view: data.view, filter_category: data.scope || "", row_count: data.rows,
                              song_list_view: data.table === true, plain_song_list_shown: data.plain === true,
                              category_overview_active: data.browser === true },
                            { width: data.width, model: data.rows > 0 ? [0, 1, 2] : [],
                              artist_browser_component: data.unbuilt === true ? null : browser_component })
        compare(r.page.side_panel_width, data.side)
        compare(r.page.main_width, data.width - data.side)
        compare(r.page.header_height, data.header)
        compare(r.page.list_visible, data.list)
        compare(findChild(r.page, "list").visible, data.list)
        compare(findChild(r.page, "list").y, data.header)
        for (const name of ["playlist_prompt", "open_playlist_card", "empty_playlist_state", "column_header",
                            "columns_button"])
            compare(findChild(r.page, name).visible, data.on.indexOf(name) >= 0, name)
    }

    function rect_in(item, target) {
        const p = item.mapToItem(target, 0, 0)
        return { x: p.x, y: p.y, width: item.width, height: item.height }
    }

    function overlaps(a, b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height
    }

    // The "Columnas" button and the captions sit in the band above the
    // rows: the first row's buttons are neither covered nor unclickable,
    // at every size and with the picker's indent.
    function test_columns_button_leaves_the_first_row_free_data() {
        return [ { tag: "100", percent: 100 }, { tag: "150", percent: 150 },
                 { tag: "favourites", percent: 100, view: ViewKey.Favorites },
                 { tag: "picker", percent: 100, picker: 4 } ]
    }

    function test_columns_button_leaves_the_first_row_free(data) {
        Theme.interface_scale_percent = data.percent
        if (data.picker !== undefined)
            PlaylistPickerState.picker_playlist_id = data.picker
        const r = make_page({ content_view: data.view ?? ViewKey.Songs, plain_song_list_shown: true },
                            { width: 900, height: 500 })
        compare(r.host.selection_mode, data.picker !== undefined)
        r.page.model = rows_of([0, 1, 2])
        const list = findChild(r.page, "list")
        tryCompare(list, "count", 3)
        const first = list.itemAtIndex(0)
        const button = findChild(r.page, "columns_button")
        verify(button.visible)
        const button_rect = rect_in(button, r.page)
        verify(!overlaps(button_rect, rect_in(first, r.page)), "the button lies over row 1")
        verify(!overlaps(rect_in(findChild(r.page, "column_header"), r.page), rect_in(first, r.page)))
        // A click on row 1's "more" button reaches it.
        const more = findChild(first, "more_button")
        const menus = spy(r.page, "song_menu_requested")
        const centre = more.mapToItem(r.page, more.width / 2, more.height / 2)
        mouseClick(r.page, centre.x, centre.y)
        compare(menus.count, 1)
        if (r.page.song_menu)
            r.page.song_menu.close()
    }

    // A page that goes while its song menu is open (the view changed under
    // it) takes the menu with it, and nothing of the menu's closing runs
    // against what is already gone.
    function test_page_torn_down_with_its_song_menu_open() {
        failOnWarning(/TypeError|ReferenceError|Cannot/)
        const host = createTemporaryObject(host_component, tc, { plain_song_list_shown: true })
        const page = page_component.createObject(tc, { host: host, width: 900, height: 500, model: rows_of([0, 1]) })
        const list = findChild(page, "list")
        tryCompare(list, "count", 2)
        const more = findChild(list.itemAtIndex(0), "more_button")
        const centre = more.mapToItem(page, more.width / 2, more.height / 2)
        mouseClick(page, centre.x, centre.y)
        verify(page.song_menu !== null)
        tryCompare(page.song_menu, "opened", true)
        // An object property reads null once its object is gone.
        const watch = createTemporaryObject(watch_component, tc, { held: page.song_menu })
        page.destroy()
        tryVerify(() => watch.held === null)
    }

    Component {
        id: watch_component
        QtObject {
            property QtObject held: null
        }
    }

    // Each caption stands over its column's cells, whatever the display and
    // width: "#" over the numbers, nothing over the covers, the headings in
    // the interface language.
    function test_column_captions_stand_over_their_cells_data() {
        return [
            { tag: "favourites, title and artist", view: ViewKey.Favorites, details: false, width: 900,
              captions: { 0: "#", 2: "Título", 3: "Artista", 5: "Duración" }, hidden: [1, 4, 9] },
            { tag: "songs, title and artist", details: false, width: 900,
              captions: { 0: "#", 2: "Título", 3: "Artista", 4: "Álbum", 5: "Duración", 6: "Bitrate", 7: "Formato",
                          8: "Tamaño", 9: "Año" }, hidden: [1, 10, 11] },
            { tag: "details wide", details: true, width: 900,
              captions: { 0: "#", 2: "Título", 3: "Artista", 4: "Álbum", 5: "Duración", 6: "Bitrate", 7: "Formato",
                          9: "Año" }, hidden: [1, 8] },
            { tag: "details narrow", details: true, width: 400, captions: { 0: "#", 2: "Título", 5: "Duración" },
              hidden: [1, 3, 4, 9] },
            { tag: "picker", details: false, width: 900, picker: true,
              captions: { 0: "#", 2: "Título", 3: "Artista", 5: "Duración" }, hidden: [1] },
            { tag: "english", details: true, width: 900, english: true,
              captions: { 0: "#", 2: "Title", 3: "Artist", 4: "Album", 9: "Year" }, hidden: [1] }
        ]
    }

    function test_column_captions_stand_over_their_cells(data) {
        if (data.english)
            test_language.set_english(true)
        CatalogColumns.columns = CatalogColumns.all_columns
        if (data.picker)
            PlaylistPickerState.picker_playlist_id = 4
        const r = make_page({ details_display: data.details, content_view: data.view ?? ViewKey.Songs },
                            { width: data.width, height: 400 })
        compare(r.host.selection_mode, data.picker === true)
        r.page.model = rows_of([0, 1, 2])
        const list = findChild(r.page, "list")
        tryCompare(list, "count", 3)
        const track = findChild(list.itemAtIndex(0), "track_row")
        const header = findChild(r.page, "column_header")
        compare(rect_in(header, r.page).x, rect_in(track, r.page).x)
        compare(header.width, track.width)
        for (const id in data.captions) {
            const caption = findChild(header, "caption_" + id)
            verify(caption.visible, "caption " + id)
            compare(caption.text, data.captions[id])
            const column = track.text_runs.find(run => run.column_id === Number(id))
            verify(column.shown, "cells of " + id)
            compare(caption.mapToItem(r.page, 0, 0).x, track.mapToItem(r.page, column.x, 0).x, "column " + id)
        }
        for (const id of data.hidden) {
            const caption = findChild(header, "caption_" + id)
            if (caption)
                verify(!caption.visible, "caption " + id)
        }
        if (data.english)
            test_language.set_english(false)
    }

    // The band is 44 px × scale high with its captions 8 px (unscaled) from
    // its top and bottom, and a list too narrow for the band leaves it 0
    // wide, never negative.
    function test_column_header_geometry_data() {
        return [
            { tag: "80", percent: 80, width: 700 },
            { tag: "150", percent: 150, width: 900 },
            { tag: "too narrow", percent: 100, width: 20 },
        ]
    }

    function test_column_header_geometry(data) {
        Theme.interface_scale_percent = data.percent
        const s = Theme.scale
        const r = make_page({}, { width: data.width, height: 400, model: [0, 1] })
        const header = findChild(r.page, "column_header")
        verify(header.visible)
        fuzzyCompare(header.height, 44 * s, 0.01)
        compare(header.x, 0)
        fuzzyCompare(header.width, Math.max(0, data.width - 28 * s), 0.01)
        const title = findChild(header, "caption_2")
        compare(title.y, 8)
        fuzzyCompare(title.height, 44 * s - 16, 0.01)
        fuzzyCompare(title.font.pixelSize, 13 * s, 0.5)
    }

    // The captions take the header ink of each look.
    function test_column_captions_colour_in_every_look_data() {
        return [
            { tag: "classic dark", classic: true, dark: true, colour: "#dacdeb" },
            { tag: "classic light", classic: true, dark: false, colour: "#49415c" },
            { tag: "default dark", classic: false, dark: true, colour: "#d3e0f1" },
            { tag: "default light", classic: false, dark: false, colour: "#425a78" }
        ]
    }

    function test_column_captions_colour_in_every_look(data) {
        Theme.classic_look = data.classic
        Theme.dark_mode = data.dark
        const r = make_page({}, { width: 700, height: 400, model: [0, 1] })
        const header = findChild(r.page, "column_header")
        for (const id of [0, 2, 5])
            compare(String(findChild(header, "caption_" + id).color), data.colour, "caption " + id)
    }

    function test_page_geometry_scales_data() {
        return [ { tag: "80", percent: 80 }, { tag: "150", percent: 150 } ]
    }

    function test_page_geometry_scales(data) {
        Theme.interface_scale_percent = data.percent
        const s = Theme.scale
        const r = make_page({ content_view: ViewKey.Playlists, filter_category: FilterKind.Playlist, plain_song_list_shown: true },
                            { width: 1100, model: [0, 1, 2] })
        compare(r.page.side_panel_width, 248 * s)
        compare(r.page.header_height, 169 * s)
        const button = findChild(r.page, "columns_button")
        compare(button.x, 1100 - 248 * s - 140 * s)
        compare(button.height, 34 * s)
    }

    // The prompt's message takes the window's text size at the interface
    // size and stays centred in the main area.
    function test_playlist_prompt_follows_interface_size() {
        for (const percent of [80, 100, 150]) {
            Theme.interface_scale_percent = percent
            const s = Theme.scale
            const r = make_page({ content_view: ViewKey.Playlists, filter_category: FilterKind.Unfiltered },
                                { width: 1100, height: 500, model: [0, 1] })
            const prompt = findChild(r.page, "playlist_prompt")
            verify(prompt.visible)
            const message = findChild(prompt, "message")
            fuzzyCompare(message.font.pixelSize, 13 * s, 0.5, "at " + percent)
            fuzzyCompare(message.x, (prompt.width - message.width) / 2, 0.01)
            fuzzyCompare(message.y, (prompt.height - message.height) / 2, 0.01)
        }
    }

    function test_page_lists_rows_by_slot() {
        const r = make_page({}, { model: [0, -1, 2] })
        const list = findChild(r.page, "list")
        tryCompare(list, "count", 3)
        compare(r.page.list_width, 800)
        // Under the 44 px band of the column captions.
        compare(list.height, 500 - 44)
        compare(list.itemAtIndex(0).slot, 0)
        compare(list.itemAtIndex(1).slot, -1)
        compare(list.itemAtIndex(0).width, 800 - 28)
        // The song of a list position is the one its row shows.
        compare(r.page.song_key_at_row(2), 3)
        compare(r.page.song_key_at_row(1), 0, "a row whose page is not loaded")
        compare(r.page.song_key_at_row(3), 0, "past the end")
        // Too short to scroll: no scroll bar.
        compare(findChild(r.page, "scroll_bar").visible, false)
    }

    // The titles of the rows the list shows, top to bottom.
    function shown_titles(list) {
        const rows = []
        const children = list.contentItem.children
        for (let i = 0; i < children.length; ++i) {
            if (children[i].visible && children[i].slot !== undefined)
                rows.push(children[i])
        }
        return rows.sort((a, b) => a.y - b.y).map(row => row.title)
    }

    // A shorter page removes the rows past it, as the next page of a
    // playlist with fewer songs does: the rows that went show nowhere, and
    // a row that comes back shows its own song.
    function test_removed_rows_show_nowhere() {
        const r = make_page({}, { model: [0, 1, 2] })
        const list = findChild(r.page, "list")
        tryCompare(list, "count", 3)
        compare(shown_titles(list), ["Uno", "Dos", "Tres"])
        list.model.set(0, { slot: 1, title: "Dos", position: 1, song_key: 2 })
        list.model.remove(1, 2)
        // The list lets go of the removed rows as it lays out again.
        tryVerify(() => list.count === 1 && !isPolishScheduled(list))
        compare(shown_titles(list), ["Dos"])
        list.model.append(Object.assign({}, list.model.get(0), { slot: 2, title: "Tres", position: 2, song_key: 3 }))
        tryVerify(() => list.count === 2 && !isPolishScheduled(list))
        compare(shown_titles(list), ["Dos", "Tres"])
    }

    function long_model(n) {
        const m = []
        for (let i = 0; i < n; ++i)
            m.push(i % 3)
        return m
    }

    // Scrolling near the end of the loaded window asks for the next page,
    // near its start for the previous one, nothing in between or while
    // loading.
    function test_page_paging_requests_data() {
        return [
            { tag: "end with more rows", offset: 0, count: 100, rows: 300, to: "end", raised: [1] },
            { tag: "end of the whole list", offset: 200, count: 100, rows: 300, to: "end", raised: [] },
            { tag: "top with rows before", offset: 100, count: 100, rows: 300, to: "top", raised: [-1] },
            { tag: "top of the whole list", offset: 0, count: 100, rows: 300, to: "top", raised: [] },
            { tag: "middle", offset: 100, count: 100, rows: 300, to: "middle", raised: [] },
            { tag: "loading", offset: 0, count: 100, rows: 300, to: "end", loading: true, raised: [] },
            { tag: "rows on demand", offset: 0, count: 100, rows: 300, to: "end", on_demand: true, raised: [] }
        ]
    }

    function test_page_paging_requests(data) {
        const r = make_page({ row_window_start: data.offset, row_window_size: data.count, row_count: data.rows,
                              list_loading: data.loading === true, rows_on_demand: data.on_demand === true },
                            { model: long_model(100) })
        const list = findChild(r.page, "list")
        tryCompare(list, "count", 100)
        const steps = spy(r.host, "load_catalog_page")
        const range = list.contentHeight - list.height
        const target = data.to === "end" ? range : data.to === "top" ? 20 : range / 2
        if (data.to === "top")
            r.page.scroll_list_to(-range / 2)
        r.page.scroll_list_to(-target)
        r.page.list_scrolled()
        compare(steps.count, data.raised.length)
        for (let i = 0; i < data.raised.length; ++i)
            compare(steps.signalArguments[i][0], data.raised[i])
    }

    function test_page_wheel_near_the_end_asks_for_the_next_page() {
        const r = make_page({ row_window_start: 0, row_window_size: 100, row_count: 300 }, { model: long_model(100) })
        const list = findChild(r.page, "list")
        tryCompare(list, "count", 100)
        r.page.scroll_list_to(-(list.contentHeight - list.height - 600))
        const steps = spy(r.host, "load_catalog_page")
        mouseWheel(list, 400, 250, 0, -1200)
        tryVerify(() => steps.count > 0)
        compare(steps.signalArguments[0][0], 1)
    }

    function test_page_scroll_is_shared_with_host_and_bar() {
        const r = make_page({ row_count: 100, row_window_size: 100 }, { model: long_model(100) })
        const list = findChild(r.page, "list")
        tryCompare(list, "count", 100)
        const bar = findChild(r.page, "scroll_bar")
        const content = 100 * r.host.list_row_height
        compare(bar.visible, true)
        compare(bar.x, 800 - 23)
        compare(bar.content_height, content)
        compare(bar.viewport_height, 500 - 44)
        bar.set_value(-1000)
        compare(list.contentY, 1000)
        compare(r.host.list_scroll, -1000)
        r.host.list_scroll = -250
        compare(list.contentY, 250)
        compare(bar.value, -250)
        compare(bar.thumb_y, 250 / (content - 456) * bar.thumb_travel)
    }

    function test_page_mirrors_artist_browser_window() {
        const r = make_page({ content_view: ViewKey.Artists, category_overview_active: true },
                            { model: [], artist_browser_component: browser_component })
        const slot = findChild(r.page, "artist_browser")
        compare(slot.active, true)
        compare(r.host.artist_card_width, 217)
        compare(r.host.artist_window_count, 4)
        slot.item.window_first = 8
        compare(r.host.artist_window_first, 8)
        r.host.category_overview_active = false
        compare(slot.active, false)
        compare(r.host.artist_window_first, 8)
    }

    Component {
        id: browser_component
        Item {
            property real card_width: 217
            property int window_first: 0
            property int window_count: 4
        }
    }

    function test_empty_playlist_state() {
        const r = make_page({ content_view: ViewKey.Playlists, filter_category: FilterKind.Playlist, row_count: 0,
                              list_loading: true, shown_playlist_id: 7 }, { model: [] })
        const state = findChild(r.page, "empty_playlist_state")
        compare(state.visible, true)
        compare(findChild(state, "heading").text, "Cargando PlayList…")
        compare(findChild(state, "add_songs_button").visible, false)
        r.host.list_loading = false
        compare(findChild(state, "heading").text, "Tu PlayList está lista para empezar")
        const button = findChild(state, "add_songs_button")
        compare(button.visible, true)
        const open = spy(PlaylistPickerState, "open_picker")
        mouseClick(button)
        compare(open.count, 1)
        compare(open.signalArguments[0][0], "7")
        open.target = null
        r.host.row_count = 1
        compare(state.visible, false)
    }

    function test_columns_button_opens_dialog_once_per_press() {
        const r = make_page({ plain_song_list_shown: true }, { model: [0] })
        const button = findChild(r.page, "columns_button")
        const open = spy(button, "activated")
        mouseClick(button)
        compare(open.count, 1)
        const first = button.open_dialog
        verify(first !== null)
        verify(!button.activeFocus, "a click leaves the keyboard where it was")
        keyClick(Qt.Key_Space)
        compare(open.count, 1)
        keyClick(Qt.Key_Escape)
        tryVerify(() => button.open_dialog === null, 5000, "Escape closes the dialog")
        // Reached by Tab, the button opens it on Space, once per press.
        button.forceActiveFocus(Qt.TabFocusReason)
        keyPress(Qt.Key_Space)
        keyRelease(Qt.Key_Space)
        compare(open.count, 2)
        const second = button.open_dialog
        verify(second !== null)
        keyClick(Qt.Key_Escape)
        tryVerify(() => button.open_dialog === null, 5000)
        keyPress(Qt.Key_Space)
        keyRelease(Qt.Key_Space)
        compare(open.count, 3)
        verify(button.open_dialog !== null && button.open_dialog !== first)
        compare(button.Accessible.name, "Columnas")
    }

    // Scroll bar geometry and input.
    function test_scroll_bar_thumb_data() {
        return [
            { tag: "proportional", content: 1000, visible: 400, value: -300, thumb: 158.4, thumb_y: 118.8 },
            { tag: "long list", content: 100000, visible: 400, value: 0, thumb: 26, thumb_y: 0 },
            { tag: "fits", content: 300, visible: 400, value: 0, thumb: 394, thumb_y: 0 }
        ]
    }

    function test_scroll_bar_thumb(data) {
        const bar = createTemporaryObject(bar_component, tc, {
            content_height: data.content, viewport_height: data.visible, value: data.value })
        bar.height = data.visible
        compare(bar.track_length, data.visible - 4)
        fuzzyCompare(bar.thumb_length, data.thumb, 1e-6)
        fuzzyCompare(bar.thumb_y, data.thumb_y, 1e-6)
        compare(findChild(bar, "thumb").width, 10)
    }

    function test_scroll_bar_pointer() {
        const bar = createTemporaryObject(bar_component, tc, { content_height: 1000, viewport_height: 400 })
        const scrolled = spy(bar, "scrolled")
        const touch = findChild(bar, "touch")
        // A press on the thumb does not move the list; dragging keeps the
        // pressed point under the pointer.
        mousePress(touch, 9, 12)
        compare(bar.value, 0)
        compare(findChild(bar, "thumb").width, 12)
        mouseMove(touch, 9, 22)
        fuzzyCompare(bar.value, -10 / bar.thumb_travel * 600, 1e-6)
        mouseMove(touch, 9, 2000)
        compare(bar.value, -600)
        mouseRelease(touch, 9, 2000)
        // A press on the track centres the thumb on the pointer.
        mousePress(touch, 9, 200)
        fuzzyCompare(bar.thumb_y + bar.thumb_length / 2, 198, 1e-6)
        mouseRelease(touch, 9, 200)
        const count = scrolled.count
        bar.set_value(bar.value)
        compare(scrolled.count, count)
    }

    function test_scroll_bar_wheel() {
        const bar = createTemporaryObject(bar_component, tc, { content_height: 1000, viewport_height: 400 })
        const touch = findChild(bar, "touch")
        mouseWheel(touch, 9, 100, 0, -120)
        compare(bar.value, -120)
        mouseWheel(touch, 9, 100, 0, 480)
        compare(bar.value, 0)
    }

    function test_scroll_bar_accessible_actions_data() {
        return [
            { tag: "increment pages down", action: "increase", from: -100, to: -500 },
            { tag: "decrement pages up", action: "decrease", from: -500, to: -100 },
            { tag: "set 50 per cent", action: "set", text: "50", from: 0, to: -300 },
            { tag: "set past the end", action: "set", text: "150", from: 0, to: -600 },
            { tag: "set text", action: "set", text: "mitad", from: -100, to: -100 },
            { tag: "set infinite", action: "set", text: "Infinity", from: -100, to: -100 }
        ]
    }

    function test_scroll_bar_accessible_actions(data) {
        const bar = createTemporaryObject(bar_component, tc, {
            content_height: 1000, viewport_height: 400, value: data.from })
        const slider = findChild(bar, "accessible_slider")
        if (data.action === "increase")
            slider.Accessible.increaseAction()
        else if (data.action === "decrease")
            slider.Accessible.decreaseAction()
        else
            bar.set_percent(data.text)
        compare(bar.value, data.to)
        compare(slider.value, -data.to / 600 * 100)
    }

    function test_scroll_bar_thumb_colour_by_contrast() {
        // The dark look's accent stands out on its track; a pale custom
        // accent on a pale track gives way to the strong text colour.
        Theme.dark_mode = true
        const bar = createTemporaryObject(bar_component, tc, { content_height: 1000, viewport_height: 400 })
        compare(bar.thumb_contrast_ok, true)
        compare(findChild(bar, "thumb").color, Theme.accent)
        Theme.dark_mode = false
        Theme.custom_palette = true
        Theme.controls_color = "#F0F4FA"
        compare(bar.thumb_contrast_ok, false)
        compare(findChild(bar, "thumb").color, Theme.ink_4)
    }

    function open_menu(r, key) {
        r.host.context_menu_key = key
        r.page.open_song_menu()
        const menu = r.page.song_menu
        verify(menu)
        tryCompare(menu, "opened", true)
        return menu
    }

    function test_song_menu_entries_data() {
        return [
            { tag: "play", entry: "play_entry", callback: "play_song" },
            { tag: "queue", entry: "queue_entry", callback: "enqueue_song" },
            { tag: "favourite", entry: "favorite_entry", callback: "toggle_favorite" },
            { tag: "folder", entry: "folder_entry", callback: "reveal_song" },
            { tag: "remove", entry: "remove_entry", callback: "remove_from_library" },
            { tag: "selected playlist", entry: "playlist_entry", callback: "add_track_to_playlist", playlist: 4 }
        ]
    }

    // Each entry raises its callback with the song's track id, clears the
    // song and closes the menu.
    function test_song_menu_entries(data) {
        const r = make_page({ shown_playlist_id: data.playlist !== undefined ? data.playlist : -1 }, { model: [0] })
        const menu = open_menu(r, 5000000042)
        compare(menu.x, 40)
        compare(menu.y, 60)
        const raised = spy(r.host, data.callback)
        mouseClick(findChild(menu.contentItem, data.entry))
        compare(raised.count, 1)
        compare(raised.signalArguments[0][0], 5000000042)
        compare(r.host.context_menu_key, 0)
        tryCompare(r.page, "song_menu", null)
    }

    function test_song_menu_shape_data() {
        return [
            { tag: "no playlist", percent: 100, playlist: -1, scope: FilterKind.Unfiltered, sixth: false, height: 166 },
            { tag: "playlist selected", percent: 100, playlist: 0, scope: FilterKind.Unfiltered, sixth: true, height: 194 },
            { tag: "showing a playlist", percent: 100, playlist: 3, scope: FilterKind.Playlist, sixth: false, height: 166 },
            { tag: "150", percent: 150, playlist: -1, scope: FilterKind.Unfiltered, sixth: false, height: 249 }
        ]
    }

    function test_song_menu_shape(data) {
        Theme.interface_scale_percent = data.percent
        const r = make_page({ shown_playlist_id: data.playlist, filter_category: data.scope }, { model: [0] })
        const menu = open_menu(r, 1)
        verify(menu.width >= 196 * Theme.scale)
        compare(menu.height, data.height)
        compare(findChild(menu.contentItem, "playlist_entry").visible, data.sixth)
        compare(findChild(menu.contentItem, "favorite_entry").text, "Añadir a favoritos")
        r.host.context_menu_favorite = true
        compare(findChild(menu.contentItem, "favorite_entry").text, "Quitar de favoritos")
    }

    // Icons in the menu entries' icon colour, labels in the text colour and
    // key hints in the secondary text colour, in the four looks; the English
    // labels and hints are the entries' own.
    function test_song_menu_colours_and_english_data() {
        return [
            { tag: "modern light", classic: false, dark: false, icon: "#71819C", text: "#162943", hint: "#7889A1" },
            { tag: "modern dark", classic: false, dark: true, icon: "#A3B8D1", text: "#F7FAFF", hint: "#92A8C2" },
            { tag: "classic light", classic: true, dark: false, icon: "#625671", text: "#291F3A", hint: "#625A73" },
            { tag: "classic dark", classic: true, dark: true, icon: "#C8B7DA", text: "#F8F2FF", hint: "#BAA9CE",
              english: true }
        ]
    }

    function test_song_menu_colours_and_english(data) {
        Theme.classic_look = data.classic
        Theme.dark_mode = data.dark
        if (data.english)
            test_language.set_english(true)
        const r = make_page({ shown_playlist_id: 4, queue_shortcut: "Q" }, { model: [0] })
        const menu = open_menu(r, 1)
        const english = { play_entry: ["Play", "Enter"], queue_entry: ["Add to queue", "Q"],
                          favorite_entry: ["Add to favorites", ""], folder_entry: ["Open folder", ""],
                          remove_entry: ["Remove from library", "Del"],
                          playlist_entry: ["Add to selected playlist", ""] }
        for (const name in english) {
            const entry = findChild(menu.contentItem, name)
            verify(Qt.colorEqual(findChild(entry, "entry_icon").color, data.icon), name + " icon")
            verify(Qt.colorEqual(findChild(entry, "label").color, data.text), name + " label")
            verify(Qt.colorEqual(findChild(entry, "shortcut").color, data.hint), name + " hint")
            if (data.english) {
                compare(findChild(entry, "label").text, english[name][0])
                compare(findChild(entry, "shortcut").text, english[name][1])
            }
        }
    }

    // Every entry shows its whole label, in both languages and at every
    // size; the menu grows for them and stays inside the page.
    function test_song_menu_labels_are_whole_data() {
        return [ { tag: "es 100", percent: 100 }, { tag: "es 150", percent: 150 },
                 { tag: "en 100", percent: 100, english: true }, { tag: "en 150", percent: 150, english: true } ]
    }

    function test_song_menu_labels_are_whole(data) {
        Theme.interface_scale_percent = data.percent
        if (data.english)
            test_language.set_english(true)
        const r = make_page({ shown_playlist_id: 4, shown_playlist_name: "Fiesta", context_menu_x: 790 },
                            { model: [0], width: 800 })
        const menu = open_menu(r, 1)
        for (const name of ["play_entry", "queue_entry", "favorite_entry", "folder_entry", "remove_entry",
                            "playlist_entry"]) {
            const label = findChild(findChild(menu.contentItem, name), "label")
            verify(label.text !== "")
            verify(label.implicitWidth <= label.width, name + ": " + label.text)
            compare(label.truncated, false, name)
        }
        verify(menu.x + menu.width <= 800 - 4 * Theme.scale)
        verify(menu.x >= 0)
    }

    // The entry that adds to the selected playlist says which playlist that
    // is; without a name it is one line like the others.
    function test_song_menu_names_the_selected_playlist() {
        const r = make_page({ shown_playlist_id: 4, shown_playlist_name: "Fiesta" }, { model: [0] })
        const menu = open_menu(r, 42)
        const entry = findChild(menu.contentItem, "playlist_entry")
        const detail = findChild(entry, "detail")
        verify(detail.visible)
        compare(detail.text, "Fiesta")
        compare(entry.Accessible.name, "Añadir a la PlayList seleccionada: Fiesta")
        compare(menu.height, 194 + entry.detail_height)
        verify(menu.y + menu.height <= r.page.height)
        r.host.shown_playlist_name = ""
        verify(!detail.visible)
        compare(menu.height, 194)
        const raised = spy(r.host, "add_track_to_playlist")
        mouseClick(entry)
        compare(raised.count, 1)
        compare(raised.signalArguments[0][0], 42)
    }

    function test_song_menu_one_at_a_time() {
        const r = make_page({}, { model: [0] })
        const first = open_menu(r, 1)
        const second = open_menu(r, 2)
        verify(first !== second)
        compare(r.page.song_menu, second)
        const raised = spy(r.host, "play_song")
        mouseClick(tc, 900, 550)
        tryCompare(r.page, "song_menu", null)
        compare(raised.count, 0)
        compare(r.host.context_menu_key, 2)
    }
}
