import QtQuick
import QtQuick.Controls
import QtTest
import Melvo

TestCase {
    id: test
    name: "LibraryResults"
    when: windowShown
    visible: true
    width: 1200
    height: 700


    // The content host with a few songs listed and home page counts.
    Component {
        id: host_component
        MainContentHost {
            content_view: ViewKey.Songs
            row_count: 3
            home_album_count: 4
            home_artist_count: 2
            home_recent_count: 3
            // The page's rows under the catalog's role names: five songs.
            page_rows: ListModel {
                ListElement { song_key: 5000000007; title: "Siete"; artist: "A"; duration: "1:07"; cover: ""; favorite: false; unavailable: false }
                ListElement { song_key: 8; title: "Ocho"; artist: "B"; duration: "1:08"; cover: ""; favorite: true; unavailable: false }
                ListElement { song_key: 9; title: "Nueve"; artist: "C"; duration: "1:09"; cover: ""; favorite: false; unavailable: true }
                ListElement { song_key: 10; title: "Diez"; artist: "D"; duration: "1:10"; cover: ""; favorite: false; unavailable: false }
                ListElement { song_key: 11; title: "Once"; artist: "E"; duration: "1:11"; cover: ""; favorite: false; unavailable: false }
            }
            playlist_action_text: "old"
        }
    }

    Component {
        id: rows_component
        ListModel {}
    }

    // Page rows of the given song ids, under the catalog's role names.
    function rows_of(ids) {
        const rows = createTemporaryObject(rows_component, test)
        for (const id of ids)
            rows.append({ song_key: id, title: "Canción " + id, artist: "", duration: "", cover: "", favorite: false,
                          unavailable: false })
        return rows
    }

    Component {
        id: page_component
        LibraryResultsPage {
            width: 1000
            height: 600
        }
    }

    Component {
        id: button_component
        HeaderActionButton {}
    }

    Component {
        id: home_component
        HomePageHost {
            width: 600
            height: 400
        }
    }

    SignalSpy { id: spy }
    SignalSpy { id: picks; target: PlaylistPickerState; signalName: "pick_all_matches" }
    SignalSpy { id: finishes; target: PlaylistPickerState; signalName: "add_picked" }

    function init() {
        picks.clear()
        finishes.clear()
    }

    function cleanup() {
        test_language.set_english(false)
        Theme.interface_scale_percent = 100
        PlaylistPickerState.picker_playlist_id = -1
        PlaylistPickerState.picker_playlist_name = ""
        PlaylistPickerState.picked_track_count = 0
        PlaylistPickerState.picked_folder_count = 0
    }

    function make_host(props) {
        return createTemporaryObject(host_component, test, props || {})
    }

    function make_page(host) {
        const page = createTemporaryObject(page_component, test, { host: host })
        verify(page !== null)
        return page
    }

    function open_picker(name) {
        PlaylistPickerState.picker_playlist_name = name
        PlaylistPickerState.picker_playlist_id = 4
    }

    // --- which header pages exist -------------------------------------------

    function test_header_pages_follow_view_and_picker_data() {
        return [
            { tag: "songs, no picker", view: ViewKey.Songs, picker: -1, shown: [] },
            { tag: "songs, picker 0 counts", view: ViewKey.Songs, picker: 0, shown: ["picker_header"] },
            { tag: "songs, picker open", view: ViewKey.Songs, picker: 9, shown: ["picker_header"] },
            { tag: "albums keep the picker hidden", view: ViewKey.Albums, picker: 9, shown: [] },
            { tag: "individual files", view: ViewKey.Files, picker: -1, shown: ["individual_files_header"] },
            { tag: "playlists", view: ViewKey.Playlists, picker: 9, shown: ["playlists_header"] },
            { tag: "home", view: ViewKey.Home, picker: -1, shown: ["home_page"] },
            { tag: "a number that names no view", view: -1, picker: 9, shown: [] }
        ]
    }

    function test_header_pages_follow_view_and_picker(data) {
        PlaylistPickerState.picker_playlist_id = data.picker
        const page = make_page(make_host({ content_view: data.view }))
        for (const name of ["picker_header", "individual_files_header", "playlists_header", "home_page"]) {
            const loader = findChild(page, name)
            compare(loader.item !== null, data.shown.indexOf(name) >= 0, name)
        }
        compare(page.picker_shown, data.shown.indexOf("picker_header") >= 0)
        // The list is hidden only under the home page.
        compare(page.list_page.visible, data.view !== ViewKey.Home)
    }

    function test_picker_header_comes_back_with_the_songs_view() {
        open_picker("Viaje")
        PlaylistPickerState.picked_track_count = 2
        const host = make_host({ search_text: "sol" })
        const page = make_page(host)
        host.content_view = ViewKey.Albums
        compare(findChild(page, "picker_header").item, null)
        host.content_view = ViewKey.Songs
        const header = findChild(page, "picker_header").item
        verify(header !== null)
        compare(findChild(header, "title_label").text, "Añadir canciones a Viaje")
        compare(findChild(header, "search_field").text, "sol")
        compare(findChild(header, "counter_label").text, "2 canciones · 0 carpetas seleccionadas")
    }

    function test_empty_state_condition_data() {
        return [
            { tag: "songs, nothing", view: ViewKey.Songs, scope: FilterKind.Unfiltered, rows: 0, shown: true },
            { tag: "songs, rows", view: ViewKey.Songs, scope: FilterKind.Unfiltered, rows: 3, shown: false },
            { tag: "folders at the top", view: ViewKey.Folders, scope: FilterKind.Unfiltered, rows: 0, shown: false },
            { tag: "inside a folder", view: ViewKey.Folders, scope: FilterKind.Directory, rows: 0, shown: true },
            { tag: "playlists overview", view: ViewKey.Playlists, scope: FilterKind.Unfiltered, rows: 0, shown: true },
            { tag: "open playlist", view: ViewKey.Playlists, scope: FilterKind.Playlist, rows: 0, shown: false },
            { tag: "genres", view: ViewKey.Genres, scope: FilterKind.Unfiltered, rows: 0, shown: true },
            { tag: "home", view: ViewKey.Home, scope: FilterKind.Unfiltered, rows: 0, shown: false },
            { tag: "other view", view: ViewKey.Settings, scope: FilterKind.Unfiltered, rows: 0, shown: false }
        ]
    }

    function test_empty_state_condition(data) {
        const page = make_page(make_host({ content_view: data.view, filter_category: data.scope,
                                           row_count: data.rows }))
        compare(findChild(page, "empty_state").item !== null, data.shown)
    }

    // An empty song table shows its empty state in the list page's place:
    // neither the column captions nor the "Columnas" button stay above it.
    function test_empty_song_table_shows_the_empty_state_in_place_of_the_list() {
        const host = make_host({ content_view: ViewKey.Favorites, row_count: 0, song_list_view: true,
                                 plain_song_list_shown: true })
        const page = make_page(host)
        const empty = findChild(page, "empty_state")
        verify(empty.item !== null)
        verify(!findChild(page, "columns_button").visible)
        verify(!findChild(page, "column_header").visible)
        compare(item_rect(empty, page).y, item_rect(findChild(page, "list_page_loader"), page).y)
        host.row_count = 2
        verify(findChild(page, "columns_button").visible)
        verify(findChild(page, "column_header").visible)
    }

    function test_empty_state_follows_the_picker_search() {
        open_picker("L")
        const host = make_host({ row_count: 0, search_text: "zzz" })
        const page = make_page(host)
        const empty = findChild(page, "empty_state").item
        compare(empty.title, "No hay coincidencias")
        host.library_searching = true
        compare(empty.title, "Buscando en tu biblioteca…")
        host.library_searching = false
        host.row_count = 1
        compare(findChild(page, "empty_state").item, null)
    }

    function test_pager_shown_data() {
        return [
            { tag: "songs", view: ViewKey.Songs, picker: -1, shown: true },
            { tag: "songs while picking", view: ViewKey.Songs, picker: 2, shown: false },
            { tag: "albums while picking", view: ViewKey.Albums, picker: 2, shown: true },
            { tag: "home", view: ViewKey.Home, picker: -1, shown: false }
        ]
    }

    function test_pager_shown(data) {
        PlaylistPickerState.picker_playlist_id = data.picker
        const page = make_page(make_host({ content_view: data.view }))
        const pager = findChild(page, "pager")
        compare(pager.item !== null, data.shown)
        if (data.shown)
            fuzzyCompare(pager.y + pager.height, page.height, 0.01)
    }

    // --- title and counter ---------------------------------------------------

    function test_title_is_literal_then_name_data() {
        return [
            { tag: "plain", name: "Viaje", text: "Añadir canciones a Viaje" },
            { tag: "empty name keeps the blank", name: "", text: "Añadir canciones a " },
            { tag: "markup stays text", name: "<b>x</b>", text: "Añadir canciones a <b>x</b>" }
        ]
    }

    function test_title_is_literal_then_name(data) {
        PlaylistPickerState.picker_playlist_name = data.name
        PlaylistPickerState.picker_playlist_id = 1
        const page = make_page(make_host())
        const title = findChild(page, "title_label")
        compare(title.text, data.text)
        compare(title.textFormat, Text.PlainText)
        compare(title.wrapMode, Text.NoWrap)
    }

    // One song or folder takes the singular, each count on its own.
    function test_counter_data() {
        return [
            { tag: "nothing", songs: 0, folders: 0, text: "0 canciones · 0 carpetas seleccionadas" },
            { tag: "one of each", songs: 1, folders: 1, text: "1 canción · 1 carpeta seleccionada" },
            { tag: "one song", songs: 1, folders: 2, text: "1 canción · 2 carpetas seleccionadas" },
            { tag: "one folder", songs: 2, folders: 1, text: "2 canciones · 1 carpeta seleccionada" },
            { tag: "no grouping", songs: 12345, folders: 3, text: "12345 canciones · 3 carpetas seleccionadas" }
        ]
    }

    function test_counter(data) {
        open_picker("L")
        const page = make_page(make_host())
        PlaylistPickerState.picked_track_count = data.songs
        PlaylistPickerState.picked_folder_count = data.folders
        compare(findChild(page, "counter_label").text, data.text)
    }

    // --- the four picker buttons ---------------------------------------------

    function test_picker_buttons_call_the_picker_data() {
        return [
            { tag: "select all", button: "select_all_button", label: "Seleccionar todas las coincidencias",
              spy: "picks", args: [true, "rock"] },
            { tag: "clear", button: "clear_selection_button", label: "Limpiar selección",
              spy: "picks", args: [false, ""] },
            { tag: "cancel", button: "cancel_button", label: "Cancelar", spy: "finishes", args: [false] },
            { tag: "add", button: "add_selection_button", label: "Añadir selección", spy: "finishes", args: [true] }
        ]
    }

    function test_picker_buttons_call_the_picker(data) {
        open_picker("L")
        const host = make_host({ search_text: "ro" })
        const page = make_page(host)
        // The query is the search text at the moment of the click.
        host.search_text = "rock"
        const button = findChild(page, data.button)
        compare(button.text, data.label)
        compare(button.effective_tooltip, data.label)
        compare(findChild(button, "tooltip_area").text, data.label)
        mouseClick(button)
        const s = data.spy === "picks" ? picks : finishes
        compare(s.count, 1)
        compare(s.signalArguments[0].length, data.args.length)
        for (let i = 0; i < data.args.length; ++i)
            compare(s.signalArguments[0][i], data.args[i])
        // No press of any kind gives the button the keyboard focus.
        verify(!button.activeFocus)
    }

    function test_picker_texts_in_english() {
        open_picker("Viaje")
        PlaylistPickerState.picked_track_count = 2
        PlaylistPickerState.picked_folder_count = 3
        const page = make_page(make_host())
        test_language.set_english(true)
        try {
            // Only the literal parts are translated; the name stays as stored.
            compare(findChild(page, "title_label").text, "Add songs to Viaje")
            compare(findChild(page, "search_field").placeholderText, "Search title, artist, album or folder…")
            compare(findChild(page, "grouping_label").text, "Group by folder")
            compare(findChild(page, "counter_label").text, "2 songs · 3 folders selected")
            const labels = { select_all_button: "Select all matches", clear_selection_button: "Clear selection",
                             cancel_button: "Cancel", add_selection_button: "Add selection" }
            for (const name in labels) {
                const b = findChild(page, name)
                compare(b.text, labels[name])
                compare(findChild(b, "tooltip_area").text, labels[name])
                fuzzyCompare(b.width, findChild(b, "label").implicitWidth + 20, 0.01)
            }
        } finally {
            test_language.set_english(false)
        }
    }

    // Each element takes its colour in all four looks: the title primary,
    // the caption muted, the counter strong, the buttons secondary on the
    // small control fill.
    function test_picker_colours_in_every_look_data() {
        return [
            { tag: "classic dark", classic: true, dark: true,
              title: "#f8f2ff", grouping: "#baa9ce", counter: "#eae0f5", button_text: "#efe5fa", fill: "#26213a" },
            { tag: "classic light", classic: true, dark: false,
              title: "#302640", grouping: "#625a73", counter: "#342b45", button_text: "#3d3650", fill: "#eff5f8" },
            { tag: "default dark", classic: false, dark: true,
              title: "#d9e7f9", grouping: "#92a8c2", counter: "#dbe8f9", button_text: "#dce8f9", fill: "#1a2a3e" },
            { tag: "default light", classic: false, dark: false,
              title: "#314867", grouping: "#7889a1", counter: "#324764", button_text: "#536785", fill: "#f0f4fa" }
        ]
    }

    function test_picker_colours_in_every_look(data) {
        Theme.classic_look = data.classic
        Theme.dark_mode = data.dark
        try {
            open_picker("L")
            const header = findChild(make_page(make_host()), "picker_header").item
            compare(String(findChild(header, "title_label").color), data.title)
            compare(String(findChild(header, "grouping_label").color), data.grouping)
            compare(String(findChild(header, "counter_label").color), data.counter)
            const button = findChild(header, "cancel_button")
            compare(String(findChild(button, "label").color), data.button_text)
            compare(String(findChild(button, "body").color), data.fill)
        } finally {
            Theme.classic_look = false
            Theme.dark_mode = false
        }
    }

    function test_picker_geometry_follows_interface_size_data() {
        return [
            { tag: "80", size: 80, s: 0.8 },
            { tag: "100", size: 100, s: 1 },
            { tag: "150", size: 150, s: 1.5 },
            { tag: "below range", size: 70, s: 0.8 },
            { tag: "above range", size: 200, s: 1.5 }
        ]
    }

    function test_picker_geometry_follows_interface_size(data) {
        Theme.interface_scale_percent = data.size
        open_picker("L")
        const page = make_page(make_host())
        // Wide enough for each row on one line at every size.
        page.width = 1200
        const loader = findChild(page, "picker_header")
        fuzzyCompare(loader.x, 36 * data.s, 0.01)
        fuzzyCompare(loader.width, 1200 - 72 * data.s, 0.01)
        const header = loader.item
        const field = findChild(header, "search_field")
        const title = findChild(header, "title_label")
        fuzzyCompare(field.y, title.height + 5 * data.s, 0.01)
        const rows = [findChild(header, "selection_row"), findChild(header, "summary_row")]
        fuzzyCompare(rows[0].y, field.y + field.height + 5 * data.s, 0.01)
        fuzzyCompare(rows[1].y, rows[0].y + rows[0].height + 5 * data.s, 0.01)
        for (const name of ["select_all_button", "clear_selection_button", "cancel_button", "add_selection_button"]) {
            const b = findChild(header, name)
            fuzzyCompare(b.height, 32 * data.s, 0.01)
            compare(b.y, 0)
            fuzzyCompare(b.width, findChild(b, "label").implicitWidth + 20 * data.s, 0.01)
        }
        // Buttons end at the right edge with 8 px gaps; the caption takes the rest.
        const second = findChild(header, "clear_selection_button")
        const first = findChild(header, "select_all_button")
        fuzzyCompare(second.x + second.width, header.width, 0.01)
        fuzzyCompare(second.x - (first.x + first.width), 8 * data.s, 0.01)
        fuzzyCompare(findChild(header, "grouping_label").width, first.x - 8 * data.s, 0.01)
        // The row texts and the field's text take the window's text size at
        // the interface size, so they grow with the buttons beside them.
        for (const item of [findChild(header, "grouping_label"), findChild(header, "counter_label"), field])
            fuzzyCompare(item.font.pixelSize, 13 * data.s, 0.5)
    }

    function item_rect(item, target) {
        const p = item.mapToItem(target, 0, 0)
        return { x: p.x, y: p.y, width: item.width, height: item.height }
    }

    function rects_overlap(a, b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height
    }

    // At the widths the picker gets in the window, in both languages and at
    // 100 and 150 %, the row texts and the buttons show whole, inside the
    // header, and never lie over each other or over the next row.
    function test_picker_rows_keep_their_texts_whole_data() {
        return [
            { tag: "es 100, window width", size: 100, width: 470 },
            { tag: "es 150, window width", size: 150, width: 705 },
            { tag: "en 100, window width", size: 100, width: 470, english: true },
            { tag: "en 150, window width", size: 150, width: 705, english: true },
            { tag: "es 100, wide", size: 100, width: 1200 }
        ]
    }

    function test_picker_rows_keep_their_texts_whole(data) {
        Theme.interface_scale_percent = data.size
        if (data.english)
            test_language.set_english(true)
        try {
            open_picker("Fiesta")
            const page = make_page(make_host())
            page.width = data.width + 72 * Theme.scale
            const header = findChild(page, "picker_header").item
            compare(header.width, data.width)
            const rows = [["selection_row", "grouping_label", "select_all_button", "clear_selection_button"],
                          ["summary_row", "counter_label", "cancel_button", "add_selection_button"]]
            for (const names of rows) {
                const row = findChild(header, names[0])
                const parts = names.slice(1).map(name => findChild(header, name))
                const caption = parts[0]
                verify(caption.text !== "")
                compare(caption.truncated, false, caption.text)
                verify(caption.implicitHeight <= caption.height + 0.5, caption.text + " cut at its bottom")
                for (let i = 0; i < parts.length; ++i) {
                    const r = item_rect(parts[i], row)
                    verify(r.x >= -0.01 && r.x + r.width <= row.width + 0.01, names[i + 1] + " outside the row")
                    verify(r.y >= -0.01 && r.y + r.height <= row.height + 0.01, names[i + 1] + " below the row")
                    for (let j = i + 1; j < parts.length; ++j)
                        verify(!rects_overlap(r, item_rect(parts[j], row)), names[i + 1] + " over " + names[j + 1])
                }
                for (const b of parts.slice(1))
                    fuzzyCompare(b.width, findChild(b, "label").implicitWidth + 20 * Theme.scale, 0.01)
            }
            const first = findChild(header, "selection_row")
            const second = findChild(header, "summary_row")
            verify(second.y >= first.y + first.height)
            verify(header.implicitHeight >= second.y + second.height)
        } finally {
            test_language.set_english(false)
        }
    }

    function test_narrow_page_keeps_the_search_field_at_160() {
        Theme.interface_scale_percent = 150
        open_picker("L")
        const page = make_page(make_host())
        page.width = 200  // 200 - 2 x 54 leaves 92 for the header
        const field = findChild(page, "search_field")
        verify(field.width >= 160)
        verify(field.height >= 32)
    }

    // --- the search field ----------------------------------------------------

    function test_typing_stores_the_text_and_raises_one_edit_per_key() {
        open_picker("L")
        const host = make_host()
        const page = make_page(host)
        const resets = createTemporaryObject(spy_component, test, { target: host, signalName: "reset_list" })
        const edits = createTemporaryObject(spy_component, test, { target: page, signalName: "search_edited" })
        const field = findChild(page, "search_field")
        verify(field.placeholderText === "Buscar título, artista, álbum o carpeta…")
        mouseClick(field)
        keyClick(Qt.Key_A)
        compare(host.search_text, "a")
        compare(resets.count, 1)
        compare(resets.signalArguments[0][0], "a")
        compare(edits.signalArguments[0][0], "a")
        keyClick(Qt.Key_Backspace)
        compare(host.search_text, "")
        compare(resets.count, 2)
        compare(resets.signalArguments[1][0], "")
        // Return is the field's own business: no picker action.
        keyClick(Qt.Key_Return)
        compare(resets.count, 2)
        compare(picks.count + finishes.count, 0)
        // Tab leaves the field but never lands on a header button.
        keyClick(Qt.Key_Tab)
        for (const name of ["select_all_button", "clear_selection_button", "cancel_button", "add_selection_button"])
            verify(!findChild(page, name).activeFocus, name)
        // A change from outside shows in the field without an edit.
        host.search_text = "jazz"
        compare(field.text, "jazz")
        compare(resets.count, 2)
    }

    Component {
        id: spy_component
        SignalSpy {}
    }

    function test_field_focus_is_mirrored_and_cleared_when_the_header_goes() {
        open_picker("L")
        const host = make_host()
        const page = make_page(host)
        compare(host.picker_search_focused, false)
        mouseClick(findChild(page, "search_field"))
        compare(host.picker_search_focused, true)
        // Leaving the view destroys the header while its field has the focus.
        host.content_view = ViewKey.Albums
        compare(host.picker_search_focused, false)
    }

    // --- scroll watch --------------------------------------------------------

    // The library list lines up with the headings above it: inset 36 px
    // (scaled) on both sides, so its column captions, its rows and the "Mis
    // PlayList" panel start under the headers' left edge, clear of the
    // sidebar.
    function test_list_lines_up_with_the_headings_data() {
        return [
            { tag: "songs at 100 %", view: ViewKey.Songs, percent: 100 },
            { tag: "songs at 150 %", view: ViewKey.Songs, percent: 150 },
            { tag: "playlists at 100 %", view: ViewKey.Playlists, percent: 100 },
            { tag: "playlists at 150 %", view: ViewKey.Playlists, percent: 150 }
        ]
    }

    function test_list_lines_up_with_the_headings(data) {
        Theme.interface_scale_percent = data.percent
        const host = make_host({ content_view: data.view, song_list_view: data.view === ViewKey.Songs })
        const page = createTemporaryObject(page_component, test, { host: host, width: 1400 })
        const inset = Theme.px(36)
        const left = (item) => item.mapToItem(page, 0, 0).x
        const list_page = page.list_page
        compare(left(list_page), inset)
        compare(left(list_page) + list_page.width, page.width - inset)
        if (data.view === ViewKey.Playlists) {
            const header = findChild(page, "playlists_header")
            compare(left(header), inset)
            const panel = findChild(list_page, "side_panel")
            tryVerify(() => panel.item !== null)
            compare(left(panel.item), left(header))
        } else {
            const captions = findChild(list_page, "column_header")
            verify(captions.visible)
            compare(left(captions), inset)
            compare(left(findChild(list_page, "list")), inset)
        }
    }

    function test_scrolling_requests_rows_only_for_the_paged_list_data() {
        return [
            { tag: "paged list", paged: true, requests: 1 },
            { tag: "other lists", paged: false, requests: 0 }
        ]
    }

    function test_scrolling_requests_rows_only_for_the_paged_list(data) {
        const host = make_host({ rows_on_demand: data.paged })
        const page = make_page(host)
        const requests = createTemporaryObject(spy_component, test, { target: host, signalName: "request_visible_rows" })
        compare(requests.count, 0)  // nothing when the watch is installed
        const list = findChild(page, "list_page")
        list.list_content_offsetChanged()
        compare(requests.count, data.requests)
    }

    // --- the header action button --------------------------------------------

    function test_button_width_and_tooltip_data() {
        return [
            { tag: "icon and label", icon: "plus", text: "Crear", tooltip: "", extra: 40, tip: "Crear" },
            { tag: "label only", icon: "", text: "Crear", tooltip: "", extra: 20, tip: "Crear" },
            { tag: "icon only drops the gap", icon: "plus", text: "", tooltip: "", extra: 34, tip: "" },
            { tag: "own tooltip wins", icon: "", text: "Quitar", tooltip: "Retira", extra: 20, tip: "Retira" }
        ]
    }

    function test_button_width_and_tooltip(data) {
        for (const size of [80, 100, 150]) {
            Theme.interface_scale_percent = size
            const s = size / 100
            const b = createTemporaryObject(button_component, test,
                                            { icon: data.icon, text: data.text, tooltip: data.tooltip })
            const label = findChild(b, "label")
            fuzzyCompare(b.width, label.implicitWidth + data.extra * s, 0.01)
            fuzzyCompare(b.height, 32 * s, 0.01)
            fuzzyCompare(findChild(b, "body").radius, 7 * s, 0.01)
            // Pixel sizes are whole numbers.
            fuzzyCompare(label.font.pixelSize, 15 * s, 0.5)
            compare(label.font.weight, Font.DemiBold)
            compare(findChild(b, "icon_slot").visible, data.icon !== "")
            compare(b.effective_tooltip, data.tip)
            compare(findChild(b, "body").Accessible.name, data.tip)
            compare(findChild(b, "tooltip_area").delay, 500)
        }
    }

    function test_button_narrower_than_its_content_elides_the_label() {
        const b = createTemporaryObject(button_component, test, { text: "Seleccionar todas" })
        const natural = b.width
        b.width = natural - 40
        const label = findChild(b, "label")
        verify(label.width < label.implicitWidth)
        compare(label.elide, Text.ElideRight)
        b.width = 10
        compare(label.width, 0)
    }

    function test_button_hover_click_and_no_keys() {
        const b = createTemporaryObject(button_component, test, { text: "Cancelar" })
        const clicks = createTemporaryObject(spy_component, test, { target: b, signalName: "clicked" })
        const body = findChild(b, "body")
        compare(body.color, Theme.surface_7)
        // Two moves, so the pointer surely moves over the new button.
        mouseMove(b, 3, 4)
        mouseMove(b, 6, 8)
        tryCompare(body, "color", Theme.surface_1)
        mouseClick(b)
        compare(clicks.count, 1)
        verify(!b.activeFocus)
        keyClick(Qt.Key_Space)
        keyClick(Qt.Key_Return)
        compare(clicks.count, 1)
        mouseMove(test, 1190, 690)
        tryCompare(body, "color", Theme.surface_7)
    }

    // --- the home page's frame -----------------------------------------------

    function test_home_heading_follows_the_search() {
        const home = createTemporaryObject(home_component, test)
        const heading = findChild(home, "results_heading")
        compare(heading.text, "Escuchado recientemente")
        home.search_active = true
        compare(heading.text, "Resultados")
        home.search_active = false
        compare(heading.text, "Escuchado recientemente")
    }

    function test_home_search_active_from_any_text() {
        Theme.interface_scale_percent = 100
        const host = make_host({ content_view: ViewKey.Home, search_text: "  " })
        const page = make_page(host)
        const heading = findChild(findChild(page, "home_page").item, "results_heading")
        compare(heading.text, "Resultados")
        host.search_text = ""
        compare(heading.text, "Escuchado recientemente")
    }

    Component {
        id: scroll_component
        PageScrollView {
            width: 300
            height: 200
            Rectangle { objectName: "tall"; width: 300; height: 50 }
        }
    }

    function test_page_scroll_area_follows_the_column_data() {
        return [
            { tag: "short, fits", minimum: 0, tall: 50, content_width: 300, column_x: 0, bar: false },
            { tag: "taller than the page", minimum: 0, tall: 900, content_width: 300, column_x: 0, bar: true },
            { tag: "wider minimum", minimum: 500, tall: 50, content_width: 500, column_x: 100, bar: false }
        ]
    }

    function test_page_scroll_area_follows_the_column(data) {
        const view = createTemporaryObject(scroll_component, test, { column_minimum_width: data.minimum })
        findChild(view, "tall").height = data.tall
        compare(view.contentWidth, data.content_width)
        // The column lays its entries out when the window polishes.
        tryCompare(view, "contentHeight", data.tall)
        compare(view.column.width, 300)
        compare(view.column.x, data.column_x)
        compare(view.horizontal_bar.policy, PlainScrollBar.AlwaysOff)
        tryCompare(view.vertical_bar, "size", data.bar ? 200 / data.tall : 1)
    }

    // The vertical bar of a 200 px page over 800 px: a 10 px strip at the
    // right edge, a 196 px track and a 49 px handle. A press beside the
    // handle takes it by its middle there; a press on it keeps the grip.
    function test_page_scroll_bar_takes_the_pointer_data() {
        return [
            { tag: "press below the handle", start: 0, press: 150, move: 150, y: ((150 - 2) / 196 - 0.125) * 800 },
            { tag: "drag the handle by its top", start: 0, press: 10, move: 108, y: 400 },
            { tag: "drag past the end", start: 0, press: 10, move: 400, y: 600 },
            { tag: "press above the handle at the end", start: 600, press: 10, move: 10, y: 0 }
        ]
    }

    function test_page_scroll_bar_takes_the_pointer(data) {
        const view = createTemporaryObject(scroll_component, test)
        findChild(view, "tall").height = 800
        tryCompare(view, "contentHeight", 800)
        view.contentY = data.start
        const bar = view.vertical_bar
        compare([bar.x, bar.width, bar.height], [290, 10, 200])
        mousePress(bar, 5, data.press)
        mouseMove(bar, 5, data.move)
        fuzzyCompare(view.contentY, data.y, 0.01)
        verify(Qt.colorEqual(bar.handle.color, "#353637"))
        compare(bar.handle.opacity, 0.75)
        mouseRelease(bar, 5, data.move)
        fuzzyCompare(bar.handle.y, 2 + view.contentY / 800 * 196, 0.01)
        fuzzyCompare(bar.handle.height, 49, 0.01)
    }

    // The wheel over the bar scrolls the page as over its content; the
    // handle shows while the page moves and fades out once it stops.
    function test_page_scroll_bar_passes_the_wheel_and_fades() {
        const view = createTemporaryObject(scroll_component, test)
        findChild(view, "tall").height = 800
        tryCompare(view, "contentHeight", 800)
        const bar = view.vertical_bar
        compare(bar.handle.opacity, 0)
        verify(!view.horizontal_bar.visible)
        mouseWheel(bar, 5, 100, 0, -120)
        tryCompare(bar.handle, "opacity", 0.75)
        tryVerify(() => view.contentY > 0)
        tryCompare(bar.handle, "opacity", 0, 5000)
    }

    // On a very long page the handle keeps the bar's thickness as its least
    // length, and dragging it to the bottom still reaches the page's end.
    function test_page_scroll_bar_handle_keeps_a_least_length() {
        const view = createTemporaryObject(scroll_component, test)
        findChild(view, "tall").height = 40000
        tryCompare(view, "contentHeight", 40000)
        const bar = view.vertical_bar
        compare(bar.handle.height, 6)
        mousePress(bar, 5, 4)
        mouseMove(bar, 5, 199)
        mouseRelease(bar, 5, 199)
        compare(view.contentY, 40000 - 200)
        compare(bar.handle.y + bar.handle.height, 198)
    }

    function test_home_heading_in_english() {
        const home = createTemporaryObject(home_component, test)
        const heading = findChild(home, "results_heading")
        test_language.set_english(true)
        try {
            compare(heading.text, "Recently played")
            home.search_active = true
            compare(heading.text, "Results")
        } finally {
            test_language.set_english(false)
        }
    }

    function test_home_heading_shares_its_row_with_the_link_data() {
        return [{ tag: "100", size: 100, gap: 10 }, { tag: "150", size: 150, gap: 15 }]
    }

    function test_home_heading_shares_its_row_with_the_link(data) {
        Theme.interface_scale_percent = data.size
        const home = createTemporaryObject(home_component, test)
        const heading = findChild(home, "results_heading")
        const link = findChild(home, "recent_link")
        fuzzyCompare(heading.width, 600 - link.width - data.gap, 0.01)
        fuzzyCompare(link.x, 600 - link.width, 0.01)
        // While searching the link goes and the heading takes the whole row.
        home.search_active = true
        compare(link.item, null)
        compare(heading.width, 600)
    }

    function test_home_shelf_count_data() {
        return [
            { tag: "limit below the ids", limit: 3, ids: [1, 2, 3, 4, 5], count: 3 },
            { tag: "limit above the ids", limit: 10, ids: [1, 2, 3, 4, 5], count: 5 },
            { tag: "no ids", limit: 4, ids: [], count: 0 },
            { tag: "signed comparison", limit: -1, ids: [1], count: -1 }
        ]
    }

    function test_home_shelf_count(data) {
        const home = createTemporaryObject(home_component, test, { shelf_limit: data.limit, rows: rows_of(data.ids) })
        compare(home.shelf_count, data.count)
    }

    // The home page shows the page's rows as the row model has them, and
    // follows a row that changes (a cover that arrives, a favourite).
    function test_home_page_reads_the_page_rows() {
        const host = make_host({ content_view: ViewKey.Home })
        const page = make_page(host)
        const home = findChild(page, "home_page").item.page
        compare(home.row_track_ids, [5000000007, 8, 9, 10, 11])
        compare(home.row_titles, ["Siete", "Ocho", "Nueve", "Diez", "Once"])
        compare(home.row_artists[1], "B")
        compare(home.row_durations[4], "1:11")
        compare(home.row_favourites, [false, true, false, false, false])
        compare(home.row_disabled, [false, false, true, false, false])
        host.page_rows.setProperty(0, "favorite", true)
        host.page_rows.setProperty(3, "title", "Otra")
        compare(home.row_favourites[0], true)
        compare(home.row_titles[3], "Otra")
        host.page_rows.remove(4)
        compare(home.row_track_ids, [5000000007, 8, 9, 10])
    }

    function test_home_page_reads_the_host_and_forwards_its_actions_data() {
        return [
            { tag: "play", signal: "play_track", callback: "play_song" },
            { tag: "queue", signal: "enqueue_track", callback: "enqueue_song" },
            { tag: "favourite", signal: "toggle_favorite", callback: "toggle_favorite" }
        ]
    }

    function test_home_page_reads_the_host_and_forwards_its_actions(data) {
        const host = make_host({ content_view: ViewKey.Home, row_count: 120 })
        const page = make_page(host)
        const home = findChild(page, "home_page").item
        compare(home.song_count, 120)
        compare(home.album_count, 4)
        compare(home.artist_count, 2)
        compare(home.shelf_count, 3)
        const calls = createTemporaryObject(spy_component, test, { target: host, signalName: data.callback })
        home[data.signal](5000000008)
        compare(calls.count, 1)
        compare(calls.signalArguments[0][0], 5000000008)
        // No song's id raises nothing.
        home[data.signal](0)
        compare(calls.count, 1)
        const views = createTemporaryObject(spy_component, test, { target: host, signalName: "open_view" })
        home.open_view(ViewKey.Albums)
        compare(views.signalArguments[0][0], ViewKey.Albums)
    }

    function test_home_heading_size_data() {
        return [{ tag: "50", size: 50, px: 12 }, { tag: "100", size: 100, px: 15 }, { tag: "200", size: 200, px: 22.5 }]
    }

    function test_home_heading_size(data) {
        Theme.interface_scale_percent = data.size
        const home = createTemporaryObject(home_component, test)
        const heading = findChild(home, "results_heading")
        fuzzyCompare(heading.font.pixelSize, data.px, 0.5)
        compare(heading.font.weight, Font.Bold)
    }

    function test_home_scrolls_vertically_only_and_opens_at_top() {
        const home = createTemporaryObject(home_component, test)
        const view = findChild(home, "scroll_view")
        compare(view.horizontal_bar.policy, PlainScrollBar.AlwaysOff)
        compare(view.vertical_bar.policy, PlainScrollBar.AsNeeded)
        const column = findChild(home, "content_column")
        compare(column.width, 600)
        compare(column.mapToItem(home, 0, 0).x, 0)
        compare(view.contentY, 0)
    }

    // The suggestion cards stand side by side while each holds its reason
    // whole, and one under another where they cannot.
    function test_home_suggestions_keep_their_reasons_whole_data() {
        return [{ tag: "wide", width: 1400, per_line: 3 }, { tag: "narrow", width: 450, per_line: 1 }]
    }
    function test_home_suggestions_keep_their_reasons_whole(data) {
        test_language.set_english(true)
        const home = createTemporaryObject(home_component, test,
                                           { width: data.width, shelf_limit: 0, rows: rows_of([1, 2, 3]),
                                             suggestion_kinds: [2, 0, 1] })
        const named = (item, name, out) => {
            if (item.objectName === name)
                out.push(item)
            const children = item.children || []
            for (let i = 0; i < children.length; ++i)
                named(children[i], name, out)
            return out
        }
        let reasons = []
        tryVerify(() => {
            reasons = named(home, "reason", [])
            return reasons.length === 3
        })
        const lines = () => {
            const tops = new Set()
            for (const reason of reasons)
                tops.add(Math.round(reason.mapToItem(home, 0, 0).y))
            return tops.size
        }
        tryVerify(() => lines() === 3 / data.per_line)
        for (const reason of reasons)
            verify(reason.contentWidth <= reason.width + 0.5 && !reason.truncated, reason.text + " is cut")
    }
}
