import QtQuick
import QtTest
import Melvo

TestCase {
    id: test
    name: "LibraryToolbar"

    Component {
        id: toolbar_component
        LibraryToolbar {
            content_width: 1072
        }
    }

    Component {
        id: pair_component
        AddMusicButton {}
    }

    // A test case draws nothing itself, so the items under test get a window.
    Window {
        id: stage
        width: 1400
        height: 400
        visible: true
    }

    SignalSpy { id: spy }
    SignalSpy { id: cleared; signalName: "clear_history" }

    function cleanup() {
        Theme.interface_scale_percent = 100
        Theme.dark_mode = false
        Theme.classic_look = false
        test_language.set_english(false)
    }

    function make(props) {
        const toolbar = createTemporaryObject(toolbar_component, stage.contentItem, props)
        settle(toolbar)
        return toolbar
    }

    // The right-hand row places its cells when the window polishes.
    function settle(toolbar) {
        wait(30)
    }

    function present_slots(toolbar) {
        let present = []
        for (let i = 0; i < 12; ++i) {
            if (findChild(toolbar, "slot_" + i) !== null)
                present.push(i)
        }
        return present
    }

    function action(toolbar, slot) {
        return findChild(toolbar, "slot_" + slot)
    }

    function test_slots_follow_the_view_and_list_data() {
        return [
            { tag: "songs, nothing playing", props: { content_view: ViewKey.Songs }, slots: [0, 9] },
            { tag: "songs, playing 0 counts as a playlist",
              props: { content_view: ViewKey.Songs, playing_playlist_id: 0 }, slots: [0, 1, 9] },
            { tag: "songs, shown playlist is the playing one",
              props: { content_view: ViewKey.Songs, filter_category: FilterKind.Playlist, playing_playlist_id: 7,
                       shown_playlist_id: 7 }, slots: [0, 2, 9] },
            { tag: "songs, another playlist plays",
              props: { content_view: ViewKey.Songs, filter_category: FilterKind.Playlist, playing_playlist_id: 3,
                       shown_playlist_id: 7 }, slots: [0, 1, 2, 9] },
            { tag: "songs, results page",
              props: { content_view: ViewKey.Songs, filter_category: FilterKind.Playlist, playing_playlist_id: 3,
                       results_page_shown: true }, slots: [9] },
            { tag: "folder filter, empty", props: { content_view: ViewKey.Songs, filter_category: FilterKind.Directory },
              slots: [0, 9] },
            { tag: "folder filter, one song",
              props: { content_view: ViewKey.Songs, filter_category: FilterKind.Directory, row_count: 1 },
              slots: [0, 3, 4, 9] },
            { tag: "genre filter in genres view",
              props: { content_view: ViewKey.Genres, filter_category: FilterKind.Genres, row_count: 4 }, slots: [3, 4, 8] },
            { tag: "source filter in another view",
              props: { content_view: ViewKey.Artists, filter_category: FilterKind.Source, row_count: 2 }, slots: [3, 4, 8] },
            { tag: "number naming no kind", props: { content_view: ViewKey.Songs, filter_category: FilterKind.Genres + 1,
                                                     playing_playlist_id: 2, row_count: 3 }, slots: [0, 1, 9] },
            { tag: "folders view", props: { content_view: ViewKey.Folders }, slots: [10, 11] },
            { tag: "folders view with a selection",
              props: { content_view: ViewKey.Folders, folder_selection_count: 1 }, slots: [5, 10, 11] },
            { tag: "folders view with a folder open",
              props: { content_view: ViewKey.Folders, filter_category: FilterKind.Directory }, slots: [0, 11] },
            { tag: "favourites empty", props: { content_view: ViewKey.Favorites }, slots: [] },
            { tag: "favourites", props: { content_view: ViewKey.Favorites, row_count: 2 }, slots: [6] },
            { tag: "recent empty", props: { content_view: ViewKey.Recent }, slots: [] },
            { tag: "recent", props: { content_view: ViewKey.Recent, row_count: 2 }, slots: [7] },
            { tag: "albums", props: { content_view: ViewKey.Albums }, slots: [8] },
            { tag: "artists", props: { content_view: ViewKey.Artists }, slots: [8] }
        ]
    }

    function test_slots_follow_the_view_and_list(data) {
        const toolbar = make(data.props)
        compare(present_slots(toolbar), data.slots)
    }

    function test_action_comes_back_fresh_when_its_condition_returns() {
        const toolbar = make({ content_view: ViewKey.Recent, row_count: 1 })
        const first = action(toolbar, 7)
        toolbar.row_count = 0
        compare(action(toolbar, 7), null)
        toolbar.row_count = 3
        verify(action(toolbar, 7) !== null)
        verify(action(toolbar, 7) !== first)
    }

    function test_picker_left_and_buttons_packed_right() {
        const toolbar = make({ content_view: ViewKey.Songs, filter_category: FilterKind.Playlist,
                               playing_playlist_id: 3, shown_playlist_id: 7 })
        compare(toolbar.x, 36)
        compare(toolbar.width, 1000)
        compare(toolbar.height, 46)
        const picker = action(toolbar, 0)
        compare(picker.mapToItem(toolbar, 0, 0).x, 0)
        compare(picker.width, 246)
        const playing = action(toolbar, 1)
        const play = action(toolbar, 2)
        const pair = action(toolbar, 9)
        // The pair takes what is left, up to what its whole texts need.
        verify(pair.full_width >= 332)
        verify(pair.width >= 332 && pair.width <= pair.full_width)
        compare(pair.mapToItem(toolbar, 0, 0).x + pair.width, 1000)
        compare(play.mapToItem(toolbar, 0, 0).x + play.width + 8, pair.mapToItem(toolbar, 0, 0).x)
        compare(playing.mapToItem(toolbar, 0, 0).x + playing.width + 8, play.mapToItem(toolbar, 0, 0).x)
        compare(playing.height, 32)
        compare(play.height, 32)
        for (const item of [picker, playing, play, pair])
            compare(item.mapToItem(toolbar, 0, 0).y, 0)
    }

    function test_add_pair_gives_up_room_down_to_its_minimum() {
        // 500 px row: picker 200, gaps 2 × 8, so the pair gets 284 px (medium).
        const toolbar = make({ content_view: ViewKey.Songs, content_width: 572 })
        compare(action(toolbar, 0).width, 200)
        compare(action(toolbar, 9).width, 284)
        compare(findChild(action(toolbar, 9), "add_music").label, "Música")
        // Beside the picker's own text there is no room even for the icons:
        // the pair takes a line of its own below the picker.
        toolbar.content_width = 72 + 150
        settle(toolbar)
        compare(action(toolbar, 9).width, 150)
        compare(action(toolbar, 9).y, 46)
        compare(toolbar.height, 92)
    }

    function test_geometry_follows_interface_size_data() {
        return [
            { tag: "60 reads as 80", percent: 60, factor: 0.8 },
            { tag: "80", percent: 80, factor: 0.8 },
            { tag: "100", percent: 100, factor: 1 },
            { tag: "150", percent: 150, factor: 1.5 },
            { tag: "200 reads as 150", percent: 200, factor: 1.5 }
        ]
    }

    function test_geometry_follows_interface_size(data) {
        Theme.interface_scale_percent = data.percent
        const toolbar = make({ content_view: ViewKey.Songs, playing_playlist_id: 1, content_width: 2000 })
        fuzzyCompare(toolbar.x, 36 * data.factor, 0.01)
        fuzzyCompare(toolbar.height, 46 * data.factor, 0.01)
        fuzzyCompare(toolbar.width, 2000 - 72 * data.factor, 0.01)
        const picker = action(toolbar, 0)
        fuzzyCompare(picker.height, 38 * data.factor, 0.01)
        fuzzyCompare(picker.width, 246 * data.factor, 0.01)
        const playing = action(toolbar, 1)
        fuzzyCompare(playing.height, 32 * data.factor, 0.01)
        const label = findChild(playing, "label")
        fuzzyCompare(playing.width, 20 * data.factor + label.implicitWidth, 0.01)
        compare(label.font.pixelSize, Math.floor(15 * data.factor))
        fuzzyCompare(action(toolbar, 9).width, Math.max(332 * data.factor, action(toolbar, 9).full_width), 0.01)
    }

    function test_icon_button_is_as_wide_as_its_content() {
        const toolbar = make({ content_view: ViewKey.Favorites, row_count: 1 })
        const button = action(toolbar, 6)
        const label = findChild(button, "label")
        compare(button.width, 10 + 14 + 6 + label.implicitWidth + 10)
        compare(button.height, 35)
        compare(findChild(button, "icon").mapToItem(button, 0, 0).x, 10)
        compare(label.mapToItem(button, 0, 0).x, 30)
        // The accented fill is the pressed surface at alpha 0x8C.
        const frame = findChild(button, "frame")
        compare(frame.color, Qt.rgba(0xE1 / 255, 0xED / 255, 0xFF / 255, 0.55))
        compare(label.color, "#236ee0")
    }

    function test_toggles_keep_their_minimum_width_and_centre_the_label() {
        const toolbar = make({ content_view: ViewKey.Folders })
        const add_folder = action(toolbar, 11)
        verify(add_folder.width >= 152)
        const toggle_toolbar = make({ content_view: ViewKey.Albums })
        const grid = action(toggle_toolbar, 8)
        verify(grid.width >= 126)
        const label = findChild(grid, "label")
        const left = label.mapToItem(grid, 0, 0).x
        fuzzyCompare(left, grid.width - left - label.width, 0.01)
    }

    function test_hover_switches_the_fill() {
        const toolbar = make({ content_view: ViewKey.Favorites, row_count: 1 })
        const button = action(toolbar, 6)
        const frame = findChild(button, "frame")
        mouseMove(button, 5, 5)
        tryCompare(frame, "color", Theme.surface_1)
        mouseMove(stage.contentItem, 1, 150)
        tryCompare(frame, "color", Qt.rgba(0xE1 / 255, 0xED / 255, 0xFF / 255, 0.55))
    }

    function test_actions_raise_their_signals_data() {
        return [
            { tag: "picker", props: { content_view: ViewKey.Songs }, slot: 0, signal: "open_list_picker",
              args: [] },
            { tag: "playing playlist", props: { content_view: ViewKey.Songs, playing_playlist_id: 2 }, slot: 1,
              signal: "open_playing_playlist", args: [] },
            { tag: "play playlist", props: { content_view: ViewKey.Songs, filter_category: FilterKind.Playlist }, slot: 2,
              signal: "play_collection", args: [] },
            { tag: "play all", props: { content_view: ViewKey.Songs, filter_category: FilterKind.Source, row_count: 1 },
              slot: 3, signal: "play_collection", args: [] },
            { tag: "save folder as playlist",
              props: { content_view: ViewKey.Songs, filter_category: FilterKind.Directory, row_count: 1,
                       shown_folder_name: "Jazz", filter_label: "/music/Jazz" },
              slot: 4, signal: "save_as_playlist", args: ["Jazz"] },
            { tag: "save genre as playlist",
              props: { content_view: ViewKey.Songs, filter_category: FilterKind.Genres, row_count: 1,
                       shown_folder_name: "Jazz", filter_label: "Rock" },
              slot: 4, signal: "save_as_playlist", args: ["Rock"] },
            { tag: "save source with no label",
              props: { content_view: ViewKey.Songs, filter_category: FilterKind.Source, row_count: 1 },
              slot: 4, signal: "save_as_playlist", args: [""] },
            { tag: "play selection", props: { content_view: ViewKey.Folders, folder_selection_count: 2 }, slot: 5,
              signal: "play_selected_folders", args: [] },
            { tag: "play favourites", props: { content_view: ViewKey.Favorites, row_count: 2 }, slot: 6,
              signal: "play_collection", args: [] },
            { tag: "arm history clearing", props: { content_view: ViewKey.Recent, row_count: 2 }, slot: 7,
              signal: "set_clear_history_armed", args: [true] },
            { tag: "grid toggle", props: { content_view: ViewKey.Genres }, slot: 8, signal: "toggle_grid_view",
              args: [] },
            { tag: "tree on", props: { content_view: ViewKey.Folders }, slot: 10, signal: "set_tree_view",
              args: [true] },
            { tag: "tree off", props: { content_view: ViewKey.Folders, tree_view_shown: true }, slot: 10,
              signal: "set_tree_view", args: [false] },
            { tag: "add folder", props: { content_view: ViewKey.Folders }, slot: 11, signal: "add_music_folders",
              args: [] }
        ]
    }

    function test_actions_raise_their_signals(data) {
        const toolbar = make(data.props)
        spy.clear()
        spy.target = toolbar
        spy.signalName = data.signal
        mouseClick(action(toolbar, data.slot))
        compare(spy.count, 1)
        compare(spy.signalArguments[0].length, data.args.length)
        for (let i = 0; i < data.args.length; ++i)
            compare(spy.signalArguments[0][i], data.args[i])
    }

    function test_history_clearing_takes_two_presses() {
        const toolbar = make({ content_view: ViewKey.Recent, row_count: 2 })
        cleared.clear()
        cleared.target = toolbar
        toolbar.set_clear_history_armed.connect(armed => toolbar.clear_history_armed = armed)
        compare(findChild(action(toolbar, 7), "label").text, "Borrar historial")
        mouseClick(action(toolbar, 7))
        compare(cleared.count, 0)
        compare(findChild(action(toolbar, 7), "label").text, "Confirmar borrado")
        compare(findChild(action(toolbar, 7), "tooltip_area").text, "Confirmar borrado")
        settle(toolbar)
        mouseClick(action(toolbar, 7))
        compare(cleared.count, 1)
        verify(!toolbar.clear_history_armed)
        compare(findChild(action(toolbar, 7), "label").text, "Borrar historial")
    }

    function test_tooltips_name_the_action_data() {
        return [
            { tag: "picker shows the open list", slot: 0,
              props: { content_view: ViewKey.Songs, filter_category: FilterKind.Playlist, shown_playlist_name: "Viaje" },
              text: "Viaje" },
            { tag: "playing playlist", slot: 1, props: { content_view: ViewKey.Songs, playing_playlist_id: 2 },
              text: "PlayList que suena" },
            { tag: "save", slot: 4, props: { content_view: ViewKey.Songs, filter_category: FilterKind.Source, row_count: 1 },
              text: "Guardar como PlayList" },
            { tag: "grid toggle while the grid shows", slot: 8,
              props: { content_view: ViewKey.Genres, grid_view_shown: true }, text: "Vista de lista" },
            { tag: "tree toggle", slot: 10, props: { content_view: ViewKey.Folders }, text: "Vista árbol" },
            { tag: "add folder", slot: 11, props: { content_view: ViewKey.Folders }, text: "Añadir carpeta" }
        ]
    }

    function test_tooltips_name_the_action(data) {
        const toolbar = make(data.props)
        const area = findChild(action(toolbar, data.slot), "tooltip_area")
        compare(area.text, data.text)
        compare(area.delay, 500)
    }

    function test_resting_pointer_opens_the_tooltip_and_leaving_closes_it() {
        const toolbar = make({ content_view: ViewKey.Folders })
        const button = action(toolbar, 11)
        const area = findChild(button, "tooltip_area")
        mouseMove(button, 4, 4)
        mouseMove(button, 6, 5)
        compare(area.popup_item, null)
        tryVerify(() => area.popup_item !== null, 2000)
        compare(area.popup_item.text, "Añadir carpeta")
        // A click does not close it.
        mouseClick(button, 6, 5)
        verify(area.popup_item !== null)
        mouseMove(stage.contentItem, 1, 390)
        tryCompare(area, "popup_item", null)
    }

    function test_toggle_labels_name_the_view_a_press_switches_to() {
        const toolbar = make({ content_view: ViewKey.Albums })
        compare(findChild(action(toolbar, 8), "label").text, "Vista cuadrícula")
        toolbar.grid_view_shown = true
        compare(findChild(action(toolbar, 8), "label").text, "Vista de lista")
        toolbar.content_view = ViewKey.Folders
        compare(findChild(action(toolbar, 10), "label").text, "Vista árbol")
        toolbar.tree_view_shown = true
        compare(findChild(action(toolbar, 10), "label").text, "Vista de lista")
    }

    function test_add_pair_buttons_raise_their_signals() {
        const toolbar = make({ content_view: ViewKey.Songs })
        const pair = action(toolbar, 9)
        spy.clear()
        spy.target = toolbar
        spy.signalName = "add_music_files"
        mouseClick(findChild(pair, "add_music"))
        compare(spy.count, 1)
        spy.clear()
        spy.signalName = "add_music_folders"
        mouseClick(findChild(pair, "add_folder"))
        compare(spy.count, 1)
    }

    // Picker

    function test_picker_label_data() {
        return [
            { tag: "no filter", props: {}, label: "Toda mi música" },
            { tag: "playlist", props: { filter_category: FilterKind.Playlist, shown_playlist_name: "<b>Road</b>",
                                        filter_label: "x" }, label: "<b>Road</b>" },
            { tag: "number naming no kind", props: { filter_category: FilterKind.Genres + 1, shown_playlist_name: "Road" },
              label: "Toda mi música" },
            { tag: "folder wins over label", props: { filter_category: FilterKind.Directory, shown_folder_name: "Jazz",
                                                      filter_label: "/m/Jazz" }, label: "Jazz" },
            { tag: "source with label", props: { filter_category: FilterKind.Source, filter_label: "Disco" },
              label: "Disco" },
            { tag: "genre without label", props: { filter_category: FilterKind.Genres }, label: "Toda mi música" },
            { tag: "empty playlist name", props: { filter_category: FilterKind.Playlist }, label: "" }
        ]
    }

    function test_picker_label(data) {
        let props = data.props
        props.content_view = ViewKey.Songs
        const picker = action(make(props), 0)
        compare(picker.label, data.label)
        const text = findChild(picker, "label")
        compare(text.text, data.label)
        compare(text.textFormat, Text.PlainText)
        compare(findChild(picker, "frame").Accessible.name, data.label)
    }

    function test_picker_width_and_label_cell() {
        const picker = action(make({ content_view: ViewKey.Songs, content_width: 1072 }), 0)
        compare(picker.width, 246)
        compare(findChild(picker, "label").width, 172)
        compare(findChild(picker, "trailing_icon").x, 246 - 12 - 19)
    }

    // The picker's own text is shown whole at the default window size (a
    // 540 px content host at 100 %, grown with the interface size) and in a
    // narrow row, in both languages; a playlist's name keeps the usual width
    // (0.4 of the row, at most 246 px), is cut with an ellipsis and is
    // whole in the tooltip.
    function test_picker_shows_its_own_text_whole_data() {
        let rows = []
        for (const english of [false, true])
            for (const percent of [100, 150])
                for (const host of [540, 372])
                    rows.push({ tag: (english ? "en " : "es ") + percent + " host " + host, english: english,
                                percent: percent, host: host })
        rows.push({ tag: "long playlist name", english: false, percent: 100, host: 540,
                    name: "Una PlayList con un nombre muy largo de verdad" })
        return rows
    }

    function test_picker_shows_its_own_text_whole(data) {
        Theme.interface_scale_percent = data.percent
        test_language.set_english(data.english)
        const content_width = data.host * Theme.scale
        const props = { content_view: ViewKey.Songs, content_width: content_width }
        if (data.name) {
            props.filter_category = FilterKind.Playlist
            props.shown_playlist_name = data.name
        }
        const toolbar = make(props)
        const picker = action(toolbar, 0)
        const label = findChild(picker, "label")
        const usual = Math.min(0.4 * toolbar.row_width, 246 * Theme.scale)
        if (data.name) {
            // It gives way to the actions beside it, down to a few letters.
            verify(picker.width <= Math.max(usual, picker.own_text_width) + 0.01)
            verify(picker.width >= picker.floor_width - 0.01)
            compare(label.truncated, true)
            compare(findChild(picker, "tooltip_area").text, data.name)
            return
        }
        compare(label.text, data.english ? "All my music" : "Toda mi música")
        verify(label.implicitWidth <= label.width + 0.01, label.implicitWidth + " in " + label.width)
        compare(label.truncated, false)
        verify(picker.width >= usual - 0.01)
        fuzzyCompare(findChild(picker, "trailing_icon").x, picker.width - (12 + 19) * Theme.scale, 0.01)
    }

    // Nothing the toolbar shows covers anything else: at the default window
    // size (a 540 px content host at 100 %, grown with the interface size)
    // and a wider one, in both languages, with a list open or not and with a
    // long name in the picker, the picker gives way to the actions (its
    // outside name is cut, whole in the tooltip) or the actions move to a
    // line below it; every action shows its whole text inside the toolbar.
    function test_nothing_overlaps_data() {
        const long_name = "Grabaciones en vivo del festival de verano de dos mil veinticuatro"
        const states = [
            { tag: "folder open", props: { content_view: ViewKey.Folders, filter_category: FilterKind.Directory,
                                          row_count: 3 }, name: "shown_folder_name" },
            { tag: "folder open with a selection",
              props: { content_view: ViewKey.Folders, filter_category: FilterKind.Directory, row_count: 3,
                       folder_selection_count: 2 }, name: "shown_folder_name" },
            { tag: "folder collection in songs",
              props: { content_view: ViewKey.Songs, filter_category: FilterKind.Directory, row_count: 3 },
              name: "shown_folder_name" },
            { tag: "source collection", props: { content_view: ViewKey.Songs, filter_category: FilterKind.Source,
                                                 row_count: 3 }, name: "filter_label" },
            { tag: "genre collection without a label",
              props: { content_view: ViewKey.Songs, filter_category: FilterKind.Genres, row_count: 3 } },
            { tag: "playlist while another plays",
              props: { content_view: ViewKey.Songs, filter_category: FilterKind.Playlist, playing_playlist_id: 3,
                       shown_playlist_id: 7 }, name: "shown_playlist_name" },
            { tag: "all my music", props: { content_view: ViewKey.Songs, playing_playlist_id: 3 } },
            { tag: "folders with a selection",
              props: { content_view: ViewKey.Folders, folder_selection_count: 1 } }
        ]
        let rows = []
        for (const state of states)
            for (const english of [false, true])
                for (const percent of [100, 150])
                    for (const host of [540, 1000])
                        for (const long_label of state.name ? [false, true] : [false]) {
                            let props = Object.assign({}, state.props)
                            if (state.name)
                                props[state.name] = long_label ? long_name : "Jazz"
                            rows.push({ tag: state.tag + (long_label ? " long name" : "") + (english ? " en " : " es ")
                                             + percent + " host " + host,
                                        props: props, english: english, percent: percent, host: host })
                        }
        return rows
    }

    function test_nothing_overlaps(data) {
        Theme.interface_scale_percent = data.percent
        test_language.set_english(data.english)
        let props = Object.assign({}, data.props)
        props.content_width = data.host * Theme.scale
        const toolbar = make(props)
        const rect_of = item => {
            const p = item.mapToItem(toolbar, 0, 0)
            return { x: p.x, y: p.y, w: item.width, h: item.height, name: item.objectName }
        }
        const meets = (a, b) => a.x < b.x + b.w - 0.01 && b.x < a.x + a.w - 0.01
                                && a.y < b.y + b.h - 0.01 && b.y < a.y + a.h - 0.01
        let rects = []
        const picker = action(toolbar, 0)
        if (picker) {
            rects.push(rect_of(picker))
            const label = findChild(picker, "label")
            if (picker.shows_own_text)
                compare(label.truncated, false)
            compare(findChild(picker, "tooltip_area").text, picker.label)
        }
        for (let i = 1; i < 12; ++i) {
            const cell = action(toolbar, i)
            if (!cell)
                continue
            const buttons = i === 9 ? [findChild(cell, "add_music"), findChild(cell, "add_folder")] : [cell]
            for (const button of buttons) {
                rects.push(rect_of(button))
                const label = findChild(button, "label")
                if (label.text === "")
                    continue
                const left = label.mapToItem(button, 0, 0).x
                verify(label.implicitWidth <= label.width + 0.01, label.text + " whole")
                verify(left >= -0.01 && left + label.implicitWidth <= button.width + 0.01,
                       label.text + " inside its button")
            }
        }
        for (const r of rects) {
            verify(r.x >= -0.01 && r.x + r.w <= toolbar.width + 0.01
                   && r.y >= -0.01 && r.y + r.h <= toolbar.height + 0.01,
                   r.name + " inside the toolbar: " + JSON.stringify(r) + " in " + toolbar.width + "x" + toolbar.height)
        }
        for (let a = 0; a < rects.length; ++a)
            for (let b = a + 1; b < rects.length; ++b)
                verify(!meets(rects[a], rects[b]), JSON.stringify(rects[a]) + " covers " + JSON.stringify(rects[b]))
        // No line is left empty: without a picker the actions start on the first.
        if (!picker && rects.length > 0)
            verify(rects.some(r => r.y < 0.01), "an empty first line over " + JSON.stringify(rects))
    }

    function test_picker_without_label_drops_the_spacing() {
        const picker = action(make({ content_view: ViewKey.Songs, filter_category: FilterKind.Playlist }), 0)
        compare(picker.inner_spacing, 0)
        compare(findChild(picker, "label").width, 246 - 24 - 38)
    }

    // Add pair

    // Each state starts exactly where both buttons with their whole labels
    // and the gap fit. The buttons keep their usual widths (164/162, 88/90,
    // 38 px scaled) where the labels fit them, as in English, and grow to
    // the label where it does not, as in Spanish.
    function test_add_pair_states_data() {
        let rows = []
        for (const english of [false, true])
            for (const percent of [80, 100, 150])
                for (const state of ["wide", "just under wide", "medium", "narrow"])
                    rows.push({ tag: (english ? "en " : "es ") + percent + " " + state, english: english,
                                percent: percent, state: state })
        return rows
    }

    function test_add_pair_states(data) {
        Theme.interface_scale_percent = data.percent
        test_language.set_english(data.english)
        const pair = createTemporaryObject(pair_component, stage.contentItem)
        pair.available_width = data.state === "wide" ? pair.full_width
                             : data.state === "just under wide" ? pair.full_width - 0.5
                             : data.state === "medium" ? pair.short_width : pair.short_width - 0.5
        const full = data.state === "wide"
        const icons_only = data.state === "narrow"
        const music = findChild(pair, "add_music")
        const folder = findChild(pair, "add_folder")
        const texts = data.english ? [["Add music", "Music"], ["Add folder", "Folder"]]
                                   : [["Agregar música", "Música"], ["Agregar carpeta", "Carpeta"]]
        const usual = full ? [164, 162] : icons_only ? [38, 38] : [88, 90]
        const buttons = [music, folder]
        for (let i = 0; i < 2; ++i) {
            const button = buttons[i]
            compare(button.label, icons_only ? "" : texts[i][full ? 0 : 1])
            const label = findChild(button, "label")
            verify(label.implicitWidth <= label.width + 0.01, button.label + " whole")
            compare(label.truncated, false)
            if (data.english || icons_only)
                fuzzyCompare(button.width, usual[i] * Theme.scale, 0.01)
            else
                verify(button.width >= usual[i] * Theme.scale - 0.01)
            compare(findChild(button, "frame").Accessible.name, texts[i][0])
            // Whatever the label shows, the tooltip names the whole action.
            compare(findChild(button, "tooltip_area").text, texts[i][0])
            compare(button.inner_spacing, icons_only ? 0 : 6 * Theme.scale)
        }
        // Packed against the right edge, 6 px apart, inside the cell.
        fuzzyCompare(folder.x + folder.width, pair.available_width, 0.01)
        fuzzyCompare(music.x + music.width + 6 * Theme.scale, folder.x, 0.01)
        verify(music.x >= -0.01)
    }

    function test_add_pair_minimum_cell_shows_icons() {
        const pair = createTemporaryObject(pair_component, stage.contentItem, { available_width: 84 })
        compare(findChild(pair, "add_music").x, 2)
        compare(findChild(pair, "add_folder").x, 46)
        compare(findChild(pair, "add_folder").label, "")
    }

    function test_add_button_centres_icon_alone_when_narrow() {
        const pair = createTemporaryObject(pair_component, stage.contentItem, { available_width: 100 })
        const icon = findChild(findChild(pair, "add_music"), "icon")
        compare(icon.x, 10)
        compare(icon.y, 10)
    }

    function test_add_pair_colours_follow_the_look() {
        const pair = createTemporaryObject(pair_component, stage.contentItem, { available_width: 400 })
        const label = findChild(findChild(pair, "add_music"), "label")
        compare(label.color, "#4187ee")
        Theme.dark_mode = true
        compare(label.color, Theme.accent)
    }

    function test_buttons_never_take_focus() {
        const toolbar = make({ content_view: ViewKey.Songs, playing_playlist_id: 1 })
        mouseClick(action(toolbar, 1))
        mouseClick(action(toolbar, 0))
        verify(!action(toolbar, 1).activeFocus)
        verify(!action(toolbar, 0).activeFocus)
    }
}
