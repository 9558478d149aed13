import QtQuick
import QtTest
import Melvo

TestCase {
    id: tc
    name: "ItemRows"
    width: 1200
    height: 400
    visible: true
    when: windowShown

    // The content host the rows hold: the songs table of "Canciones"; its
    // derived members (the row height, the picker's selection mode) follow
    // the view as they do in the window.
    Component {
        id: host_component
        MainContentHost {
            // Only its members are read; its own pages stay out of sight.
            visible: false
            content_view: ViewKey.Songs
            song_list_view: true
            queue_shortcut: "Ctrl+E"
            context_menu_key: 99
        }
    }

    // The page's rows by slot, under the row model's role names; a role a
    // record leaves out holds the empty cell.
    readonly property var records: [
        { kind: RowKind.Track, title: "Uno", label: "Uno · A", position: 0, song_key: 5000000011 },
        { kind: RowKind.Directory, title: "Música", subtitle: "12 canciones", value: "/música", open_key: "src1" },
        { kind: RowKind.Playlist, label: "Mi lista", value: "7", open_key: "7" },
        { kind: RowKind.Group, label: "Rock", value: "Rock" },
        { kind: RowKind.FolderGroup, subtitle: "3", value: "/música/a", open_key: "/música/a", group_end: 3 },
        { kind: RowKind.Track, title: "Dos", label: "Dos · B", position: 5, unavailable: true, song_key: 16 },
        { kind: RowKind.Track, title: "Tres", label: "Tres · C", position: 4, song_key: 15 },
        { kind: RowKind.FolderGroup, subtitle: "2 canciones · 0:06", value: "Grabaciones de la gira de primavera por el norte",
          open_key: "/música/gira", group_end: 5 },
        { kind: RowKind.FolderGroup, subtitle: "2 canciones · 0:06", value: "Jazz", open_key: "/música/jazz", group_end: 7,
          folded: true }
    ]
    readonly property var empty_record: ({
        kind: RowKind.Empty, title: "", artist: "", album: "", duration: "", bitrate: "", format: "", size: "", year: "",
        genre: "", position: -1, favorite: false, unavailable: false, cover: "", song_key: 0, section_label: "",
        value: "", subtitle: "", label: "", open_key: "", group_end: -1, hidden: false, folded: false
    })

    // A list page whose list shows the given slots, one row each, from a
    // row model with the catalog's roles.
    Component {
        id: page_component
        Item {
            id: fixture_page
            property var host: null
            property real list_width: 800
            property real list_viewport_y: 0
            property real list_content_offset: 0
            property alias rows: rows
            property alias list: list
            readonly property RowPlace place: RowPlace {
                list_width: fixture_page.list_width
                list_viewport_y: fixture_page.list_viewport_y
                list_content_offset: fixture_page.list_content_offset
                page_height: fixture_page.height
            }
            width: 800
            height: 400
            ListModel {
                id: rows
            }
            ListView {
                id: list
                anchors.fill: parent
                model: rows
                delegate: LibraryListRow {
                    host: fixture_page.host
                    page: fixture_page.place
                }
            }
        }
    }

    Component {
        id: spy_component
        SignalSpy {}
    }

    function record(slot) {
        return Object.assign({}, empty_record, slot >= 0 ? records[slot] : {}, { slot: slot })
    }

    // The rows of `slots`, in list order; `row` is the one at `at`.
    function make_list(slots, at) {
        const host = createTemporaryObject(host_component, tc)
        const page = createTemporaryObject(page_component, tc, { host: host })
        for (const slot of slots)
            page.rows.append(record(slot))
        page.list.forceLayout()
        const row = page.list.itemAtIndex(at)
        verify(row, "row " + at)
        return { host: host, page: page, row: row }
    }

    function make_row(slot) {
        return make_list([slot], 0)
    }

    function spy(target, signal_name) {
        return createTemporaryObject(spy_component, tc, { target: target, signalName: signal_name })
    }

    function cleanup() {
        Theme.interface_scale_percent = 100
        Theme.classic_look = false
        Theme.dark_mode = false
        test_language.set_english(false)
        PlaylistPickerState.picker_added_flags = undefined
        PlaylistPickerState.picker_playlist_id = -1
    }

    // Which child each kind shows, song table on and off.
    function test_children_by_kind_data() {
        return [
            { tag: "track, song table", slot: 0, list: true, shown: "track_row" },
            { tag: "track, action bar", slot: 0, list: false, shown: "action_bar" },
            { tag: "directory", slot: 1, list: false, shown: "folder_row" },
            { tag: "playlist", slot: 2, list: false, shown: "playlist_row_button" },
            { tag: "group", slot: 3, list: false, shown: "group_label" },
            { tag: "folder group", slot: 4, list: true, shown: "folder_group_header" },
            { tag: "page not loaded", slot: -1, list: true, shown: "loading_placeholder" }
        ]
    }

    function test_children_by_kind(data) {
        const r = make_row(data.slot)
        r.host.song_list_view = data.list
        const names = ["track_row", "action_bar", "folder_row", "playlist_row_button", "group_label",
                       "folder_group_header", "loading_placeholder"]
        for (const name of names) {
            const child = findChild(r.row, name)
            const on = child.active !== undefined ? child.active : child.visible
            compare(on, name === data.shown, name)
        }
    }

    // The row's own tooltip, made on the first hover: a group row names the
    // collection it opens; songs and folders keep the row's general hint.
    function test_row_tooltip_by_kind_data() {
        return [
            { tag: "track", slot: 0, list: true, text: "Seleccionar canción o abrir/plegar carpeta" },
            { tag: "group", slot: 3, list: false, text: "Abrir Rock" },
            { tag: "group in English", slot: 3, list: false, english: true, text: "Open Rock" },
            { tag: "folder group", slot: 4, list: true, text: "Seleccionar canción o abrir/plegar carpeta" },
        ]
    }
    function test_row_tooltip_by_kind(data) {
        test_language.set_english(data.english === true)
        const r = make_row(data.slot)
        r.host.song_list_view = data.list
        mouseMove(r.row, r.row.width - 40, r.row.height / 2)
        let area = null
        tryVerify(() => (area = findChild(r.row, "tooltip_area")) !== null)
        compare(area.text, data.text)
    }

    // The first song of a day in "Recientes" carries the day's name above
    // its song line: bold, whole, 22 px × s high at the row's top.
    function test_recent_day_heading_data() {
        return [
            { tag: "100", percent: 100, english: false, text: "Semana pasada" },
            { tag: "150 in English", percent: 150, english: true, text: "Last week" },
        ]
    }

    function test_recent_day_heading(data) {
        Theme.interface_scale_percent = data.percent
        test_language.set_english(data.english)
        const r = make_row(0)
        r.page.rows.setProperty(0, "section_label", "Semana pasada")
        const heading = findChild(r.row, "recent_heading")
        compare(heading.visible, false)
        r.host.content_view = ViewKey.Recent
        compare(heading.visible, true)
        compare(heading.text, data.text)
        compare(heading.font.weight, Font.Bold)
        compare(heading.y, 0)
        fuzzyCompare(heading.height, 22 * Theme.scale, 0.001)
        compare(heading.truncated, false)
        fuzzyCompare(heading.width, heading.implicitWidth, 0.001)
        fuzzyCompare(findChild(r.row, "track_row").y, 22 * Theme.scale, 0.001)
    }

    // The day's name is in the section heading colour of each look.
    function test_recent_day_heading_colour_data() {
        return [
            { tag: "classic dark", classic: true, dark: true, colour: "#F8F2FF" },
            { tag: "classic light", classic: true, dark: false, colour: "#302640" },
            { tag: "dark", classic: false, dark: true, colour: "#D9E7F9" },
            { tag: "light", classic: false, dark: false, colour: "#314867" }
        ]
    }

    function test_recent_day_heading_colour(data) {
        Theme.classic_look = data.classic
        Theme.dark_mode = data.dark
        const r = make_row(0)
        r.page.rows.setProperty(0, "section_label", "Hoy")
        r.host.content_view = ViewKey.Recent
        const heading = findChild(r.row, "recent_heading")
        verify(heading.visible)
        verify(Qt.colorEqual(heading.color, data.colour), String(heading.color))
    }

    Component {
        id: song_menu_component
        SongContextMenu {}
    }

    // The row's own tooltip area, made as the pointer comes over the row.
    function row_tooltip(row) {
        return findChild(findChild(row, "row_touch"), "tooltip_area")
    }

    // A song row explains itself only where nothing inside it does: from
    // its texts onto its queue button, the row's tooltip closes and the
    // button's own opens, and the row's hover fill still follows the
    // pointer. A right click closes the row's tooltip, and no rest on the
    // row brings it back over the song menu the click opened.
    function test_row_tooltip_gives_way_to_its_buttons_and_menu() {
        const r = make_row(0)
        let menu = null
        const open_menu = () => {
            menu = createTemporaryObject(song_menu_component, r.page, { host: r.host })
            menu.open()
        }
        r.page.place.song_menu_requested.connect(open_menu)
        const queue = findChild(findChild(r.row, "track_row"), "queue_button")
        mouseMove(tc, tc.width - 2, tc.height - 2)
        mouseMove(r.row, 300, r.row.height / 2)
        let row_area = null
        tryVerify(() => (row_area = row_tooltip(r.row)) !== null && row_area.popup_item !== null, 1500)
        compare(row_area.popup_item.bubble.text, "Seleccionar canción o abrir/plegar carpeta")
        compare(r.row.color, Theme.surface_9)
        mouseMove(queue, 12, 12)
        compare(row_area.popup_item, null)
        tryVerify(() => queue.tooltip_area !== null && queue.tooltip_area.popup_item !== null, 1500)
        compare(queue.tooltip_area.popup_item.bubble.text, "Añadir a la cola")
        mouseMove(queue, 13, 13)
        wait(700)
        compare(row_area.popup_item, null)
        // Back on the texts; a right click there opens the song menu just
        // below the pointer.
        mouseMove(r.row, 300, r.row.height / 2)
        tryCompare(queue.tooltip_area, "popup_item", null)
        tryVerify(() => row_area.popup_item !== null, 1500)
        mouseClick(r.row, 300, r.row.height / 2, Qt.RightButton)
        verify(menu !== null)
        tryCompare(menu, "opened", true)
        compare(row_area.popup_item, null)
        mouseMove(r.row, 302, r.row.height / 2 - 2)
        wait(700)
        compare(row_area.popup_item, null)
        r.page.place.song_menu_requested.disconnect(open_menu)
        menu.close()
        mouseMove(tc, tc.width - 2, tc.height - 2)
    }

    function test_click_selects_song_and_double_click_plays_track_id() {
        const r = make_row(5)
        const play = spy(r.host, "play_song")
        const focus = spy(r.host, "return_focus")
        mouseClick(r.row, 10, 10)
        compare(r.host.selected_position, 5)
        compare(r.host.context_menu_key, 0)
        compare(r.host.list_focused, true)
        compare(focus.count, 1)
        mouseDoubleClickSequence(r.row, 10, 10)
        compare(play.count, 1)
        compare(play.signalArguments[0][0], 16)
        compare(r.row.color, Theme.selected_song_fill)
    }

    function test_double_click_folds_folder_group_once() {
        const r = make_row(4)
        const toggle = spy(r.host, "set_group_expanded")
        mouseDoubleClickSequence(r.row, 10, 10)
        compare(toggle.count, 1)
        compare(toggle.signalArguments[0][0], "/música/a")
        compare(toggle.signalArguments[0][1], 3)
    }

    // (A sub-folder row opens on a single click, as in the folder views.)
    function test_double_click_opens_data() {
        return [
            { tag: "playlist in playlists", slot: 2, view: ViewKey.Playlists, kind: FilterKind.Playlist, label: "7", value: "7" },
            { tag: "group in albums", slot: 3, view: ViewKey.Albums, kind: FilterKind.Albums, label: "Rock", value: "" }
        ]
    }

    function test_double_click_opens(data) {
        const r = make_row(data.slot)
        r.host.song_list_view = false
        r.host.content_view = data.view
        const open = spy(r.host, "open_collection")
        mouseDoubleClickSequence(r.row, 600, 10)
        compare(open.count, 1)
        compare(Array.from(open.signalArguments[0]), [data.kind, data.label, data.value])
    }

    function test_unloaded_row_ignores_clicks() {
        const r = make_row(-1)
        const play = spy(r.host, "play_song")
        mouseDoubleClickSequence(r.row, 10, 10)
        compare(play.count, 0)
        compare(r.host.context_menu_key, 99)
    }

    function test_action_bar_buttons_pass_track_id() {
        const r = make_row(0)
        r.host.song_list_view = false
        r.host.shown_playlist_id = 0
        const bar = findChild(r.row, "action_bar").item
        verify(bar)
        const calls = [["queue_button", "enqueue_song"], ["favorite_button", "toggle_favorite"],
                       ["playlist_button", "add_track_to_playlist"]]
        for (const [button, signal_name] of calls) {
            const s = spy(r.host, signal_name)
            mouseClick(findChild(bar, button))
            compare(s.count, 1, button)
            compare(s.signalArguments[0][0], 5000000011, button)
        }
        compare(findChild(bar, "queue_button").tooltip_text, "Añadir a la cola (Ctrl+E): Uno · A")
    }

    // A label that ends in the song's length (the details display's)
    // gives up its other parts first: the length stays whole after the
    // cut head, and the cut label gives its whole text for the row's
    // tooltip; a label without the length at its end is one text.
    function test_action_bar_label_keeps_its_length_data() {
        const head = "Canción de treinta letras, sí. · Los Niños Índigo — Señales del Norte · Rock"
        return [
            { tag: "details, cut", label: head + " · 75:00", duration: "75:00", width: 300, length: " · 75:00",
              cut: true },
            { tag: "details, whole", label: "Eco · Pop · 0:01", duration: "0:01", width: 700, length: " · 0:01",
              cut: false },
            { tag: "title and artist, cut", label: head, duration: "75:00", width: 300, length: "", cut: true },
            { tag: "no length", label: "Eco · Pop", duration: "", width: 700, length: "", cut: false }
        ]
    }

    function test_action_bar_label_keeps_its_length(data) {
        const r = make_row(0)
        r.host.song_list_view = false
        r.page.list_width = data.width
        r.page.rows.setProperty(0, "label", data.label)
        r.page.rows.setProperty(0, "duration", data.duration)
        const bar = findChild(r.row, "action_bar").item
        const label = findChild(bar, "label")
        const length = findChild(bar, "label_length")
        compare(length.visible, data.length !== "")
        compare(label.text + (length.visible ? length.text : ""), data.label)
        compare(label.truncated, data.cut)
        compare(label.Accessible.name, data.label)
        if (length.visible) {
            // Right after the painted head, inside the label's room.
            fuzzyCompare(length.x, label.x + Math.min(label.width, label.contentWidth), 0.01)
            verify(length.x + length.implicitWidth <= 8 + bar.label_width + 0.5,
                   "length ends at " + (length.x + length.implicitWidth))
        }
        compare(bar.cut_label_at(label.x + 4), data.cut ? data.label : "")
        compare(bar.cut_label_at(8 + bar.label_width + 2), "")
    }

    function test_action_bar_disabled_buttons() {
        const r = make_row(5)
        r.host.song_list_view = false
        const bar = findChild(r.row, "action_bar").item
        const enqueue = spy(r.host, "enqueue_song")
        const add = spy(r.host, "add_track_to_playlist")
        mouseClick(findChild(bar, "queue_button"))
        mouseClick(findChild(bar, "playlist_button"))
        compare(enqueue.count, 0)
        compare(add.count, 0)
        compare(findChild(bar, "queue_button").tooltip_text, "Archivo no disponible")
        compare(findChild(bar, "label").opacity, 0.45)
    }

    function test_action_bar_view_buttons_data() {
        return [
            { tag: "playlist in playlists", view: ViewKey.Playlists, section: FilterKind.Playlist, grip: true, remove: true, file: false },
            { tag: "playlist elsewhere", view: ViewKey.Songs, section: FilterKind.Playlist, grip: false, remove: true, file: false },
            { tag: "individual files", view: ViewKey.Files, section: FilterKind.Unfiltered, grip: false, remove: false, file: true },
            { tag: "other view", view: ViewKey.Albums, section: FilterKind.Albums, grip: false, remove: false, file: false }
        ]
    }

    function test_action_bar_view_buttons(data) {
        const r = make_row(0)
        r.host.song_list_view = false
        r.host.content_view = data.view
        r.host.filter_category = data.section
        const bar = findChild(r.row, "action_bar").item
        compare(findChild(bar, "drag_grip").visible, data.grip)
        compare(findChild(bar, "remove_from_playlist_button").visible, data.remove)
        compare(findChild(bar, "remove_file_button").visible, data.file)
        const cells = (data.grip ? 1 : 0) + (data.remove ? 1 : 0) + (data.file ? 1 : 0)
        compare(bar.label_width, r.row.width - 16 - (3 + cells) * 28)
        if (data.remove) {
            const removed = spy(r.host, "remove_track_from_playlist")
            mouseClick(findChild(bar, "remove_from_playlist_button"))
            compare(removed.signalArguments[0][0], 5000000011)
        }
    }

    // The bar's buttons, removal buttons included, are 24 × 22 px × s with
    // their 14 px × s icon centred: 5 px × s from the left, 4 px × s down.
    function test_action_bar_button_icons_data() {
        return [ { tag: "80", percent: 80 }, { tag: "100", percent: 100 },
                 { tag: "150", percent: 150 }, { tag: "200 reads as 150", percent: 200 } ]
    }

    function test_action_bar_button_icons(data) {
        Theme.interface_scale_percent = data.percent
        const s = Theme.scale
        const r = make_row(0)
        r.host.song_list_view = false
        r.host.content_view = ViewKey.Files
        r.host.filter_category = FilterKind.Playlist
        const bar = findChild(r.row, "action_bar").item
        for (const name of ["queue_button", "favorite_button", "playlist_button",
                            "remove_from_playlist_button", "remove_file_button"]) {
            const button = findChild(bar, name)
            verify(button.visible, name)
            fuzzyCompare(button.width, 24 * s, 0.001, name)
            fuzzyCompare(button.height, 22 * s, 0.001, name)
            compare(button.y, 0, name)
            fuzzyCompare(button.mapToItem(bar, 0, 0).y, 8, 0.001, name)
            const icon = findChild(button, "button_icon")
            fuzzyCompare(icon.x, 5 * s, 0.001, name)
            fuzzyCompare(icon.y, 4 * s, 0.001, name)
            fuzzyCompare(icon.width, 14 * s, 0.001, name)
            fuzzyCompare(icon.x + icon.width / 2, button.width / 2, 0.001, name + " centred")
        }
    }

    // A row whose page has not arrived shows a short rounded bar: 8 px × s
    // from the left, 8 px × s high and centred, the row's width less 8 px × s
    // but at most 180 px × s.
    function test_loading_placeholder_data() {
        return [
            { tag: "80", percent: 80, list_width: 800 },
            { tag: "100", percent: 100, list_width: 800 },
            { tag: "150", percent: 150, list_width: 800 },
            { tag: "narrow row at 100", percent: 100, list_width: 128 },
            { tag: "row narrower than 8 px", percent: 100, list_width: 33 }
        ]
    }

    function test_loading_placeholder(data) {
        Theme.interface_scale_percent = data.percent
        const s = Theme.scale
        const r = make_row(-1)
        r.page.list_width = data.list_width
        const bar = findChild(r.row, "loading_placeholder")
        verify(bar.visible)
        const row_width = data.list_width - 28 * s
        fuzzyCompare(r.row.width, row_width, 0.001)
        fuzzyCompare(bar.x, 8 * s, 0.001)
        fuzzyCompare(bar.width, Math.max(0, Math.min(row_width - 8 * s, 180 * s)), 0.001)
        fuzzyCompare(bar.height, 8 * s, 0.001)
        fuzzyCompare(bar.radius, 4 * s, 0.001)
        fuzzyCompare(bar.y, (r.row.height - 8 * s) / 2, 0.001)
        compare(bar.Accessible.name, "Cargando canción…")
        if (data.list_width === 128)
            fuzzyCompare(bar.width, 92, 0.001)
    }

    // A sub-folder row is the folder views' folder row: its name and song
    // count, its check box for the folder selection, centred in the list
    // row; a click opens the folder, the check box toggles it in the
    // selection, each naming the folder's source and path.
    function test_directory_row_is_a_folder_row_with_its_check_box() {
        const r = make_row(1)
        r.host.song_list_view = false
        r.host.handlers = handlers_component.createObject(r.host)
        const entry = findChild(findChild(r.row, "folder_row").item, "folder_entry")
        verify(entry)
        compare(entry.folder_name, "Música")
        compare(entry.detail, "12 canciones")
        compare(entry.show_checkbox, true)
        compare(entry.selection_state, 0)
        fuzzyCompare(entry.width, r.row.width, 0.001)
        fuzzyCompare(entry.y + entry.height / 2, r.row.height / 2, 0.001)
        const counted = spy(r.host, "count_folder_selection")
        const opened = spy(r.host, "open_collection")
        mouseClick(findChild(entry, "checkbox"))
        compare(counted.count, 1)
        compare(Array.from(counted.signalArguments[0]), ["/música", "src1"])
        compare(opened.count, 0)
        mouseClick(entry, entry.width / 2, entry.height / 2)
        compare(opened.count, 1)
        compare(Array.from(opened.signalArguments[0]), [FilterKind.Directory, "/música", "src1"])
        compare(counted.count, 1)
    }

    Component { id: handlers_component; MainWindowHandlers {} }

    function test_geometry_data() {
        return [ { tag: "80", percent: 80 }, { tag: "100", percent: 100 }, { tag: "150", percent: 150 } ]
    }

    function test_geometry(data) {
        Theme.interface_scale_percent = data.percent
        const s = Theme.scale
        const r = make_row(2)
        // The playlists overview has the tall rows.
        r.host.content_view = ViewKey.Playlists
        compare(r.row.width, 800 - 28 * s)
        compare(r.row.height, 66 * s)
        const button = findChild(r.row, "playlist_row_button").item
        compare(button.height, 58 * s)
        compare(button.width, Math.min(r.row.width, 420 * s))
        compare(button.tooltip_text, "Abrir 7")
        compare(button.label, "Mi lista")
        // The icon and the name are centred as one pair, 6 px apart.
        const icon = findChild(button, "playlist_icon")
        const label = findChild(button, "playlist_label")
        compare(label.truncated, false)
        fuzzyCompare(label.x, icon.x + 14 * s + 6 * s, 0.01)
        fuzzyCompare(icon.x + (label.x + label.width - icon.x) / 2, button.width / 2, 0.01)
        fuzzyCompare(icon.y, (button.height - 14 * s) / 2, 0.01)
        compare(label.horizontalAlignment, Text.AlignLeft)
        // A name too long for the button is cut at its end; the icon keeps
        // its size at the left padding.
        button.label = "Una lista con un nombre larguísimo que no cabe en ninguna fila de la página"
        verify(label.truncated)
        fuzzyCompare(icon.x, 10 * s, 0.01)
        fuzzyCompare(icon.width, 14 * s, 0.01)
        fuzzyCompare(label.x + label.width, button.width - 10 * s, 0.01)
    }

    function test_striping_and_hover() {
        const r = make_row(5)
        r.host.selected_position = -1
        compare(r.row.color, Theme.surface_16)
        const even = make_row(0)
        compare(even.row.color, Qt.rgba(0, 0, 0, 0))
    }

    // The grip hands its drag to the page: where the pointer is while it
    // is held past 4 px, then the release; the page finds the row there.
    function test_drag_grip_reports_its_drag() {
        const r = make_list([0, 5, 6], 0)
        r.host.song_list_view = false
        r.host.content_view = ViewKey.Playlists
        r.host.filter_category = FilterKind.Playlist
        const grip = findChild(findChild(r.row, "action_bar").item, "grip_touch")
        waitForItemPolished(grip.parent.parent)
        const moved = spy(r.page.place, "drag_moved")
        const released = spy(r.page.place, "drag_released")
        mousePress(grip, 5, 5)
        mouseMove(grip, 5, 8, -1, Qt.LeftButton)
        compare(moved.count, 0)
        mouseMove(grip, 5, 40, -1, Qt.LeftButton)
        compare(moved.count, 1)
        const scene_y = grip.mapToItem(null, 5, 40).y
        compare(Array.from(moved.signalArguments[0]), [5000000011, "Uno · A", 0, scene_y])
        mouseRelease(grip, 5, 40)
        compare(released.count, 1)
        compare(Array.from(released.signalArguments[0]), [5000000011, 0, scene_y])
    }

    // While songs are picked for a playlist each song row has its pick box.
    function test_pick_toggle_data() {
        return [
            { tag: "free song", added: false, label: "\u25A1", tooltip: "Seleccionar Uno", toggled: 1 },
            { tag: "already in the playlist", added: true, label: "\u2713", tooltip: "Ya añadida: Uno", toggled: 0 }
        ]
    }

    function test_pick_toggle(data) {
        const r = make_row(0)
        compare(findChild(r.row, "pick_toggle").active, false)
        PlaylistPickerState.picker_playlist_id = 4
        compare(r.host.selection_mode, true)
        PlaylistPickerState.picker_added_flags = [data.added]
        const toggle = findChild(r.row, "pick_toggle")
        compare(toggle.active, true)
        compare(findChild(r.row, "track_row").x, 34)
        const box = toggle.item
        compare(box.label, data.label)
        compare(box.tooltip_text, data.tooltip)
        const toggled = spy(PlaylistPickerState, "toggle_picked_song")
        mouseClick(box)
        compare(toggled.count, data.toggled)
        if (data.toggled)
            compare(Array.from(toggled.signalArguments[0]), [5000000011])
        // The global outlives the spy: let go of it.
        toggled.target = null
    }

    // The folder's name in bold, never wider than 30 % of the row, its
    // count muted beside it, and the group button and the chevron at the
    // right end, in a 28 px strip centred in the row.
    function test_folder_group_header_data() {
        return [
            { tag: "short name", slot: 8, picking: false, elided: false, chevron: "chevron-right" },
            { tag: "long name", slot: 7, picking: false, elided: true, chevron: "chevron-down" },
            { tag: "picking songs", slot: 8, picking: true, elided: false, chevron: "chevron-right" },
        ]
    }

    function test_folder_group_header(data) {
        PlaylistPickerState.picker_playlist_id = data.picking ? 4 : -1
        const r = make_row(data.slot)
        const header = findChild(r.row, "folder_group_header").item
        const strip = findChild(header, "strip")
        const title = findChild(header, "title_text")
        const detail = findChild(header, "detail_text")
        const chevron = findChild(header, "chevron")
        const pick = findChild(header, "group_pick")
        compare(strip.height, 28)
        compare(strip.y, (r.row.height - 28) / 2)
        compare(title.text, records[data.slot].value)
        compare(title.font.weight, Font.Bold)
        compare(title.color, Theme.ink_5)
        compare(title.x, 8)
        compare(title.y, 8)
        compare(title.truncated, data.elided)
        fuzzyCompare(title.width, data.elided ? 0.3 * header.width : title.implicitWidth, 0.01)
        compare(detail.text, "2 canciones · 0:06")
        compare(detail.font.weight, Font.Normal)
        compare(detail.color, Theme.muted_3)
        fuzzyCompare(detail.x, title.x + title.width + 6, 0.01)
        compare(detail.truncated, false)
        compare(chevron.name, data.chevron)
        compare(chevron.width, 14)
        compare(chevron.y, 8)
        fuzzyCompare(chevron.x + chevron.width, header.width - 8, 0.01)
        compare(pick.visible, data.picking)
        const end = data.picking ? pick.x : chevron.x
        if (data.picking)
            fuzzyCompare(pick.x + pick.width + 6, chevron.x, 0.01)
        verify(detail.x + detail.width <= end - 6 + 0.01, "the count ends before what follows it")
    }

    function test_group_pick_data() {
        return [
            { tag: "free group", added: false, label: "Seleccionar grupo", toggled: 1 },
            { tag: "group already added", added: true, label: "Grupo añadido", toggled: 0 }
        ]
    }

    function test_group_pick(data) {
        const r = make_row(4)
        const header = findChild(r.row, "folder_group_header").item
        compare(findChild(header, "group_pick").visible, false)
        PlaylistPickerState.picker_playlist_id = 4
        PlaylistPickerState.picker_added_flags = [false, false, false, false, data.added]
        const pick = findChild(header, "group_pick")
        compare(pick.visible, true)
        compare(pick.label, data.label)
        compare(pick.height, 27)
        const toggled = spy(PlaylistPickerState, "toggle_picked_folder")
        mouseClick(pick)
        compare(toggled.count, data.toggled)
        if (data.toggled)
            compare(Array.from(toggled.signalArguments[0]), ["/música/a"])
        // The global outlives the spy: let go of it.
        toggled.target = null
    }
}
