import QtQuick
import QtTest
import Melvo

// The full-size queue view's rows, their actions menu, the notice bar with
// its undo button and the page buttons, against the real QueueState global.
TestCase {
    id: tc
    name: "QueueViewRows"
    when: windowShown
    visible: true
    width: 800
    height: 600

    Component {
        id: row_component
        QueueViewRow {
            y: 250
            width: 694
        }
    }
    Component {
        id: bar_component
        QueueNoticeBar { x: 18; y: 20; width: 600 }
    }
    Component {
        id: page_button_component
        QueuePageButton { x: 20; y: 20 }
    }

    SignalSpy { id: spy }
    SignalSpy { id: other_spy }

    // The records of the page last shown.
    property var shown: []

    function cleanup() {
        test_language.set_english(false)
        Theme.interface_scale_percent = 100
        show([])
        QueueState.notice = ""
        QueueState.removed_path = ""
        QueueState.page_offset = 0
        spy.clear()
        spy.target = null
        other_spy.clear()
        other_spy.target = null
    }

    function record(i, extra) {
        const r = { position: i, path: "/music/" + i + ".mp3", title: "Song " + i,
                    artist: "Artist " + i, duration: "3:0" + (i % 10), available: true }
        for (const k in extra || {})
            r[k] = extra[k]
        return r
    }

    function show(rows) {
        shown = rows
        test_queue.show(rows)
    }

    // A page of n records whose first row is queue position `first`.
    function page(n, first) {
        const rows = []
        for (let i = 0; i < n; ++i)
            rows.push(record((first || 0) + i))
        show(rows)
        return rows
    }

    function make_row(i, props) {
        const all = { index: i }
        for (const k in props || {})
            all[k] = props[k]
        const made = createTemporaryObject(row_component, tc, all)
        verify(made !== null)
        return made
    }

    function part(item, name) {
        const found = findChild(item, name)
        verify(found !== null, name)
        return found
    }

    function watch(target, signal_name) {
        spy.target = null
        spy.signalName = signal_name
        spy.target = target
        spy.clear()
    }

    function listen(target, signal_name) {
        other_spy.target = null
        other_spy.signalName = signal_name
        other_spy.target = target
        other_spy.clear()
    }

    // ---- row ----

    function test_row_background_follows_selection_and_parity_data() {
        return [
            { tag: "first row", index: 0, selected: "", fill: "surface_16" },
            { tag: "second row", index: 1, selected: "", fill: "surface_2" },
            { tag: "selected even row", index: 0, selected: "/music/0.mp3", fill: "surface_15" },
            { tag: "selected odd row", index: 1, selected: "/music/1.mp3", fill: "surface_15" },
            { tag: "another row selected", index: 1, selected: "/music/0.mp3", fill: "surface_2" },
        ]
    }

    function test_row_background_follows_selection_and_parity(data) {
        page(3)
        const row = make_row(data.index, { selected_path: data.selected })
        verify(Qt.colorEqual(row.color, Theme[data.fill]), data.fill)
    }

    // The selection is a path: after a move the song keeps it at its new
    // place, and the row that now shows another song loses it.
    function test_selection_follows_the_song_after_a_move() {
        const rows = page(3)
        const row = make_row(0, { selected_path: "/music/0.mp3" })
        verify(Qt.colorEqual(row.color, Theme.surface_15))
        show([rows[1], rows[0], rows[2]])
        verify(Qt.colorEqual(row.color, Theme.surface_16))
        show(rows)
        verify(Qt.colorEqual(row.color, Theme.surface_15))
    }

    function test_row_texts_data() {
        return [
            { tag: "Spanish", english: false, title: "Song 30", tooltip: "Acciones de Song 30" },
            { tag: "English", english: true, title: "Song 30", tooltip: "Actions for Song 30" },
            { tag: "empty title", english: false, title: "", tooltip: "Acciones de " },
            { tag: "markup title", english: false, title: "<b>x</b>", tooltip: "Acciones de <b>x</b>" },
        ]
    }

    // The number is the place in the whole queue: the first row of the
    // second page shows 31.
    function test_row_texts(data) {
        test_language.set_english(data.english)
        show([record(30, { title: data.title, artist: "", duration: "" })])
        const row = make_row(0)
        compare(part(row, "position_text").text, "31")
        compare(part(row, "title_text").text, data.title)
        compare(part(row, "title_text").textFormat, Text.PlainText)
        const button = part(row, "actions_button")
        compare(part(button, "actions_face_label").text, "⋯")
        compare(button.Accessible.name, data.tooltip)
    }

    // The actions button stands centred on the row, its "⋯" on the line of
    // the row's texts, at rest and once the working button is made.
    function test_actions_button_stands_on_the_texts_line_data() {
        return [ { tag: "80", size: 80 }, { tag: "100", size: 100 }, { tag: "150", size: 150 } ]
    }
    function test_actions_button_stands_on_the_texts_line(data) {
        Theme.interface_scale_percent = data.size
        show([record(0, { title: "Uno", artist: "Alguien", duration: "3:00" })])
        const row = make_row(0)
        const middle = item => item.mapToItem(row, 0, item.height / 2).y
        const face = part(row, "actions_button")
        fuzzyCompare(middle(face), row.height / 2, 0.01)
        fuzzyCompare(middle(part(face, "actions_face_label")), middle(part(row, "title_text")), 0.01)
        row.make_actions_button()
        fuzzyCompare(row.actions_button.y, face.y, 0.01)
    }

    // What the row reads from the page, whole: its own record's fields, then
    // the record a later page puts in its place; a row the page does not
    // hold reads as empty, position 0, not available.
    function test_row_reads_its_record_from_the_page() {
        const fields = ["position", "path", "title", "artist", "duration", "available"]
        const read = row => {
            const out = {}
            for (const f of fields)
                out[f] = row.record[f]
            return out
        }
        const full = { position: 41, path: "/music/a.mp3", title: "Título", artist: "Artista", duration: "4:05",
                       available: true }
        const other = { position: 42, path: "/music/c.flac", title: "Otro", artist: "Otra", duration: "1:00",
                        available: false }
        show([record(0), full])
        const row = make_row(1)
        compare(read(row), full)
        show([record(0), other])
        compare(read(row), other, "after another page")
        show([record(0)])
        compare(read(row), { position: 0, path: "", title: "", artist: "", duration: "", available: false },
                "past the page")
    }

    function test_row_columns_share_the_width_data() {
        return [
            { tag: "100 %", size: 100, width: 694, title: 300, artist: 200 },
            { tag: "150 %", size: 150, width: 791, title: 300, artist: 200 },
            { tag: "no room left", size: 100, width: 194, title: 0, artist: 0 },
            { tag: "narrower than the fixed cells", size: 100, width: 120, title: 0, artist: 0 },
        ]
    }

    // Handle 30, duration 64, actions 34 and margin 26 px with five 8 px gaps
    // are fixed; title and artist share the rest 3 : 2. The row is 42 px.
    function test_row_columns_share_the_width(data) {
        Theme.interface_scale_percent = data.size
        const s = data.size / 100
        page(1)
        const row = make_row(0, { width: data.width })
        compare(row.height, 42 * s)
        // The texts grow with the interface size.
        for (const name of ["position_text", "title_text", "artist_text", "duration_text"])
            fuzzyCompare(part(row, name).font.pixelSize, 13 * s, 1)
        const title = part(row, "title_text")
        const artist = part(row, "artist_text")
        const duration = part(row, "duration_text")
        const button = part(row, "actions_button")
        compare(title.x, 38 * s)
        fuzzyCompare(title.width, data.title, 0.01)
        fuzzyCompare(artist.x, 38 * s + data.title + 8 * s, 0.01)
        fuzzyCompare(artist.width, data.artist, 0.01)
        compare(duration.width, 64 * s)
        fuzzyCompare(button.x, duration.x + 72 * s, 0.01)
        compare(button.width, 34 * s)
        compare(button.height, 32 * s)
        fuzzyCompare(button.y, 5 * s, 0.01)
        fuzzyCompare(button.x + button.width + 8 * s + 26 * s, Math.max(data.width, 194 * s), 0.01)
    }

    // A greyed row asks too: the player refuses it and says why.
    function test_click_selects_and_double_click_asks_to_play_data() {
        return [
            { tag: "file present", available: true },
            { tag: "file missing", available: false },
        ]
    }

    function test_click_selects_and_double_click_asks_to_play(data) {
        show([record(0), record(7, { available: data.available })])
        const row = make_row(1)
        listen(row, "row_clicked")
        watch(row, "play_queue_position")
        mouseClick(row, 200, 21)
        compare(other_spy.count, 1)
        compare(other_spy.signalArguments[0][0], 1)
        mouseDoubleClickSequence(row, 200, 21)
        verify(other_spy.count >= 2, "the double click selects too")
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], 7)
    }

    function test_grip_drag_moves_within_the_page_data() {
        return [
            { tag: "less than half a row", size: 100, index: 3, dy: 20, target: -1 },
            { tag: "half a row down", size: 100, index: 3, dy: 21, target: 4, after: true },
            { tag: "half a row up", size: 100, index: 3, dy: -21, target: 2, after: false },
            { tag: "two rows down", size: 100, index: 3, dy: 84, target: 5, after: true },
            { tag: "two rows up", size: 100, index: 3, dy: -84, target: 1, after: false },
            { tag: "below the last row", size: 100, index: 3, dy: 168, target: -1 },
            { tag: "above the first row", size: 100, index: 1, dy: -84, target: -1 },
            { tag: "150 %, short of half", size: 150, index: 3, dy: 31, target: -1 },
            { tag: "150 %, half a row", size: 150, index: 3, dy: 32, target: 4, after: true },
        ]
    }

    // Pressing the handle selects the song (the view ends the move mode and
    // takes the keys) even when the release then moves nothing.
    function test_grip_drag_moves_within_the_page(data) {
        Theme.interface_scale_percent = data.size
        const s = data.size / 100
        page(6)
        const row = make_row(data.index)
        const grip = part(row, "row_touch")
        listen(row, "grip_pressed")
        watch(row, "move_song")
        mousePress(grip, 15, 21 * s)
        compare(other_spy.count, 1)
        compare(other_spy.signalArguments[0][0], "/music/" + data.index + ".mp3")
        mouseRelease(grip, 15, 21 * s + data.dy)
        if (data.target < 0) {
            compare(spy.count, 0)
            return
        }
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], "/music/" + data.index + ".mp3")
        compare(spy.signalArguments[0][1], "/music/" + data.target + ".mp3")
        compare(spy.signalArguments[0][2], data.after)
    }

    // The other buttons do not drag.
    function test_right_button_on_the_grip_does_nothing() {
        page(3)
        const row = make_row(1)
        const grip = part(row, "row_touch")
        watch(row, "grip_pressed")
        listen(row, "move_song")
        mousePress(grip, 15, 21, Qt.RightButton)
        mouseRelease(grip, 15, 63, Qt.RightButton)
        compare(spy.count, 0)
        compare(other_spy.count, 0)
    }

    // The row's one pointer area finds the part under the pointer: each part
    // shows its own cursor and its click does only its own action. The
    // handle ends at 30 px, the face (x 626 at this width, centred on the
    // 42 px row) is 34 x 32 px.
    function test_each_part_of_the_row_takes_its_own_pointer_data() {
        return [
            { tag: "handle", x: 15, y: 21, cursor: Qt.OpenHandCursor, heard: ["grip_pressed"] },
            { tag: "handle's right edge", x: 30, y: 41, cursor: Qt.OpenHandCursor, heard: ["grip_pressed"] },
            { tag: "title past the handle", x: 31, y: 21, cursor: Qt.ArrowCursor, heard: ["row_clicked"] },
            { tag: "duration", x: 600, y: 21, cursor: Qt.ArrowCursor, heard: ["row_clicked"] },
            { tag: "face", x: 643, y: 16, cursor: Qt.PointingHandCursor, heard: ["menu_requested"] },
            { tag: "face's right edge", x: 660, y: 32, cursor: Qt.PointingHandCursor, heard: ["menu_requested"] },
            { tag: "face's bottom edge", x: 643, y: 37, cursor: Qt.PointingHandCursor, heard: ["menu_requested"] },
            { tag: "under the face", x: 643, y: 38, cursor: Qt.ArrowCursor, heard: ["row_clicked"] },
            { tag: "above the face", x: 643, y: 4, cursor: Qt.ArrowCursor, heard: ["row_clicked"] },
            { tag: "past the face", x: 661, y: 16, cursor: Qt.ArrowCursor, heard: ["row_clicked"] },
            { tag: "trailing margin", x: 690, y: 21, cursor: Qt.ArrowCursor, heard: ["row_clicked"] },
        ]
    }

    function test_each_part_of_the_row_takes_its_own_pointer(data) {
        page(3)
        const row = make_row(1)
        compare(part(row, "actions_button").x, 626)
        const touch = part(row, "row_touch")
        const heard = []
        for (const name of ["row_clicked", "grip_pressed", "menu_requested"])
            row[name].connect(() => heard.push(name))
        mouseMove(row, data.x, data.y)
        compare(touch.cursorShape, data.cursor)
        mousePress(row, data.x, data.y)
        if (data.heard[0] === "grip_pressed")
            compare(touch.cursorShape, Qt.ClosedHandCursor, "the grabbing hand while held")
        mouseRelease(row, data.x, data.y)
        compare(heard, data.heard)
        compare(touch.cursorShape, data.cursor, "after the release")
    }

    // A drag brings no hover to the rows it crosses: their handles still
    // show the open hand under it, and the pressed handle the grabbing one.
    function test_a_handle_drag_across_another_row_shows_its_open_hand() {
        page(3)
        const dragged = make_row(0)
        const crossed = make_row(1, { y: 292 })
        mouseMove(dragged, 15, 21)
        mousePress(dragged, 15, 21)
        mouseMove(dragged, 15, 40)
        mouseMove(dragged, 15, 63)
        compare(part(crossed, "row_touch").containsMouse, false)
        compare(part(crossed, "row_touch").cursorShape, Qt.OpenHandCursor)
        compare(part(dragged, "row_touch").cursorShape, Qt.ClosedHandCursor)
        mouseRelease(dragged, 15, 63)
    }

    // A press on the face that ends off it opens nothing, as a button's.
    function test_a_press_on_the_face_released_off_it_opens_nothing() {
        page(3)
        const row = make_row(1)
        watch(row, "menu_requested")
        listen(row, "row_clicked")
        mousePress(row, 643, 16)
        mouseRelease(row, 600, 16)
        compare(spy.count, 0)
        compare(other_spy.count, 0)
        compare(row.menu, null)
    }

    // ---- actions button ----

    // At rest the actions button is its face: an accessible button named by
    // its tooltip, with the "⋯" as a text of its own, whose press opens the
    // menu. The working button is not made for it.
    function test_actions_button_at_rest_is_an_accessible_button() {
        page(3)
        const row = make_row(1)
        const button = part(row, "actions_button")
        compare(findChild(row, "actions_pointer_button"), null)
        compare(button.Accessible.role, Accessible.Button)
        compare(button.Accessible.name, "Acciones de Song 1")
        compare(part(button, "actions_face_label").Accessible.name, "⋯")
        watch(row, "menu_requested")
        button.Accessible.pressAction()
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], 1)
        tryVerify(() => row.menu !== null && row.menu.opened)
    }

    // The pointer on the face makes the working button in its place, which
    // lights up, explains itself and opens the menu; at rest again it looks
    // exactly as the face did.
    function test_pointer_makes_the_working_button_with_the_faces_looks_data() {
        return [
            { tag: "100 %", size: 100 },
            { tag: "150 %", size: 150 },
        ]
    }

    function test_pointer_makes_the_working_button_with_the_faces_looks(data) {
        Theme.interface_scale_percent = data.size
        page(3)
        const row = make_row(1)
        const face = part(row, "actions_button")
        // grabImage crops by the item's own place: grab the whole test.
        waitForRendering(row)
        const at_rest = grabImage(tc)
        mouseMove(face, face.width / 2, face.height / 2)
        const button = part(row, "actions_pointer_button")
        // It takes the pointer at the next move, and the face goes: one
        // button at a time for a screen reader.
        mouseMove(face, face.width / 2 + 1, face.height / 2)
        tryVerify(() => !face.visible)
        compare(Qt.rect(button.x, button.y, button.width, button.height),
                Qt.rect(face.x, face.y, face.width, face.height))
        compare(button.label, "⋯")
        compare(button.Accessible.name, "Acciones de Song 1")
        tryVerify(() => button.hovered)
        verify(Qt.colorEqual(button.color, Theme.surface_1))
        verify(button.tooltip_area !== null)
        compare(button.tooltip_area.text, "Acciones de Song 1")
        mouseMove(tc, 5, 5)
        tryVerify(() => !button.hovered)
        waitForRendering(row)
        verify(grabImage(tc).equals(at_rest), "the working button at rest draws the face's pixels")
        watch(row, "menu_requested")
        mouseClick(button)
        compare(spy.count, 1)
        tryVerify(() => row.menu !== null && row.menu.opened)
        // The working button's tooltip is the face's name: a later record
        // renames both.
        show([record(0), record(1, { title: "Otra" }), record(2)])
        compare(button.tooltip, "Acciones de Otra")
        compare(face.Accessible.name, "Acciones de Otra")
    }

    // A press that comes without a move before it (a touch) finds the face,
    // which keeps it, shows the pressed fill and opens the menu at the
    // release.
    function test_a_press_without_hover_is_taken_by_the_face() {
        page(3)
        const row = make_row(1)
        const face = part(row, "actions_button")
        watch(row, "menu_requested")
        mousePress(face, 17, 16)
        verify(Qt.colorEqual(face.color, Theme.surface_1))
        verify(face.visible, "the face keeps the press it took")
        mouseRelease(face, 17, 16)
        compare(spy.count, 1)
        tryVerify(() => row.menu !== null && row.menu.opened)
    }

    // ---- row menu ----

    function open_menu(row) {
        mouseClick(part(row, "actions_button"))
        tryVerify(() => row.menu !== null && row.menu.opened)
        return row.menu
    }

    function shown_entries(menu) {
        const names = ["play_now_entry", "play_next_entry", "details_entry", "reveal_entry",
                       "move_up_entry", "move_down_entry", "remove_entry"]
        return names.filter(name => part(menu.contentItem, name).visible)
    }

    function test_menu_entries_follow_the_row_data() {
        const all = ["play_now_entry", "play_next_entry", "details_entry", "reveal_entry",
                     "move_up_entry", "move_down_entry", "remove_entry"]
        return [
            { tag: "only row", count: 1, index: 0, available: true, height: 156,
              entries: ["play_now_entry", "play_next_entry", "details_entry", "reveal_entry", "remove_entry"] },
            { tag: "middle row", count: 3, index: 1, available: true, height: 212, entries: all },
            { tag: "first row of a later page", count: 3, index: 0, first: 30, available: true, height: 184,
              entries: all.filter(e => e !== "move_up_entry") },
            { tag: "last row", count: 3, index: 2, available: true, height: 184,
              entries: all.filter(e => e !== "move_down_entry") },
            { tag: "missing file", count: 3, index: 1, available: false, height: 184,
              entries: all.filter(e => e !== "play_now_entry") },
        ]
    }

    function test_menu_entries_follow_the_row(data) {
        page(data.count, data.first || 0)
        const rows = shown
        rows[data.index].available = data.available
        show(rows)
        const row = make_row(data.index)
        watch(row, "menu_requested")
        const menu = open_menu(row)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], data.index)
        compare(shown_entries(menu), data.entries)
        compare(menu.height, data.height)
        compare(menu.width, 224)
        // The right edge 12 px inside the list's, 2 px under the row.
        compare(menu.x, row.width - 224 - 12)
        compare(menu.y, 44)
    }

    function test_menu_texts_data() {
        return [
            { tag: "Spanish", english: false,
              texts: ["Reproducir ahora", "Reproducir después", "Ver información", "Abrir ubicación",
                      "Mover arriba", "Mover abajo", "Quitar de la cola"], hint: "Supr" },
            { tag: "English", english: true,
              texts: ["Play now", "Play next", "View information", "Open file location",
                      "Move up", "Move down", "Remove from queue"], hint: "Del" },
        ]
    }

    function test_menu_texts(data) {
        test_language.set_english(data.english)
        page(3)
        const menu = open_menu(make_row(1))
        const names = ["play_now_entry", "play_next_entry", "details_entry", "reveal_entry",
                       "move_up_entry", "move_down_entry", "remove_entry"]
        compare(names.map(name => part(menu.contentItem, name).text), data.texts)
        compare(part(menu.contentItem, "remove_entry").shortcut, data.hint)
        compare(part(menu.contentItem, "play_next_entry").shortcut, "")
    }

    function test_menu_entries_act_and_close_the_menu_data() {
        return [
            { tag: "play now", entry: "play_now_entry", target: "row", signal: "play_queue_position", args: [11] },
            { tag: "play next", entry: "play_next_entry", target: "state", signal: "move_to_head",
              args: ["/music/11.mp3"] },
            { tag: "reveal", entry: "reveal_entry", target: "state", signal: "reveal_item", args: ["/music/11.mp3"] },
            { tag: "move up", entry: "move_up_entry", target: "row", signal: "move_song",
              args: ["/music/11.mp3", "/music/10.mp3", false] },
            { tag: "move down", entry: "move_down_entry", target: "row", signal: "move_song",
              args: ["/music/11.mp3", "/music/12.mp3", true] },
            { tag: "remove", entry: "remove_entry", target: "row", signal: "dequeue_song", args: ["/music/11.mp3"] },
        ]
    }

    function test_menu_entries_act_and_close_the_menu(data) {
        page(3, 10)
        const row = make_row(1)
        const menu = open_menu(row)
        watch(data.target === "row" ? row : QueueState, data.signal)
        mouseClick(part(menu.contentItem, data.entry))
        compare(spy.count, 1)
        compare(Array.prototype.slice.call(spy.signalArguments[0]), data.args)
        tryVerify(() => !row.menu.visible)
    }

    function test_details_entry_writes_the_notice_data() {
        return [
            { tag: "all fields", artist: "Artist 1", duration: "3:01", notice: "Song 1 · Artist 1 · 3:01" },
            { tag: "no artist or duration", artist: "", duration: "", notice: "Song 1 ·  · " },
        ]
    }

    // Only the text changes: an undo still on offer stays on offer.
    function test_details_entry_writes_the_notice(data) {
        show([record(0), record(1, { artist: data.artist, duration: data.duration })])
        QueueState.removed_path = "/music/gone.mp3"
        const menu = open_menu(make_row(1))
        mouseClick(part(menu.contentItem, "details_entry"))
        compare(QueueState.notice, data.notice)
        compare(QueueState.removed_path, "/music/gone.mp3")
    }

    // A row makes its menu at the first opening and never has two: opening
    // again, open or closed, opens the one it made.
    function test_opening_again_opens_the_rows_one_menu() {
        page(3)
        const row = make_row(1)
        compare(row.menu, null)
        compare(findChild(row, "row_menu"), null)
        const first = open_menu(row)
        row.open_menu()
        tryVerify(() => first.opened)
        compare(row.menu, first)
        mouseClick(tc, 5, 5)
        tryVerify(() => !first.visible)
        compare(open_menu(row), first)
    }

    // The kept menu follows the row: a later opening shows the entries of
    // the row's record and place as they are then.
    function test_a_kept_menu_follows_the_rows_later_record() {
        page(3)
        const row = make_row(2)
        const menu = open_menu(row)
        compare(shown_entries(menu), ["play_now_entry", "play_next_entry", "details_entry", "reveal_entry",
                                      "move_up_entry", "remove_entry"])
        mouseClick(tc, 5, 5)
        tryVerify(() => !menu.visible)
        page(4)
        const rows = shown
        rows[2].available = false
        show(rows)
        open_menu(row)
        compare(shown_entries(menu), ["play_next_entry", "details_entry", "reveal_entry",
                                      "move_up_entry", "move_down_entry", "remove_entry"])
        compare(menu.height, 184)
    }

    // A click inside the menu beside the entries keeps it; one outside closes it.
    function test_menu_closes_on_a_click_outside_only() {
        page(3)
        const row = make_row(1)
        const menu = open_menu(row)
        mouseClick(menu.contentItem, 2, 2)
        verify(menu.opened)
        mouseClick(tc, 5, 5)
        tryVerify(() => !row.menu.visible)
    }

    // ---- notice bar ----

    function test_notice_bar_shows_the_notice_and_the_undo_data() {
        return [
            { tag: "notice alone", notice: "Cola vaciada", removed: "", undo: false },
            { tag: "undo without a notice", notice: "", removed: "/music/3.mp3", undo: true },
            { tag: "notice and undo", notice: "Canción quitada de la cola", removed: "/music/3.mp3", undo: true },
            { tag: "undo at 150 %", notice: "x", removed: "/music/3.mp3", undo: true, size: 150 },
            { tag: "English", notice: "Song removed from queue", removed: "/music/3.mp3", undo: true, english: true },
        ]
    }

    function test_notice_bar_shows_the_notice_and_the_undo(data) {
        test_language.set_english(data.english === true)
        Theme.interface_scale_percent = data.size || 100
        const s = (data.size || 100) / 100
        QueueState.notice = data.notice
        QueueState.removed_path = data.removed
        const bar = createTemporaryObject(bar_component, tc)
        const text = part(bar, "notice_text")
        compare(text.text, data.notice)
        compare(text.elide, Text.ElideNone)
        fuzzyCompare(text.font.pixelSize, 13 * s, 1)
        compare(text.wrapMode, Text.NoWrap)
        const slot = part(bar, "undo_slot")
        compare(slot.item !== null, data.undo)
        if (data.undo) {
            compare(slot.item.label, data.english ? "Undo" : "Deshacer")
            compare(bar.height, 32 * s)
            compare(slot.item.height, 32 * s)
            compare(slot.x + slot.width, bar.width)
        } else {
            compare(bar.height, text.implicitHeight)
        }
    }

    // The button follows the undo data alone: it goes after a good undo,
    // stays after a failed one, and a second click asks again.
    function test_undo_button_asks_the_queue_logic() {
        QueueState.notice = "Canción quitada de la cola"
        QueueState.removed_path = "/music/3.mp3"
        const bar = createTemporaryObject(bar_component, tc)
        const slot = part(bar, "undo_slot")
        watch(QueueState, "restore_removed")
        mouseClick(slot.item)
        compare(spy.count, 1)
        QueueState.notice = "No se pudo restaurar la canción"
        verify(slot.item !== null)
        mouseClick(slot.item)
        compare(spy.count, 2)
        QueueState.notice = "Canción restaurada en la cola"
        QueueState.removed_path = ""
        tryVerify(() => slot.item === null)
        compare(bar.height, part(bar, "notice_text").implicitHeight)
    }

    // ---- page buttons ----

    function test_page_buttons_turn_the_page_data() {
        return [
            { tag: "next from the first page", forward: true, offset: 0, expected: 30 },
            { tag: "next from a later page", forward: true, offset: 30, expected: 60 },
            { tag: "next held at the largest int", forward: true, offset: 2147483640, expected: 2147483647 },
            { tag: "previous to the first page", forward: false, offset: 30, expected: 0 },
            { tag: "previous from 60", forward: false, offset: 60, expected: 30 },
            { tag: "previous never below 0", forward: false, offset: 10, expected: 0 },
        ]
    }

    // The offset is written and the selection cleared before the page loads.
    function test_page_buttons_turn_the_page(data) {
        QueueState.page_offset = data.offset
        const button = createTemporaryObject(page_button_component, tc, { forward: data.forward })
        const order = []
        button.page_turning.connect(() => order.push("turning " + QueueState.page_offset))
        const reload = () => order.push("reload " + QueueState.page_offset)
        QueueState.reload_page.connect(reload)
        mouseClick(button)
        QueueState.reload_page.disconnect(reload)
        compare(QueueState.page_offset, data.expected)
        compare(order, ["turning " + data.expected, "reload " + data.expected])
    }

    function test_page_button_labels_data() {
        return [
            { tag: "Spanish previous", english: false, forward: false, label: "Anterior" },
            { tag: "Spanish next", english: false, forward: true, label: "Siguiente" },
            { tag: "English previous", english: true, forward: false, label: "Previous" },
            { tag: "English next", english: true, forward: true, label: "Next" },
        ]
    }

    function test_page_button_labels(data) {
        test_language.set_english(data.english)
        const button = createTemporaryObject(page_button_component, tc, { forward: data.forward })
        compare(button.label, data.label)
        compare(button.tooltip, data.label)
        compare(button.height, 32)
    }
}
