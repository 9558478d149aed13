import QtQuick
import QtQuick.Window
import QtTest
import Melvo

TestCase {
    id: test_case
    name: "ContentHost"
    when: windowShown
    visible: true
    width: 800
    height: 600

    Component {
        id: host_component
        MainContentHost { width: 800; height: 600 }
    }

    // A window of its own, so the popups and the pointer have somewhere
    // to be.
    Window {
        id: stage
        width: 900
        height: 700
        visible: true
    }

    SignalSpy { id: spy }
    SignalSpy {
        id: refreshes
        target: PlaylistPickerState
        signalName: "refresh_playlists"
    }

    function cleanup() {
        test_language.set_english(false)
        Theme.interface_scale_percent = 100
        Theme.classic_look = false
        Theme.dark_mode = false
        PlaylistPickerState.picker_playlist_id = -1
        PlaylistPickerState.playlists = []
        PlaylistPickerState.many_playlists = false
        PlaylistPickerState.library_song_count = 0
        spy.clear()
        spy.target = null
        refreshes.clear()
    }

    function make(props) {
        // Typing needs the stage to be the active window.
        stage.requestActivate()
        tryVerify(() => stage.active)
        const host = createTemporaryObject(host_component, stage.contentItem, props || {})
        verify(host !== null)
        return host
    }

    function slot(host, name) {
        const found = findChild(host, name)
        verify(found !== null, name)
        return found
    }

    // A conditional page or part, or null while it is absent (dropped ones
    // go at the next turn of the event loop).
    function present(parent_item, name) {
        wait(0)
        return findChild(parent_item, name)
    }

    readonly property var header_slots: ["toolbar_slot", "tabs_slot", "divider_slot", "heading_slot",
        "breadcrumb_slot", "collection_slot", "notice_slot"]

    function present_slots(host) {
        return header_slots.filter(name => present(host, name) !== null)
    }

    function test_slots_per_view_data() {
        const header = ["toolbar_slot", "tabs_slot", "divider_slot"]
        return [
            { tag: "home", view: ViewKey.Home, filter: FilterKind.Unfiltered, slots: [] },
            { tag: "songs", view: ViewKey.Songs, filter: FilterKind.Unfiltered, slots: header },
            { tag: "album songs", view: ViewKey.Songs, filter: FilterKind.Albums,
              slots: ["tabs_slot", "divider_slot", "breadcrumb_slot", "collection_slot"] },
            { tag: "genre songs", view: ViewKey.Songs, filter: FilterKind.Genres, slots: header.concat(["breadcrumb_slot"]) },
            { tag: "albums", view: ViewKey.Albums, filter: FilterKind.Unfiltered, slots: header.concat(["heading_slot"]) },
            { tag: "recent", view: ViewKey.Recent, filter: FilterKind.Unfiltered, slots: header.concat(["heading_slot"]) },
            { tag: "favourites", view: ViewKey.Favorites, filter: FilterKind.Unfiltered, slots: header.concat(["heading_slot"]) },
            { tag: "folders", view: ViewKey.Folders, filter: FilterKind.Unfiltered, slots: header.concat(["heading_slot"]) },
            { tag: "one folder", view: ViewKey.Folders, filter: FilterKind.Directory,
              slots: header.concat(["heading_slot", "breadcrumb_slot"]) },
            { tag: "playlists", view: ViewKey.Playlists, filter: FilterKind.Unfiltered, slots: [] },
            { tag: "open playlist", view: ViewKey.Playlists, filter: FilterKind.Playlist, slots: [] },
            { tag: "files", view: ViewKey.Files, filter: FilterKind.Unfiltered, slots: [] },
            { tag: "unknown view", view: ViewKey.Support + 1, filter: FilterKind.Unfiltered, slots: header },
            { tag: "adding songs", view: ViewKey.Songs, filter: FilterKind.Unfiltered, picker: 4, slots: [] },
            { tag: "picker outside songs", view: ViewKey.Favorites, filter: FilterKind.Unfiltered, picker: 4,
              slots: header.concat(["heading_slot"]) },
        ]
    }

    function test_slots_per_view(data) {
        PlaylistPickerState.picker_playlist_id = data.picker === undefined ? -1 : data.picker
        const host = make({ content_view: data.view, filter_category: data.filter })
        compare(present_slots(host), data.slots)
        compare(host.adding_songs, data.picker !== undefined && data.view === ViewKey.Songs)
        // The library pages are always hosted under the headers.
        verify(findChild(host, "results_page") !== null)
    }

    // The window opens on the home page, which shows no header, yet the
    // headers are made with the host and kept: the list never moves down
    // under headers made while it is drawn.
    function test_headers_are_made_with_the_host_and_kept() {
        const host = make()
        const headers = slot(host, "headers")
        host.content_view = ViewKey.Home
        const column = headers.item
        verify(column !== null)
        compare(present(host, "toolbar_slot"), null)
        compare(host.list_top, Theme.px(7))
        host.content_view = ViewKey.Songs
        compare(headers.item, column)
        verify(slot(host, "toolbar_slot") !== null)
        tryVerify(() => host.list_top > Theme.px(7))
        host.content_view = ViewKey.Home
        compare(headers.item, column)
        compare(present(host, "toolbar_slot"), null)
        tryCompare(host, "list_top", Theme.px(7))
    }

    function test_pages_that_stay_keep_their_instance() {
        const host = make({ content_view: ViewKey.Songs })
        const toolbar = slot(host, "toolbar_slot")
        const tabs = slot(host, "tabs_slot")
        verify(toolbar !== null)
        host.content_view = ViewKey.Recent
        compare(slot(host, "toolbar_slot"), toolbar)
        compare(slot(host, "tabs_slot"), tabs)
        verify(present(host, "heading_slot") !== null)
    }

    // The drawn song rows of the list page, top to bottom.
    function drawn_tracks(host) {
        const list = slot(slot(host, "list_page"), "list")
        const rows = []
        const items = list.contentItem.children
        for (let i = 0; i < items.length; ++i) {
            const item = items[i]
            const track = findChild(item, "track_row")
            if (track !== null && track.visible)
                rows.push(item)
        }
        rows.sort((a, b) => a.y - b.y)
        return rows.map(r => findChild(r, "track_row").title)
    }

    Component {
        id: rows_component
        ListModel {}
    }

    // The list's row model under the catalog's role names: one row per
    // entry of `slots`, showing that slot of the page whose titles are given.
    function song_rows(slots, titles) {
        const rows = createTemporaryObject(rows_component, test_case)
        for (const slot of slots) {
            rows.append({
                slot: slot, kind: RowKind.Track, title: titles[slot], artist: "", album: "", duration: "", bitrate: "",
                format: "", size: "", year: "", genre: "", position: slot, favorite: false, unavailable: false,
                cover: "", song_key: slot + 1, section_label: "", value: "", subtitle: "", label: "",
                open_key: "", group_end: -1, hidden: false, folded: false
            })
        }
        return rows
    }

    function test_row_model_is_drawn_by_the_list_page() {
        // Each list line shows the page slot the model names, not its own
        // position.
        const titles = ["Uno", "Dos", "Tres"]
        const host = make({
            content_view: ViewKey.Songs, song_list_view: true, row_count: 3,
            song_rows: song_rows([2, 0, 1], titles)
        })
        const list = slot(slot(host, "list_page"), "list")
        tryCompare(list, "count", 3)
        tryVerify(() => drawn_tracks(host).length === 3)
        compare(drawn_tracks(host), ["Tres", "Uno", "Dos"])

        // A new page of the same length changes what the rows show in place.
        const next = ["Cuatro", "Cinco", "Seis"]
        for (let row = 0; row < 3; ++row)
            host.song_rows.setProperty(row, "title", next[host.song_rows.get(row).slot])
        tryVerify(() => drawn_tracks(host)[0] === "Seis")
        host.song_rows = song_rows([0], next)
        tryCompare(list, "count", 1)
        tryVerify(() => drawn_tracks(host).length === 1 && drawn_tracks(host)[0] === "Cuatro")
    }

    function test_column_geometry_data() {
        return [
            { tag: "80", size: 80 },
            { tag: "100", size: 100 },
            { tag: "150", size: 150 },
        ]
    }

    function test_column_geometry(data) {
        Theme.interface_scale_percent = data.size
        const s = Theme.scale
        const host = make({ content_view: ViewKey.Favorites, pending_list_notice: "Aviso" })
        const toolbar = slot(host, "toolbar_slot")
        const tabs = slot(host, "tabs_slot")
        const divider = slot(host, "divider_slot")
        const heading = slot(host, "heading_slot")
        const place = item => item.mapToItem(host, 0, 0)
        fuzzyCompare(place(toolbar).y, 7 * s, 0.01)
        fuzzyCompare(place(tabs).y, (7 + 46 + 6) * s, 0.01)
        fuzzyCompare(place(divider).y, (7 + 46 + 6 + 47 + 6) * s, 0.01)
        fuzzyCompare(place(heading).y, (7 + 46 + 6 + 47 + 6) * s + 1 + 6 * s, 0.01)
        // The pages stand 36 px in from both edges.
        fuzzyCompare(toolbar.mapToItem(host, 0, 0).x, 36 * s, 0.01)
        fuzzyCompare(toolbar.width, host.width - 72 * s, 0.01)
        const list = slot(host, "list_slot")
        fuzzyCompare(list.y, place(heading).y + 43 * s + 6 * s, 0.01)
        const notice = slot(host, "notice_slot")
        fuzzyCompare(notice.height, 24 * s, 0.01)
        fuzzyCompare(notice.mapToItem(host, 0, 0).y + notice.height, host.height - 12 * s, 0.01)
        fuzzyCompare(list.y + list.height, host.height - 12 * s - 30 * s, 0.01)
    }

    function test_notice_line_follows_its_text() {
        const host = make({ content_view: ViewKey.Songs })
        compare(present(host, "notice_slot"), null)
        const list_height = slot(host, "list_slot").height
        host.pending_list_notice = "Se quitaron <b>3</b> fuentes"
        const notice = slot(host, "notice_slot")
        compare(notice.text, "Se quitaron <b>3</b> fuentes")
        compare(notice.textFormat, Text.PlainText)
        verify(slot(host, "list_slot").height < list_height)
        host.pending_list_notice = ""
        compare(present(host, "notice_slot"), null)
    }

    function test_row_metrics_data() {
        return [
            { tag: "folders", view: ViewKey.Folders, filter: FilterKind.Unfiltered, height: 66, side: 166 },
            { tag: "playlist overview", view: ViewKey.Playlists, filter: FilterKind.Unfiltered, height: 66, side: 166 },
            { tag: "recent", view: ViewKey.Recent, filter: FilterKind.Unfiltered, height: 63, side: 166 },
            { tag: "songs", view: ViewKey.Songs, filter: FilterKind.Unfiltered, height: 49, side: 166, full: true },
            { tag: "songs beside a shown playlist", view: ViewKey.Songs, filter: FilterKind.Unfiltered, shown: 3, height: 49, side: 194, full: true },
            { tag: "open playlist", view: ViewKey.Songs, filter: FilterKind.Playlist, shown: 3, height: 49, side: 166, full: true },
            { tag: "one folder", view: ViewKey.Folders, filter: FilterKind.Directory, height: 66, side: 166 },
            { tag: "albums", view: ViewKey.Albums, filter: FilterKind.Unfiltered, height: 34, side: 166 },
            { tag: "one folder in the details display", view: ViewKey.Folders, filter: FilterKind.Directory, details: true,
              height: 66, side: 166, full: true },
            { tag: "favourites in the details display", view: ViewKey.Favorites, filter: FilterKind.Unfiltered, details: true,
              height: 49, side: 166, full: true },
        ]
    }

    function test_row_metrics(data) {
        const host = make({ content_view: data.view, filter_category: data.filter,
                            shown_playlist_id: data.shown === undefined ? -1 : data.shown,
                            details_display: data.details === true,
                            song_list_view: data.view === ViewKey.Songs || data.view === ViewKey.Recent || data.view === ViewKey.Favorites
                                            || (data.view === ViewKey.Folders && data.filter !== "") })
        fuzzyCompare(host.list_row_height, data.height, 0.01)
        fuzzyCompare(host.row_side_width, data.side, 0.01)
        // The songs view and the details display take the full table's columns,
        // every other list the compact table's.
        compare(host.table_columns, data.full ? CatalogColumns.columns : CatalogColumns.compact_view_columns)
    }

    function test_empty_state_title_data() {
        return [
            { tag: "searching wins", props: { library_searching: true, search_text: "x", content_view: ViewKey.Favorites }, text: "Buscando en tu biblioteca…" },
            { tag: "playlist", props: { filter_category: FilterKind.Playlist, search_text: "x" }, text: "Esta PlayList aún no tiene canciones" },
            { tag: "other restriction", props: { filter_category: FilterKind.Directory }, text: "No hay canciones en esta selección" },
            { tag: "search", props: { search_text: "x", content_view: ViewKey.Favorites }, text: "No hay coincidencias" },
            { tag: "favourites", props: { content_view: ViewKey.Favorites }, text: "Aún no tienes canciones favoritas" },
            { tag: "recent", props: { content_view: ViewKey.Recent }, text: "Aún no hay músicas recientes" },
            { tag: "files", props: { content_view: ViewKey.Files }, text: "No hay archivos individuales" },
            { tag: "songs", props: { content_view: ViewKey.Songs }, text: "Aún no hay canciones indexadas" },
            { tag: "albums", props: { content_view: ViewKey.Albums }, text: "Aún no hay álbumes en tu biblioteca" },
            { tag: "artists", props: { content_view: ViewKey.Artists }, text: "Aún no hay artistas en tu biblioteca" },
            { tag: "lists", props: { content_view: ViewKey.Playlists }, text: "No hay PlayList locales" },
            { tag: "other", props: { content_view: ViewKey.Genres }, text: "Aún no hay géneros en tu biblioteca" },
        ]
    }

    function test_empty_state_title(data) {
        const host = make(data.props)
        compare(host.empty_title, data.text)
    }

    // A change of the list's visible height: copied to the main window once
    // it settled, then
    // rows are asked for on demand, or the next window when the list shows
    // past its loaded rows.
    function test_list_height_watcher_data() {
        return [
            { tag: "on demand", on_demand: true, start: 0, size: 40, count: 500, height: 500,
              viewport: true, visible_rows: 1, shifts: 0 },
            { tag: "window ends early", on_demand: false, start: 0, size: 40, count: 500, height: 500,
              viewport: true, visible_rows: 0, shifts: 1 },
            { tag: "window at the end", on_demand: false, start: 40, size: 40, count: 80, height: 500,
              viewport: true, visible_rows: 0, shifts: 0 },
            { tag: "searching", on_demand: false, start: 0, size: 40, count: 500, height: 500, searching: true,
              viewport: true, visible_rows: 0, shifts: 0 },
            { tag: "no height left", on_demand: false, start: 0, size: 40, count: 500, height: 0,
              viewport: true, visible_rows: 0, shifts: 0 },
        ]
    }

    function test_list_height_watcher(data) {
        const host = make({ content_view: ViewKey.Songs, rows_on_demand: data.on_demand,
                            row_window_start: data.start, row_window_size: data.size, row_count: data.count,
                            library_searching: data.searching === true, list_viewport_height: -1 })
        const page = slot(host, "list_page")
        verify(page !== null)
        // Creating the page alone reports nothing.
        compare(host.list_viewport_height, -1)
        const asked = Qt.createQmlObject("import QtTest; SignalSpy { signalName: 'request_visible_rows' }", test_case)
        asked.target = host
        spy.target = host
        spy.signalName = "load_catalog_page"
        host.height = data.height === 0 ? 0 : host.height - 150
        // Told once the change has settled.
        tryVerify(() => host.list_viewport_height >= 0)
        fuzzyCompare(host.list_viewport_height, page.list_visible_height, 0.01)
        compare(asked.count, data.visible_rows)
        compare(spy.count, data.shifts)
        if (data.shifts > 0)
            compare(spy.signalArguments[0][0], 1)
        asked.destroy()
    }

    // The album header's buttons keep within the page's margins and inside
    // the header, apart, at the default window's content width, in both
    // languages and at 100 and 150 %.
    function test_collection_buttons_keep_within_the_margins_data() {
        return [
            { tag: "es 100", english: false, size: 100 },
            { tag: "es 150", english: false, size: 150 },
            { tag: "en 100", english: true, size: 100 },
            { tag: "en 150", english: true, size: 150 },
            { tag: "es 100 wide", english: false, size: 100, width: 1100 },
        ]
    }

    function test_collection_buttons_keep_within_the_margins(data) {
        test_language.set_english(data.english)
        Theme.interface_scale_percent = data.size
        const s = data.size / 100
        const host = make({ content_view: ViewKey.Songs, filter_category: FilterKind.Albums, filter_title: "Mareas",
                            width: (data.width || 540) * s })
        const header = slot(host, "collection_slot")
        const right_margin = host.side_padding + host.page_width
        const names = ["play_collection_button", "queue_collection_button"]
        const boxes = names.map(name => {
            const button = findChild(header, name)
            const at = button.mapToItem(host, 0, 0)
            return { name: name, x: at.x, y: at.y, right: at.x + button.width, bottom: at.y + button.height,
                     text_width: findChild(button, "label").implicitWidth, width: button.width }
        })
        const header_top = header.mapToItem(host, 0, 0).y
        for (const b of boxes) {
            verify(b.right <= right_margin + 0.5, b.name + " ends at " + b.right + " past " + right_margin)
            verify(b.bottom <= header_top + header.height + 0.5, b.name + " below the header")
            verify(b.text_width <= b.width, b.name + " text cut")
        }
        const [a, b] = boxes
        verify(a.right <= b.x || a.bottom <= b.y, "the buttons overlap")
        verify(host.list_top >= header_top + header.height, "the list starts inside the header")
    }

    // The host hands the open collection's values to its header and
    // forwards both presses; a change of category keeps the same header.
    function test_collection_header_follows_the_host() {
        const host = make({ content_view: ViewKey.Songs, filter_category: FilterKind.Albums, filter_title: "Kind of Blue",
                            filter_value: "Miles Davis", row_count: 5 })
        const header = slot(host, "collection_slot")
        compare(findChild(header, "cover_placeholder").name, "albums")
        compare(findChild(header, "play_collection_button").text, "Reproducir álbum")
        compare(findChild(header, "collection_title").text, "Kind of Blue")
        compare(findChild(header, "collection_subtitle").text, "Miles Davis · Álbum · 5 canciones")
        verify(!present(header, "cover_image"))
        host.collection_covers = [blue_square()]
        verify(present(header, "cover_image"))
        compare(findChild(header, "cover_image").has_image, true)
        host.filter_category = FilterKind.Artists
        host.filter_title = "Miles Davis"
        host.row_count = 1
        compare(slot(host, "collection_slot"), header)
        compare(findChild(header, "cover_placeholder").name, "artists")
        compare(findChild(header, "play_collection_button").text, "Reproducir canciones")
        compare(findChild(header, "collection_subtitle").text, "Artista · 1 canción")
        spy.target = host
        spy.signalName = "play_collection"
        mouseClick(findChild(header, "play_collection_button"))
        compare(spy.count, 1)
        spy.signalName = "enqueue_collection"
        spy.clear()
        mouseClick(findChild(header, "queue_collection_button"))
        compare(spy.count, 1)
        // A genre, a folder or another view has no collection header.
        host.filter_category = FilterKind.Genres
        verify(!present(host, "collection_slot"))
    }

    Component {
        id: square_picture
        Rectangle { width: 40; height: 40; color: "#0000FF" }
    }

    function blue_square() {
        const picture = createTemporaryObject(square_picture, test_case)
        // The grab result lives only as long as its callback.
        let grabbed = null
        picture.grabToImage(result => { grabbed = result.image })
        tryVerify(() => grabbed !== null)
        return grabbed
    }

    function test_toolbar_and_breadcrumb_reach_the_host() {
        const host = make({ content_view: ViewKey.Songs, filter_category: FilterKind.Genres })
        spy.target = host
        spy.signalName = "close_collection"
        slot(host, "breadcrumb_slot").back_clicked()
        compare(spy.count, 1)
        spy.signalName = "open_view"
        spy.clear()
        slot(host, "tabs_slot").open_view(ViewKey.Albums)
        compare(spy.signalArguments[0][0], ViewKey.Albums)
        const toolbar = slot(host, "toolbar_slot")
        toolbar.save_as_playlist("Rock")
        compare(host.playlist_name_input, "Rock")
        compare(host.playlist_action, "collection")
        host.playlist_action = ""
    }

    // ---- playlist actions and dialogs ----

    function test_confirm_without_a_saved_name_keeps_the_dialog_data() {
        return [
            { tag: "create, empty name", action: "create", name: "" },
            { tag: "rename, empty name", action: "rename", name: "" },
            { tag: "collection, empty name", action: "collection", name: "" },
            // No save handler is installed here, so the save fails.
            { tag: "create, failed save", action: "create", name: "Viaje" },
            { tag: "collection, failed save", action: "collection", name: "Viaje" },
        ]
    }

    function test_confirm_without_a_saved_name_keeps_the_dialog(data) {
        const host = make({ content_view: ViewKey.Playlists, shown_playlist_description: "notas" })
        host.playlist_action = data.action
        host.playlist_name_input = data.name
        host.playlist_description_input = "typed"
        refreshes.clear()
        host.confirm_playlist_action()
        compare(host.playlist_action, data.action)
        compare(host.playlist_name_input, data.name)
        compare(host.playlist_description_input, "typed")
        compare(refreshes.count, 0)
        verify(host.dialogs_popup !== null && host.dialogs_popup.opened)
        host.playlist_action = ""
    }

    function test_delete_completes_and_refreshes_on_the_playlists_view_data() {
        return [
            { tag: "playlists view", view: ViewKey.Playlists, refresh: true },
            { tag: "songs view", view: ViewKey.Songs, refresh: false },
        ]
    }

    function test_delete_completes_and_refreshes_on_the_playlists_view(data) {
        const host = make({ content_view: data.view })
        host.playlist_action = "delete"
        host.playlist_search = "ro"
        host.playlist_page_offset = 24
        spy.target = host
        spy.signalName = "delete_playlist"
        refreshes.clear()
        host.confirm_playlist_action()
        compare(spy.count, 1)
        compare(host.playlist_action, "")
        compare(host.dialogs_popup, null)
        compare(refreshes.count, data.refresh ? 1 : 0)
        if (data.refresh) {
            compare(refreshes.signalArguments[0][0], "")
            compare(refreshes.signalArguments[0][1], 24)
        }
    }

    function test_clear_playlist_search() {
        const host = make()
        host.playlist_search = "jazz"
        host.playlist_page_offset = 12
        host.clear_playlist_search()
        compare(host.playlist_search, "")
        compare(host.playlist_page_offset, 0)
        compare(refreshes.count, 1)
        compare(refreshes.signalArguments[0][0], "")
        compare(refreshes.signalArguments[0][1], 0)
    }

    function test_dialog_per_action_data() {
        return [
            { tag: "create", action: "create", title: "Crear PlayList", confirm: "Guardar PlayList", height: 286,
              description: "", show_stored: false, name_field: true, description_field: true },
            { tag: "rename", action: "rename", title: "Editar PlayList", confirm: "Guardar PlayList", height: 286,
              description: "notas", show_stored: true, name_field: true, description_field: true },
            { tag: "collection", action: "collection", title: "Guardar como PlayList", confirm: "Guardar PlayList",
              height: 170, description: "", show_stored: false, name_field: true, description_field: false },
            { tag: "delete", action: "delete", title: "Eliminar PlayList", confirm: "Eliminar PlayList", height: 170,
              description: "", show_stored: false, name_field: false, description_field: false },
        ]
    }

    function test_dialog_per_action(data) {
        const host = make({ shown_playlist_description: "notas", playlist_description_input: "old" })
        spy.target = host
        spy.signalName = "reset_cover_editor"
        const revision = host.playlist_dialog_revision
        host.playlist_action = data.action
        compare(host.playlist_dialog_revision, revision + 1)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], data.show_stored)
        compare(host.playlist_description_input, data.description)
        const popup = host.dialogs_popup
        verify(popup !== null && popup.opened)
        const layer = popup.contentItem
        compare(findChild(layer, "dialog_title").text, data.title)
        compare(findChild(layer, "confirm_button").label, data.confirm)
        compare(findChild(layer, "cancel_button").label, "Cancelar")
        compare(present(layer, "name_field") !== null, data.name_field)
        compare(present(layer, "description_field") !== null, data.description_field)
        fuzzyCompare(popup.height, data.height, 0.01)
        fuzzyCompare(popup.width, 410, 0.01)
        fuzzyCompare(popup.x, (host.width - 410) / 2, 0.01)
        fuzzyCompare(popup.y, 104, 0.01)

        mouseClick(findChild(layer, "cancel_button"))
        compare(host.playlist_action, "")
        compare(host.dialogs_popup, null)
        compare(host.playlist_dialog_revision, revision + 2)
    }

    function test_dialog_is_replaced_and_keeps_the_host_texts() {
        const host = make({ shown_playlist_description: "notas" })
        host.playlist_name_input = "Viaje"
        host.playlist_action = "rename"
        const first = host.dialogs_popup
        spy.target = host
        spy.signalName = "reset_cover_editor"
        host.playlist_action = "create"
        verify(host.dialogs_popup !== first)
        compare(host.playlist_description_input, "")
        compare(spy.signalArguments[0][0], false)
        // Setting the same action again changes nothing.
        const second = host.dialogs_popup
        host.playlist_action = "create"
        compare(host.dialogs_popup, second)
        compare(spy.count, 1)
        host.playlist_action = ""
    }

    function test_dialog_fields_write_the_host_and_keys_press_buttons() {
        const host = make({ content_view: ViewKey.Playlists })
        host.playlist_action = "create"
        const layer = host.dialogs_popup.contentItem
        const input = findChild(findChild(layer, "name_field"), "input")
        tryVerify(() => input.activeFocus)
        keyClick(Qt.Key_V)
        keyClick(Qt.Key_A)
        compare(host.playlist_name_input, "va")
        // Return on a focused cancel button acts like a click.
        const cancel = findChild(layer, "cancel_button")
        cancel.forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(host.playlist_action, "")
    }

    // The dialog goes as Cancel makes it go: by Escape, with the keyboard in
    // its name field or (a delete confirmation has none) in the card, and
    // when the host turns to another view or collection, whose playlist the
    // action would otherwise touch. A press outside keeps it.
    function test_dialog_closes_on_escape_and_with_its_view_data() {
        return [
            { tag: "escape in the name field", action: "create", change: "escape" },
            { tag: "escape in a delete confirmation", action: "delete", change: "escape" },
            { tag: "another view", action: "create", change: "content_view", value: ViewKey.Songs },
            { tag: "another kind of collection", action: "collection", change: "filter_category", value: FilterKind.Unfiltered },
            { tag: "another collection", action: "collection", change: "filter_value", value: "Otra" },
            { tag: "another playlist", action: "delete", change: "shown_playlist_id", value: 8 },
        ]
    }

    function test_dialog_closes_on_escape_and_with_its_view(data) {
        const host = make({ content_view: ViewKey.Playlists, filter_category: FilterKind.Playlist, filter_value: "Viaje",
                            shown_playlist_id: 7 })
        spy.target = host
        spy.signalName = "delete_playlist"
        host.playlist_name_input = "Nueva"
        host.playlist_action = data.action
        const popup = host.dialogs_popup
        const layer = popup.contentItem
        if (data.action !== "delete")
            tryVerify(() => findChild(findChild(layer, "name_field"), "input").activeFocus)
        else
            tryVerify(() => layer.activeFocus || findChild(layer, "PlaylistDialogsLayer").activeFocus)
        mousePress(stage.contentItem, 880, 680)
        mouseRelease(stage.contentItem, 880, 680)
        verify(popup.opened)
        compare(host.playlist_action, data.action)

        if (data.change === "escape")
            keyClick(Qt.Key_Escape)
        else
            host[data.change] = data.value
        compare(host.playlist_action, "")
        compare(host.dialogs_popup, null)
        compare(spy.count, 0)
        compare(host.playlist_name_input, "Nueva")
    }

    function test_dialog_narrow_host_and_revision_saturates() {
        const host = make()
        host.width = 300
        host.playlist_dialog_revision = 2147483647
        host.playlist_action = "delete"
        compare(host.playlist_dialog_revision, 2147483647)
        fuzzyCompare(host.dialogs_popup.width, 300, 0.01)
        fuzzyCompare(host.dialogs_popup.x, 0, 0.01)
        host.playlist_action = ""
    }

    // ---- playlist switcher ----

    function playlist_rows(n) {
        let rows = []
        for (let i = 0; i < n; ++i)
            rows.push({ name: "Lista " + i, song_count: i, id: 100 + i })
        return rows
    }

    function open_switcher(host) {
        host.show_playlist_switcher()
        const popup = host.switcher_popup
        verify(popup !== null)
        tryVerify(() => popup.opened)
        return popup
    }

    function test_switcher_opens_clean_with_the_search_focused() {
        const host = make({ content_view: ViewKey.Songs })
        host.playlist_search = "old"
        host.playlist_page_offset = 12
        const popup = open_switcher(host)
        compare(host.playlist_search, "")
        compare(host.playlist_page_offset, 0)
        compare(refreshes.count, 1)
        compare(refreshes.signalArguments[0][0], "")
        compare(refreshes.signalArguments[0][1], 0)
        const input = findChild(popup.contentItem, "switcher_search_input")
        tryVerify(() => input.activeFocus)
        fuzzyCompare(popup.x, 36, 0.01)
        fuzzyCompare(popup.y, 48, 0.01)

        // Typing: the placeholder goes, the clear button comes, the input
        // narrows by 26 px and the first page is asked for.
        const width_before = input.width
        refreshes.clear()
        keyClick(Qt.Key_R)
        compare(host.playlist_search, "r")
        compare(refreshes.signalArguments[0][0], "r")
        compare(refreshes.signalArguments[0][1], 0)
        compare(present(popup.contentItem, "PlaylistSearchPlaceholder"), null)
        verify(present(popup.contentItem, "PlaylistSearchClearButton") !== null)
        fuzzyCompare(input.width, width_before - 26, 0.01)

        // Escape with text clears it; the switcher stays open.
        keyClick(Qt.Key_Escape)
        compare(host.playlist_search, "")
        verify(present(popup.contentItem, "PlaylistSearchPlaceholder") !== null)
        verify(popup.opened)

        // A second opening leaves one switcher, the new one, on a clean search.
        keyClick(Qt.Key_X)
        const again = open_switcher(host)
        verify(again !== popup)
        compare(host.playlist_search, "")
        host.close_switcher()
    }

    function test_switcher_clear_button() {
        const host = make({ content_view: ViewKey.Songs })
        const popup = open_switcher(host)
        keyClick(Qt.Key_A)
        const clear = findChild(popup.contentItem, "PlaylistSearchClearButton")
        compare(clear.Accessible.name, "Borrar búsqueda")
        refreshes.clear()
        mouseClick(clear)
        compare(host.playlist_search, "")
        compare(refreshes.signalArguments[0][0], "")
        compare(present(popup.contentItem, "PlaylistSearchClearButton"), null)
        host.close_switcher()
    }

    // The clear button goes with the text it clears and gives the keyboard
    // back to the field: typing goes on there, Escape clears, and Escape
    // on the empty search closes the switcher.
    function test_switcher_search_keeps_the_keyboard_after_its_clear_button() {
        const host = make({ content_view: ViewKey.Songs })
        const popup = open_switcher(host)
        const input = findChild(popup.contentItem, "switcher_search_input")
        keyClick(Qt.Key_A)
        mouseClick(findChild(popup.contentItem, "PlaylistSearchClearButton"))
        compare(host.playlist_search, "")
        verify(input.activeFocus)
        keyClick(Qt.Key_B)
        compare(host.playlist_search, "b")
        keyClick(Qt.Key_Escape)
        compare(host.playlist_search, "")
        verify(popup.opened)
        keyClick(Qt.Key_Escape)
        compare(host.switcher_popup, null)
        tryVerify(() => !popup || !popup.opened)
    }

    // The list picker that opened it belongs to the view shown.
    function test_switcher_closes_when_the_host_turns_elsewhere_data() {
        return [
            { tag: "another view", change: "content_view", value: ViewKey.Albums },
            { tag: "another kind of collection", change: "filter_category", value: FilterKind.Playlist },
            { tag: "another collection", change: "filter_value", value: "Otra" },
        ]
    }

    function test_switcher_closes_when_the_host_turns_elsewhere(data) {
        const host = make({ content_view: ViewKey.Songs })
        const popup = open_switcher(host)
        host[data.change] = data.value
        compare(host.switcher_popup, null)
        tryVerify(() => !popup || !popup.opened)
    }

    // Both popups are the host's: when the host goes, so do they.
    function test_popups_go_with_their_host() {
        const host = make({ content_view: ViewKey.Songs })
        const switcher = open_switcher(host)
        host.playlist_action = "create"
        const dialog = host.dialogs_popup
        verify(dialog.opened)
        host.destroy()
        tryVerify(() => (!switcher || !switcher.visible) && (!dialog || !dialog.visible))
    }

    function test_switcher_height_data() {
        return [
            { tag: "no rows", rows: 0, more: false, offset: 0, height: 161 },
            { tag: "one row", rows: 1, more: false, offset: 0, height: 205 },
            { tag: "one row and a pager", rows: 1, more: true, offset: 0, height: 241 },
            { tag: "a later page", rows: 2, more: false, offset: 12, height: 285 },
            { tag: "six rows", rows: 6, more: false, offset: 0, height: 405 },
            { tag: "twelve rows and more", rows: 12, more: true, offset: 0, height: 405 },
        ]
    }

    function test_switcher_height(data) {
        PlaylistPickerState.playlists = playlist_rows(data.rows)
        PlaylistPickerState.many_playlists = data.more
        const host = make({ content_view: ViewKey.Songs })
        const popup = open_switcher(host)
        host.playlist_page_offset = data.offset
        // The Spanish footer takes two lines even in the widest panel.
        verify(popup.footer_extra_height > 0)
        fuzzyCompare(popup.height, data.height + popup.footer_extra_height, 0.01)
        fuzzyCompare(popup.width, 325, 0.01)
        const pager = present(popup.contentItem, "PlaylistPagerBar")
        compare(pager !== null, data.more || data.offset > 0)
        if (pager) {
            compare(findChild(pager, "switcher_previous").visible, data.offset > 0)
            compare(findChild(pager, "switcher_next").visible, data.more)
        }
        host.close_switcher()
    }

    function test_switcher_pages() {
        PlaylistPickerState.playlists = playlist_rows(12)
        PlaylistPickerState.many_playlists = true
        const host = make({ content_view: ViewKey.Songs })
        const popup = open_switcher(host)
        host.playlist_search = "a"
        refreshes.clear()
        const pager = findChild(popup.contentItem, "PlaylistPagerBar")
        mouseClick(findChild(pager, "switcher_next"))
        compare(host.playlist_page_offset, 12)
        compare(refreshes.signalArguments[0][0], "a")
        compare(refreshes.signalArguments[0][1], 12)
        mouseClick(findChild(pager, "switcher_previous"))
        compare(host.playlist_page_offset, 0)
        compare(refreshes.signalArguments[1][1], 0)
        host.close_switcher()
    }

    // The page steps are the list's own page buttons: their label is their
    // tooltip, at the button's full height and text size.
    function test_switcher_page_buttons_data() {
        return [
            { tag: "es 100", english: false, size: 100, previous: "Anterior", next: "Siguiente" },
            { tag: "en 150", english: true, size: 150, previous: "Previous", next: "Next" },
        ]
    }

    function test_switcher_page_buttons(data) {
        test_language.set_english(data.english)
        Theme.interface_scale_percent = data.size
        const s = data.size / 100
        PlaylistPickerState.playlists = playlist_rows(12)
        PlaylistPickerState.many_playlists = true
        const host = make({ content_view: ViewKey.Songs })
        const popup = open_switcher(host)
        host.playlist_page_offset = 12
        const pager = present(popup.contentItem, "PlaylistPagerBar")
        const buttons = [[findChild(pager, "switcher_previous"), data.previous],
                         [findChild(pager, "switcher_next"), data.next]]
        for (const [button, text] of buttons) {
            compare(button.label, text)
            compare(button.tooltip, text)
            fuzzyCompare(button.height, 32 * s, 0.01)
            fuzzyCompare(findChild(button, "page_button_label").font.pixelSize, 15 * s, 0.5)
        }
        host.close_switcher()
    }

    function test_switcher_entries() {
        PlaylistPickerState.playlists = [
            { name: "Viaje", song_count: 1, id: 7 },
            { name: "<b>Noche</b>", song_count: 12, id: 9 },
        ]
        PlaylistPickerState.library_song_count = 1
        const host = make({ content_view: ViewKey.Songs, filter_category: FilterKind.Playlist, shown_playlist_id: 9,
                            playing_playlist_id: 7 })
        const popup = open_switcher(host)
        const all = findChild(popup.contentItem, "switcher_all_music")
        compare(all.title, "Toda mi música")
        compare(all.subtitle, "1 canción")
        compare(all.current, false)
        const list = findChild(popup.contentItem, "switcher_list")
        tryVerify(() => list.itemAtIndex(1) !== null)
        const first = list.itemAtIndex(0)
        const second = list.itemAtIndex(1)
        compare(first.subtitle, "1 canción · reproduciendo")
        compare(second.subtitle, "12 canciones")
        compare(first.current, false)
        compare(second.current, true)
        // The playing playlist's dot: 8 px, 22 px from the right end,
        // centred; titles are bold while playing or open.
        const dot = present(first, "playing_dot")
        verify(dot !== null)
        compare(present(second, "playing_dot"), null)
        fuzzyCompare(dot.x, first.width - 22, 0.01)
        fuzzyCompare(dot.width, 8, 0.01)
        fuzzyCompare(dot.height, 8, 0.01)
        fuzzyCompare(dot.y + dot.height / 2, first.height / 2, 0.01)
        compare(findChild(first, "entry_title").font.weight, Font.Bold)
        compare(findChild(second, "entry_title").font.weight, Font.Bold)
        compare(findChild(all, "entry_title").font.weight, Font.Medium)
        verify(findChild(first, "entry_title").width <= first.width - 64)
        host.playing_playlist_id = 9
        compare(present(first, "playing_dot"), null)
        verify(present(second, "playing_dot") !== null)
        compare(findChild(second, "entry_title").textFormat, Text.PlainText)

        spy.target = host
        spy.signalName = "open_collection"
        mouseClick(second)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], FilterKind.Playlist)
        compare(spy.signalArguments[0][1], "<b>Noche</b>")
        compare(spy.signalArguments[0][2], "9")
        compare(host.switcher_popup, null)
    }

    // A switcher entry's title in the heading colour and its line in the
    // secondary text colour; the open playlist on the selection fill.
    function test_switcher_entry_colours_data() {
        return [
            { tag: "modern light", classic: false, dark: false, heading: "#314867", secondary: "#7889A1",
              selected: "#E1EDFF" },
            { tag: "classic dark", classic: true, dark: true, heading: "#F8F2FF", secondary: "#BAA9CE",
              selected: "#392548" }
        ]
    }

    function test_switcher_entry_colours(data) {
        Theme.classic_look = data.classic
        Theme.dark_mode = data.dark
        PlaylistPickerState.playlists = [ { name: "Viaje", song_count: 1, id: 7 } ]
        const host = make({ content_view: ViewKey.Songs, filter_category: FilterKind.Playlist, shown_playlist_id: 7 })
        const popup = open_switcher(host)
        const list = findChild(popup.contentItem, "switcher_list")
        tryVerify(() => list.itemAtIndex(0) !== null)
        const entry = list.itemAtIndex(0)
        verify(Qt.colorEqual(findChild(entry, "entry_title").color, data.heading), "title")
        verify(Qt.colorEqual(findChild(entry, "entry_subtitle").color, data.secondary), "line")
        verify(Qt.colorEqual(entry.color, data.selected), "selected fill")
    }

    function test_switcher_all_music_and_outside_press() {
        const host = make({ content_view: ViewKey.Favorites })
        let popup = open_switcher(host)
        compare(findChild(popup.contentItem, "switcher_all_music").current, true)
        spy.target = host
        spy.signalName = "open_view"
        mouseClick(findChild(popup.contentItem, "switcher_all_music"))
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], ViewKey.Songs)
        compare(host.switcher_popup, null)

        // A press inside keeps it; a press outside closes it.
        popup = open_switcher(host)
        mouseClick(findChild(popup.contentItem, "switcher_footer"))
        verify(popup.opened)
        mousePress(stage.contentItem, 880, 680)
        mouseRelease(stage.contentItem, 880, 680)
        tryCompare(host, "switcher_popup", null)
    }

    function test_switcher_stays_inside_a_small_window() {
        PlaylistPickerState.playlists = playlist_rows(12)
        const host = make({ content_view: ViewKey.Songs })
        host.width = 300
        const popup = open_switcher(host)
        fuzzyCompare(popup.width, 300 - 36, 0.01)
        host.close_switcher()
    }

    function test_switcher_geometry_follows_interface_size_data() {
        return [
            { tag: "80", size: 80, x: 28.8, y: 38.4 },
            { tag: "150", size: 150, x: 54, y: 72 },
        ]
    }

    function test_switcher_geometry_follows_interface_size(data) {
        Theme.interface_scale_percent = data.size
        const host = make({ content_view: ViewKey.Songs })
        const popup = open_switcher(host)
        fuzzyCompare(popup.x, data.x, 0.01)
        fuzzyCompare(popup.y, data.y, 0.01)
        fuzzyCompare(popup.height, 161 * Theme.scale + popup.footer_extra_height, 0.01)
        host.close_switcher()
    }

    // The footer is shown whole at the default window (a 540 px content
    // host at 100 %, grown with the interface size) in both languages: it
    // wraps, the panel grows, and the list above it stays clear of it.
    function test_switcher_footer_whole_data() {
        let rows = []
        for (const english of [false, true])
            for (const percent of [100, 150])
                for (const count of [0, 12])
                    rows.push({ tag: (english ? "en " : "es ") + percent + " with " + count + " playlists",
                                english: english, percent: percent, count: count })
        return rows
    }

    function test_switcher_footer_whole(data) {
        Theme.interface_scale_percent = data.percent
        test_language.set_english(data.english)
        PlaylistPickerState.playlists = playlist_rows(data.count)
        const host = make({ content_view: ViewKey.Songs })
        host.width = 540 * Theme.scale
        const popup = open_switcher(host)
        const footer = findChild(popup.contentItem, "switcher_footer")
        verify(footer.contentWidth <= footer.width + 0.01, "no wider than the panel")
        compare(footer.truncated, false)
        verify(footer.y + footer.height <= popup.height + 0.01, "inside the panel")
        const list = findChild(popup.contentItem, "switcher_list")
        if (list)
            verify(list.y + list.height <= footer.y + 0.01, "the list ends above the footer")
        host.close_switcher()
        test_language.set_english(false)
    }

    function test_texts_in_english() {
        test_language.set_english(true)
        const host = make({ content_view: ViewKey.Songs })
        const popup = open_switcher(host)
        compare(findChild(popup.contentItem, "switcher_all_music").title, "All my music")
        compare(findChild(popup.contentItem, "switcher_footer").text,
                "Browse another playlist without stopping playback.")
        host.close_switcher()
        host.playlist_action = "delete"
        compare(findChild(host.dialogs_popup.contentItem, "dialog_title").text, "Delete playlist")
        compare(findChild(host.dialogs_popup.contentItem, "cancel_button").label, "Cancel")
        host.playlist_action = ""
        host.filter_category = FilterKind.Directory
        compare(host.empty_title, "No songs in this selection")
    }
}
