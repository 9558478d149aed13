import QtQuick
import QtTest
import Melvo

// The full-size queue view on its own: the panel's place, its texts in both
// languages, the filter, the save form, the clear confirmation, the empty
// line and the keys, with QueueState's signals answered by a small page
// builder over a list of paths, as the queue logic answers them.
TestCase {
    id: test_case
    name: "QueueFullView"
    when: windowShown
    visible: true
    width: 1200
    height: 900

    Component {
        id: view_component
        QueueView {
            width: 1200
            height: 900
        }
    }
    // The view in a holder that stands for the window: an Escape the view
    // leaves reaches it, as one reaches the window's keys, which close the
    // view.
    Component {
        id: held_view_component
        Item {
            property alias view: held_view
            property int escapes: 0
            width: 1200
            height: 900
            Keys.onEscapePressed: escapes += 1
            QueueView {
                id: held_view
                anchors.fill: parent
            }
        }
    }
    Component {
        id: button_component
        QueueActionButton {}
    }

    // What lies under the view where the window has its player column.
    Component {
        id: player_stand_in
        Rectangle {
            property int clicks: 0
            MouseArea {
                anchors.fill: parent
                onClicked: parent.clicks += 1
            }
        }
    }

    SignalSpy { id: reloads; target: QueueState; signalName: "reload_page" }
    SignalSpy { id: saves; target: QueueState; signalName: "save_as_playlist" }
    SignalSpy { id: clears; target: QueueState; signalName: "clear_queue" }
    SignalSpy { id: spy }

    // The queue the page builder reads.
    property var queue: []

    function rebuild() {
        const rows = []
        const offset = Math.max(QueueState.page_offset, 0)
        for (let i = offset; i < Math.min(queue.length, offset + 30); ++i)
            rows.push({ position: i, path: queue[i], title: "Song " + i, artist: "", duration: "", available: true })
        QueueState.has_next_page = queue.length > offset + 30
        test_queue.show(rows)
    }

    Connections {
        target: QueueState
        function onReload_page() { test_case.rebuild() }
    }

    function init() {
        queue = []
        QueueState.filter_text = ""
        QueueState.page_offset = 0
        QueueState.has_next_page = false
        QueueState.notice = ""
        QueueState.removed_path = ""
        QueueState.view_open = true
        test_queue.show([])
    }

    function cleanup() {
        test_language.set_english(false)
        Theme.interface_scale_percent = 100
        reloads.clear()
        saves.clear()
        clears.clear()
        spy.clear()
        spy.target = null
        // The next case names its signal after its target.
        spy.signalName = ""
    }

    function make(props) {
        const view = createTemporaryObject(view_component, test_case, props || {})
        verify(view !== null)
        view.focus_keys()
        return view
    }

    function part(item, name) {
        const found = findChild(item, name)
        verify(found !== null, name)
        return found
    }

    function shown(item, name) {
        const found = findChild(item, name)
        return found !== null && found.visible
    }

    function fill(n) {
        const paths = []
        for (let i = 0; i < n; ++i)
            paths.push("/music/" + i + ".mp3")
        queue = paths
        rebuild()
    }

    function test_panel_is_centred_and_kept_inside_the_view_data() {
        return [
            { tag: "small", w: 600, h: 400, size: 100, panel: Qt.rect(20, 20, 560, 360) },
            { tag: "large", w: 1200, h: 900, size: 100, panel: Qt.rect(243, 105, 714, 690) },
            { tag: "large at 150 %", w: 1200, h: 900, size: 150, panel: Qt.rect(64.5, 30, 1071, 840) },
            { tag: "size 200 is held at 150 %", w: 1200, h: 900, size: 200, panel: Qt.rect(64.5, 30, 1071, 840) },
        ]
    }
    function test_panel_is_centred_and_kept_inside_the_view(data) {
        Theme.interface_scale_percent = data.size
        const view = make({ width: data.w, height: data.h })
        const panel = part(view, "queue_panel")
        compare(Qt.rect(panel.x, panel.y, panel.width, panel.height), data.panel)
    }

    // The view leaves the window's player column bare: the panel is centred
    // in what lies left of it, a click on the player reaches the player and
    // keeps the view open, and the dimmed title bar above it still closes
    // the view.
    function test_player_column_stays_bare_data() {
        return [
            { tag: "100 %", size: 100, w: 1100, h: 720, player: Qt.point(752, 76), panel: Qt.rect(20, 20, 712, 680) },
            { tag: "150 %", size: 150, w: 1650, h: 1080, player: Qt.point(1128, 114), panel: Qt.rect(30, 30, 1068, 1020) },
        ]
    }
    function test_player_column_stays_bare(data) {
        Theme.interface_scale_percent = data.size
        const player = createTemporaryObject(player_stand_in, test_case, {
            x: data.player.x, y: data.player.y, width: data.w - data.player.x, height: data.h - data.player.y })
        const view = make({ width: data.w, height: data.h, player_x: data.player.x, player_y: data.player.y })
        const panel = part(view, "queue_panel")
        compare(Qt.rect(panel.x, panel.y, panel.width, panel.height), data.panel)
        // Dragged as far right as it goes, the panel stops at the player.
        const handle = part(view, "panel_drag_handle")
        mousePress(handle, 20, 10)
        mouseMove(handle, 20 + 2000, 10)
        mouseRelease(handle, 20 + 2000, 10)
        compare(panel.x + panel.width, data.player.x)
        mouseClick(view, data.player.x + 22, data.player.y + 200)
        compare(player.clicks, 1)
        verify(QueueState.view_open, "a click on the player closed the view")
        mouseClick(view, data.player.x + 22, data.player.y / 2)
        compare(player.clicks, 1)
        verify(!QueueState.view_open, "the title bar over the player does not close the view")
    }

    // A window too narrow for the actions row beside the player lets the
    // panel reach over the player column rather than cut the row.
    function test_narrow_window_keeps_the_actions_row_whole() {
        const view = make({ width: 820, height: 480, player_x: 472, player_y: 76 })
        const panel = part(view, "queue_panel")
        compare(panel.x, 0)
        verify(panel.width > 472 - 40)
        const clear = part(view, "clear_queue_button")
        const field = part(view, "queue_filter_field")
        compare(clear.mapToItem(panel, 0, 0).x + clear.width, panel.width - Theme.px(18))
        verify(field.width >= 160)
    }

    // The panel's rows stand one under another on whole pixels, the
    // spacing between each two shown rows and none for a hidden one, each
    // as wide as the column; the list takes the height the others leave.
    // In the actions row the field takes what the two buttons leave, and
    // the buttons sit centred in the row's height.
    function test_panel_rows_stand_one_under_another_data() {
        return [
            { tag: "a page at 100 %", size: 100, rows: 40, forms: false, notice: "", window_notice: "" },
            { tag: "an empty page", size: 100, rows: 0, forms: false, notice: "", window_notice: "" },
            { tag: "every part at 150 %", size: 150, rows: 61, offset: 30, forms: true,
              notice: "Cola vaciada", window_notice: "No se pudo guardar la cola" },
            { tag: "every part at 115 %", size: 115, rows: 61, offset: 30, forms: true,
              notice: "Cola vaciada", window_notice: "No se pudo guardar la cola" },
        ]
    }
    function test_panel_rows_stand_one_under_another(data) {
        Theme.interface_scale_percent = data.size
        fill(data.rows)
        QueueState.page_offset = data.offset || 0
        rebuild()
        const view = make({ window_notice: data.window_notice })
        QueueState.notice = data.notice
        if (data.forms) {
            view.toggle_save_form()
            view.toggle_clear_confirmation()
        }
        waitForRendering(view)
        const column = part(view, "queue_header").parent
        const list = part(view, "queue_row_list")
        const shown_rows = []
        for (let i = 0; i < column.children.length; ++i) {
            if (column.children[i].visible)
                shown_rows.push(column.children[i])
        }
        // Header, hint, actions, heads and list, and what the case adds.
        const extra = (data.forms ? 2 : 0) + (data.rows === 0 ? 1 : 0) + (data.notice !== "" ? 1 : 0)
            + (data.window_notice !== "" ? 1 : 0) + (data.rows > 30 ? 1 : 0)
        compare(shown_rows.length, 5 + extra, shown_rows.map(row => row.objectName).join(", "))
        const spacing = Theme.px(10)
        compare(shown_rows[0].y, 0)
        for (let i = 0; i < shown_rows.length; ++i) {
            const row = shown_rows[i]
            const name = row.objectName + " (row " + i + ")"
            verify(Number.isInteger(row.y), name + " at y " + row.y)
            compare(row.width, column.width, name)
            if (i > 0) {
                const below = shown_rows[i - 1].y + shown_rows[i - 1].height + spacing
                verify(Math.abs(row.y - below) < 1, name + " at " + row.y + ", not under the row before at " + below)
            }
        }
        const last = shown_rows[shown_rows.length - 1]
        verify(Math.abs(last.y + last.height - column.height) < 1,
               "the rows end at " + (last.y + last.height) + " in a column of " + column.height)
        verify(list.height >= 50)

        const field = part(view, "queue_filter_field")
        const save = part(view, "save_queue_button")
        const clear = part(view, "clear_queue_button")
        const actions = field.parent
        compare(field.x, 0)
        compare(field.height, actions.height)
        verify(Math.abs(save.x - field.width - Theme.px(8)) < 1, "save button at " + save.x)
        verify(Math.abs(clear.x - save.x - save.width - Theme.px(8)) < 1, "clear button at " + clear.x)
        verify(Math.abs(clear.x + clear.width - actions.width) < 1, "clear button ends at " + (clear.x + clear.width))
        for (const button of [save, clear]) {
            verify(Number.isInteger(button.x) && Number.isInteger(button.y), button.objectName)
            verify(Math.abs(button.y + button.height / 2 - actions.height / 2) <= 0.5, button.objectName)
        }
    }

    function test_dragging_the_header_stops_at_the_edges() {
        const view = make({ width: 1000, height: 800 })
        const panel = part(view, "queue_panel")
        const handle = part(view, "panel_drag_handle")
        mousePress(handle, 20, 10)
        mouseMove(handle, 20 - 60, 10 - 30)
        compare(panel.x, (1000 - 714) / 2 - 60)
        compare(panel.y, (800 - 690) / 2 - 30)
        mouseMove(handle, -2000, -2000)
        compare(panel.x, 0)
        compare(panel.y, 0)
        mouseRelease(handle, -2000, -2000)
        // A smaller window keeps the panel inside it.
        view.width = 760
        view.height = 720
        verify(panel.x >= 0 && panel.x + panel.width <= view.width)
        verify(panel.y >= 0 && panel.y + panel.height <= view.height)
    }

    function test_texts_in_both_languages_data() {
        return [
            { tag: "es, none", english: false, n: 0, count: "0 canciones", moving: false,
              title: "Cola de reproducción", hint: "Canciones que se reproducirán a continuación" },
            { tag: "es, one", english: false, n: 1, count: "1 canción", moving: true,
              title: "Cola de reproducción", hint: "Usa ↑ y ↓ para mover la canción. Pulsa Enter o Esc para terminar." },
            { tag: "es, many", english: false, n: 25, count: "25 canciones", moving: false,
              title: "Cola de reproducción", hint: "Canciones que se reproducirán a continuación" },
            { tag: "en, one", english: true, n: 1, count: "1 song", moving: false,
              title: "Play queue", hint: "Songs that will play next" },
            { tag: "en, many", english: true, n: 25, count: "25 songs", moving: true,
              title: "Play queue", hint: "Use ↑ and ↓ to move the song. Press Enter or Esc to finish." },
        ]
    }
    function test_texts_in_both_languages(data) {
        test_language.set_english(data.english)
        const view = make({ queue_length: data.n })
        view.moving = data.moving
        compare(part(view, "queue_view_title").text, data.title)
        compare(part(view, "queue_hint").text, data.hint)
        compare(part(view, "queue_view_count").text, data.count)
        const filter = part(view, "queue_filter_field")
        compare(filter.placeholderText, data.english ? "Search the queue…" : "Buscar en la cola…")
        // A screen reader hears the field as an editable text described by
        // its placeholder, as the standard field gives it.
        compare(filter.Accessible.role, Accessible.EditableText)
        compare(filter.Accessible.description, filter.placeholderText)
        compare(part(view, "save_queue_button").label, data.english ? "Save as playlist" : "Guardar como PlayList")
        compare(part(view, "clear_queue_button").label, data.english ? "Clear" : "Limpiar")
        compare(part(view, "close_queue_button").tooltip, data.english ? "Close queue" : "Cerrar cola")
        view.toggle_save_form()
        view.toggle_clear_confirmation()
        const name_field = part(view, "playlist_name_field")
        compare(name_field.placeholderText, data.english ? "Playlist name" : "Nombre de la PlayList")
        compare(name_field.Accessible.role, Accessible.EditableText)
        compare(name_field.Accessible.description, name_field.placeholderText)
        compare(part(view, "save_playlist_button").label, data.english ? "Save" : "Guardar")
        compare(part(view, "clear_prompt").text, data.english ? "Remove all queued songs?" : "¿Quitar todas las canciones pendientes?")
        compare(part(view, "confirm_clear_button").label, data.english ? "Clear queue" : "Vaciar cola")
        // Labels are never cut: each button is as wide as its label.
        for (const name of ["save_queue_button", "clear_queue_button", "save_playlist_button", "confirm_clear_button"]) {
            const label = part(part(view, name), "action_label")
            verify(label.x >= 0 && label.x + label.implicitWidth <= part(view, name).width + 0.5, name)
        }
    }

    function test_empty_page_says_why_data() {
        return [
            { tag: "nothing queued", english: false, rows: [], length: 0, text: "Todavía no hay canciones en cola." },
            { tag: "no match", english: false, rows: [], length: 3, text: "No hay coincidencias en la cola." },
            { tag: "nothing queued, en", english: true, rows: [], length: 0, text: "No songs in the queue yet." },
            { tag: "no match, en", english: true, rows: [], length: 2, text: "No matches in the queue." },
        ]
    }
    function test_empty_page_says_why(data) {
        test_language.set_english(data.english)
        test_queue.show(data.rows)
        const view = make({ queue_length: data.length })
        compare(part(view, "queue_empty_notice").text, data.text)
    }

    // The page's records reach the list's rows whole, each field its own. A
    // page replaced while the view is open (a song moved, a file found
    // missing) gives the rows already made their new fields; a page of
    // another length shows its own rows.
    function test_rows_show_the_pages_records_whole_and_follow_a_replaced_page() {
        const a = { position: 40, path: "/music/a.mp3", title: "Alba", artist: "Ana", duration: "1:01", available: true }
        const b = { position: 41, path: "/music/b.ogg", title: "Brisa", artist: "Beto", duration: "2:02",
                    available: false }
        const c = { position: 42, path: "/music/c.flac", title: "Cumbre", artist: "Cira", duration: "3:03",
                    available: true }
        test_queue.show([a, b, c])
        const view = make()
        const list = part(view, "queue_row_list")
        tryCompare(list, "count", 3)
        const read = ({ record: r }) => ({ position: r.position, path: r.path, title: r.title, artist: r.artist,
                                           duration: r.duration, available: r.available })
        const texts = row => ["position_text", "title_text", "artist_text", "duration_text"].map(
                          name => part(row, name).text)
        const rows = [0, 1, 2].map(i => list.itemAtIndex(i))
        compare(rows.map(read), [a, b, c])
        compare(texts(rows[1]), ["42", "Brisa", "Beto", "2:02"])

        // c moved above b and a's file went missing: the places stay with
        // the rows, the songs move.
        const a2 = Object.assign({}, a, { available: false })
        const c2 = Object.assign({}, c, { position: 41 })
        const b2 = Object.assign({}, b, { position: 42 })
        test_queue.show([a2, c2, b2])
        compare([0, 1, 2].map(i => list.itemAtIndex(i)), rows, "the rows made are kept")
        compare(rows.map(read), [a2, c2, b2])
        compare(texts(rows[1]), ["42", "Cumbre", "Cira", "3:03"])
        compare(texts(rows[2]), ["43", "Brisa", "Beto", "2:02"])

        test_queue.show([b2, a2])
        tryCompare(list, "count", 2)
        compare([0, 1].map(i => read(list.itemAtIndex(i))), [b2, a2])
    }

    function test_empty_line_follows_the_count_in_place_and_goes_with_the_first_row() {
        const view = make({ queue_length: 0 })
        const notice = part(view, "queue_empty_notice")
        view.queue_length = 4
        compare(notice.text, "No hay coincidencias en la cola.")
        verify(findChild(view, "queue_empty_notice") === notice, "the line is not made again")
        fill(1)
        tryVerify(() => !shown(view, "queue_empty_notice"))
        compare(part(view, "queue_row_list").count, 1)
    }

    function test_filter_edit_returns_to_the_first_page_and_clears_the_selection() {
        fill(61)
        QueueState.page_offset = 30
        rebuild()
        const view = make()
        view.selected_path = "/music/31.mp3"
        const field = part(view, "queue_filter_field")
        field.forceActiveFocus()
        reloads.clear()
        keyClick(Qt.Key_A)
        compare(QueueState.filter_text, "a")
        compare(QueueState.page_offset, 0)
        compare(view.selected_path, "")
        compare(reloads.count, 1)
        keyClick(Qt.Key_B)
        compare(QueueState.filter_text, "ab")
        compare(reloads.count, 2)
        // A filter the logic resets shows in the field.
        QueueState.filter_text = ""
        compare(field.text, "")
        // Return hands the keys to the view and selects the first row.
        field.forceActiveFocus()
        keyClick(Qt.Key_Return)
        verify(view.key_handler.activeFocus)
        compare(view.selected_path, "/music/0.mp3")
    }

    function test_backdrop_closes_and_the_panel_does_not() {
        const view = make()
        const panel = part(view, "queue_panel")
        mouseClick(panel, 300, panel.height - 20)
        verify(QueueState.view_open)
        mouseClick(view, 10, 10)
        verify(!QueueState.view_open)
    }

    // The list's bar sits over the rows at the list's right edge, shows
    // while it is pressed, and a press at its far end takes the list there.
    function test_scroll_bar_scrolls_the_list() {
        fill(30)
        const view = make()
        const list = part(view, "queue_row_list")
        const bar = part(view, "queue_scroll_bar")
        tryVerify(() => list.contentHeight > list.height)
        compare(bar.mapToItem(list, 0, 0).x + bar.width, list.width)
        compare(bar.height, list.height)
        compare(list.contentY, 0)
        mousePress(bar, bar.width / 2, bar.height - 2)
        verify(bar.handle.opacity > 0)
        compare(list.contentY, list.contentHeight - list.height)
        mouseRelease(bar, bar.width / 2, bar.height - 2)
    }

    function test_close_button_closes() {
        const view = make()
        mouseClick(part(view, "close_queue_button"))
        verify(!QueueState.view_open)
    }

    function test_forms_open_and_close_on_their_buttons_and_both_can_be_open() {
        fill(3)
        const view = make()
        const list = part(view, "queue_row_list")
        const list_y = list.mapToItem(view, 0, 0).y
        mouseClick(part(view, "clear_queue_button"))
        verify(shown(view, "queue_clear_confirm"))
        mouseClick(part(view, "save_queue_button"))
        verify(shown(view, "queue_save_form"))
        // The form lies above the confirmation, and both push the list down.
        const form = part(view, "queue_save_form")
        const confirm = part(view, "queue_clear_confirm")
        tryVerify(() => form.mapToItem(view, 0, 0).y + form.height <= confirm.mapToItem(view, 0, 0).y)
        tryVerify(() => list.mapToItem(view, 0, 0).y > list_y + 64)
        mouseClick(part(view, "clear_queue_button"))
        verify(!shown(view, "queue_clear_confirm"))
        compare(clears.count, 0)
        verify(shown(view, "queue_save_form"))
    }

    // The forms' texts grow with the interface size like the rest of the
    // panel: the question and the typed name in the window's default size at
    // the interface scale, the question centred in a row as high as its
    // button (48 px at 150 %), the name field at least 32 px (unscaled).
    function test_forms_texts_follow_the_interface_size_data() {
        return [
            { tag: "80 %", size: 80, confirm_row: 25.6, form_row: 32 },
            { tag: "100 %", size: 100, confirm_row: 32, form_row: 32 },
            { tag: "150 %", size: 150, confirm_row: 48, form_row: 48 }
        ]
    }
    function test_forms_texts_follow_the_interface_size(data) {
        Theme.interface_scale_percent = data.size
        const view = make()
        view.toggle_save_form()
        view.toggle_clear_confirmation()
        const prompt = part(view, "clear_prompt")
        const field = part(view, "playlist_name_field")
        // A font's pixel size is whole.
        const filter_size = part(view, "queue_filter_field").font.pixelSize
        verify(Math.abs(filter_size - Theme.px(13)) < 1, "the filter's size " + filter_size)
        compare(prompt.font.pixelSize, filter_size)
        compare(field.font.pixelSize, filter_size)
        fuzzyCompare(part(view, "queue_clear_confirm").height, data.confirm_row, 0.01)
        compare(field.height, data.form_row)
        compare(prompt.verticalAlignment, Text.AlignVCenter)
        verify(prompt.contentHeight <= prompt.height, "the question fits its row")
    }

    // The name goes over as typed, and the form stays with its text and its
    // focus whatever the answer: a save that made the playlist and a
    // refusal (on the window's notice line, cleared by the host before each
    // save) alike, two saves in a row included. Closed and opened again, it
    // starts empty.
    function test_save_hands_over_the_name_as_typed_and_stays_open() {
        fill(2)
        const view = make({ window_notice: "old refusal" })
        view.notice_reset.connect(() => { view.window_notice = "" })
        let refusal = "No se pudo guardar la cola. Comprueba el nombre y que haya canciones pendientes"
        const answer = () => { if (refusal !== "") view.window_notice = refusal }
        QueueState.save_as_playlist.connect(answer)
        view.toggle_save_form()
        const field = part(view, "playlist_name_field")
        // Enter in an empty field saves the empty text.
        field.forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(saves.count, 1)
        compare(saves.signalArguments[0][0], "")
        field.text = "  Mix  "
        keyClick(Qt.Key_Return)
        mouseClick(part(view, "save_playlist_button"))
        compare(saves.count, 3)
        compare(saves.signalArguments[1][0], "  Mix  ")
        compare(saves.signalArguments[2][0], "  Mix  ")
        const kept = () => {
            verify(view.save_form_open)
            verify(findChild(view, "playlist_name_field") === field, "the form was made again")
            compare(field.text, "  Mix  ")
        }
        kept()
        // Saved, twice in a row: open in between and after.
        refusal = ""
        mouseClick(part(view, "save_playlist_button"))
        compare(view.window_notice, "")
        kept()
        field.forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(saves.count, 5)
        compare(saves.signalArguments[3][0], "  Mix  ")
        compare(saves.signalArguments[4][0], "  Mix  ")
        kept()
        verify(field.activeFocus)
        view.toggle_save_form()
        tryVerify(() => findChild(view, "playlist_name_field") === null)
        view.toggle_save_form()
        compare(part(view, "playlist_name_field").text, "")
        QueueState.save_as_playlist.disconnect(answer)
    }

    // "Deshacer" clears the window's line before it asks the song back: the
    // removal's "Canción quitada de la cola" would otherwise stand beside
    // the bar's "Canción restaurada en la cola".
    function test_undo_takes_the_removals_line_away() {
        fill(2)
        const view = make()
        view.notice_reset.connect(() => { view.window_notice = "" })
        QueueState.removed_path = "/music/5.mp3"
        QueueState.notice = "Canción quitada de la cola"
        view.window_notice = "Canción quitada de la cola"
        let line_at_restore = null
        const restore = () => {
            line_at_restore = view.window_notice
            QueueState.removed_path = ""
            QueueState.notice = "Canción restaurada en la cola"
        }
        QueueState.restore_removed.connect(restore)
        waitForRendering(view)
        mouseClick(part(view, "undo_button"))
        QueueState.restore_removed.disconnect(restore)
        compare(line_at_restore, "", "the line was still there when the song was asked back")
        compare(part(view, "notice_text").text, "Canción restaurada en la cola")
        verify(!shown(view, "queue_window_notice"))
        QueueState.notice = ""
    }

    // A view opened again does not show an earlier opening's notice, which
    // may no longer hold, except a removal's that can still be undone.
    function test_an_opening_starts_without_an_earlier_notice() {
        fill(2)
        QueueState.notice = "Cola vaciada"
        let view = make()
        verify(!shown(view, "queue_notice_bar"))
        compare(QueueState.notice, "")
        view.destroy()
        QueueState.removed_path = "/music/1.mp3"
        QueueState.notice = "Canción quitada de la cola"
        view = make()
        verify(shown(view, "undo_button"))
        compare(part(view, "notice_text").text, "Canción quitada de la cola")
        QueueState.removed_path = ""
    }

    function test_confirming_clears_once_and_closes_whatever_the_answer() {
        fill(3)
        const view = make()
        view.toggle_clear_confirmation()
        mouseClick(part(view, "confirm_clear_button"))
        compare(clears.count, 1)
        verify(!view.confirm_clear_open)
        tryVerify(() => findChild(view, "queue_clear_confirm") === null)
    }

    function test_conditional_parts_follow_the_queue_state_data() {
        return [
            { tag: "first page with a next", offset: 0, next: true, removed: "", notice: "", prev_btn: false, next_btn: true, bar: false },
            { tag: "last page", offset: 30, next: false, removed: "", notice: "", prev_btn: true, next_btn: false, bar: false },
            { tag: "a notice only", offset: 0, next: false, removed: "", notice: "Cola vaciada", prev_btn: false, next_btn: false, bar: true },
            { tag: "an undo only", offset: 0, next: false, removed: "/music/1.mp3", notice: "", prev_btn: false, next_btn: false, bar: true },
        ]
    }
    function test_conditional_parts_follow_the_queue_state(data) {
        fill(61)
        const view = make()
        QueueState.page_offset = data.offset
        QueueState.has_next_page = data.next
        QueueState.removed_path = data.removed
        QueueState.notice = data.notice
        compare(shown(view, "previous_page_button"), data.prev_btn)
        compare(shown(view, "next_page_button"), data.next_btn)
        compare(shown(view, "queue_notice_bar"), data.bar)
        verify(!shown(view, "queue_save_form"))
        verify(!shown(view, "queue_clear_confirm"))
        verify(!shown(view, "queue_empty_notice"))
    }

    // An open view's page buttons follow every page turned on them, and
    // the footer gives its room back to the list once no button is left.
    function test_page_buttons_follow_the_pages_turned_in_an_open_view() {
        fill(61)
        rebuild()
        const view = make()
        const steps = [
            { press: "next_page_button", offset: 30, prev: true, next: true },
            { press: "next_page_button", offset: 60, prev: true, next: false },
            { press: "previous_page_button", offset: 30, prev: true, next: true },
            { press: "previous_page_button", offset: 0, prev: false, next: true },
        ]
        for (const step of steps) {
            mouseClick(part(view, step.press))
            compare(QueueState.page_offset, step.offset, step.press)
            compare(shown(view, "previous_page_button"), step.prev, "previous at " + step.offset)
            compare(shown(view, "next_page_button"), step.next, "next at " + step.offset)
            verify(shown(view, "queue_footer"))
        }
        queue = queue.slice(0, 10)
        rebuild()
        verify(!shown(view, "queue_footer"))
        verify(!shown(view, "next_page_button"))
        const fresh = make()
        compare(part(view, "queue_row_list").height, part(fresh, "queue_row_list").height)
    }

    function test_window_notice_shows_inside_the_panel() {
        const view = make()
        verify(!shown(view, "queue_window_notice"))
        view.window_notice = "No se pudo guardar la cola. Comprueba el nombre y que haya canciones pendientes"
        verify(shown(view, "queue_window_notice"))
        compare(part(view, "queue_window_notice").textFormat, Text.PlainText)
        // The window repeats every notice, the bar's own among them: a
        // removal's notice stands once, in the bar.
        QueueState.notice = "Canción quitada de la cola"
        view.window_notice = "Canción quitada de la cola"
        verify(shown(view, "queue_notice_bar"))
        verify(!shown(view, "queue_window_notice"))
        QueueState.notice = ""
    }

    // The window's notice line starts clean before each save and clear, so
    // a refusal shows again after a success and a success leaves no old
    // refusal behind (the host clears the line; the logic answers on it).
    function test_window_notice_is_each_actions_own_answer() {
        fill(2)
        const view = make({ window_notice: "old refusal" })
        view.notice_reset.connect(() => { view.window_notice = "" })
        let answer = "refused"
        // A refusal writes the line; a success leaves it alone.
        const answer_on_the_line = () => { if (answer !== "") view.window_notice = answer }
        QueueState.save_as_playlist.connect(answer_on_the_line)
        QueueState.clear_queue.connect(answer_on_the_line)
        view.toggle_save_form()
        view.toggle_clear_confirmation()
        // Clicked once the column has placed both rows.
        waitForRendering(view)
        mouseClick(part(view, "save_playlist_button"))
        compare(view.window_notice, "refused")
        answer = ""
        mouseClick(part(view, "save_playlist_button"))
        compare(view.window_notice, "")
        answer = "refused again"
        mouseClick(part(view, "confirm_clear_button"))
        compare(view.window_notice, "refused again")
        QueueState.save_as_playlist.disconnect(answer_on_the_line)
        QueueState.clear_queue.disconnect(answer_on_the_line)
    }

    function test_keys_select_and_move_mode_shows_in_the_hint() {
        fill(3)
        const view = make()
        keyClick(Qt.Key_Down)
        compare(view.selected_path, "/music/0.mp3")
        keyClick(Qt.Key_Return)
        verify(view.moving)
        compare(part(view, "queue_hint").text, "Usa ↑ y ↓ para mover la canción. Pulsa Enter o Esc para terminar.")
        keyClick(Qt.Key_Escape)
        verify(!view.moving)
        verify(QueueState.view_open, "the escape that ended moving did not close the view")
        keyClick(Qt.Key_Return)
        verify(view.moving)
        // Losing the keyboard ends moving.
        part(view, "queue_filter_field").forceActiveFocus()
        verify(!view.moving)
        // The key handler asks for moves through the view's move_song.
        spy.target = view
        spy.signalName = "move_song"
        view.focus_keys()
        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_Down)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], "/music/0.mp3")
        compare(spy.signalArguments[0][1], "/music/1.mp3")
        compare(spy.signalArguments[0][2], true)
    }

    // With a row's menu open, Escape closes the menu alone; the next one
    // goes on from the view as before.
    // However the row's menu goes, the view's keys act on the selected row
    // at once: Down selects the next row, Delete removes it, and a first
    // Escape reaches the window again.
    function test_keys_act_on_the_selected_row_once_its_menu_is_gone_data() {
        return [
            { tag: "Escape", close: "escape" },
            { tag: "click outside", close: "click" },
            { tag: "an entry", close: "entry" }
        ]
    }
    function test_keys_act_on_the_selected_row_once_its_menu_is_gone(data) {
        fill(3)
        QueueState.position_of_path.connect(remove_path)
        const holder = createTemporaryObject(held_view_component, test_case)
        verify(holder !== null)
        const view = holder.view
        view.focus_keys()
        const list = part(view, "queue_row_list")
        tryVerify(() => list.itemAtIndex(0) !== null)
        const row = list.itemAtIndex(0)
        mouseClick(part(row, "actions_button"))
        tryVerify(() => row.menu !== null && row.menu.opened)
        compare(view.selected_path, "/music/0.mp3")
        if (data.close === "escape") {
            keyClick(Qt.Key_Escape)
        } else if (data.close === "click") {
            const panel = part(view, "queue_panel")
            mouseClick(panel, panel.width / 2, panel.height - Theme.px(60))
        } else {
            mouseClick(part(row.menu.contentItem, "details_entry"))
            compare(QueueState.notice, "Song 0 ·  · ")
        }
        tryCompare(row.menu, "visible", false)
        compare(holder.escapes, 0)
        verify(view.key_handler.activeFocus, "the view's keys have the focus")
        keyClick(Qt.Key_Down)
        compare(view.selected_path, "/music/1.mp3")
        keyClick(Qt.Key_Delete)
        compare(queue, ["/music/0.mp3", "/music/2.mp3"])
        keyClick(Qt.Key_Escape)
        compare(holder.escapes, 1)
        QueueState.position_of_path.disconnect(remove_path)
    }
    function remove_path(path) {
        queue = queue.filter((p) => p !== path)
        rebuild()
    }

    function test_escape_closes_a_rows_menu_and_not_the_view() {
        fill(3)
        const holder = createTemporaryObject(held_view_component, test_case)
        verify(holder !== null)
        holder.view.focus_keys()
        const list = part(holder.view, "queue_row_list")
        tryVerify(() => list.itemAtIndex(0) !== null)
        const row = list.itemAtIndex(0)
        row.open_menu()
        tryVerify(() => row.menu.opened)
        keyClick(Qt.Key_Escape)
        tryCompare(row.menu, "visible", false)
        compare(holder.escapes, 0)
        holder.view.focus_keys()
        keyClick(Qt.Key_Escape)
        compare(holder.escapes, 1)
    }

    function test_row_click_selects_and_takes_the_keys() {
        fill(3)
        const view = make()
        view.moving = true
        part(view, "queue_filter_field").forceActiveFocus()
        const list = part(view, "queue_row_list")
        tryVerify(() => list.itemAtIndex(1) !== null)
        mouseClick(list, 200, Theme.px(42) * 1.5)
        compare(view.selected_path, "/music/1.mp3")
        verify(!view.moving)
        verify(view.key_handler.activeFocus)
    }

    // The icon follows its name: it goes with an empty name and comes back
    // with a new one, and the label moves over to make room for it.
    function test_action_button_icon_follows_its_name() {
        const button = createTemporaryObject(button_component, test_case, { label: "Limpiar", icon: "trash" })
        const label = part(button, "action_label")
        const with_icon = button.width
        button.icon = ""
        tryVerify(() => findChild(button, "action_icon") === null)
        compare(button.width, with_icon - 20)
        compare(label.x, 10)
        button.icon = "close"
        const icon = part(button, "action_icon")
        compare(icon.name, "close")
        compare(button.width, with_icon)
        compare(label.x, icon.x + 20)
    }

    function test_action_button_size_data() {
        return [
            { tag: "label", label: "Guardar", icon: "", size: 100 },
            { tag: "icon and label", label: "Limpiar", icon: "trash", size: 100 },
            { tag: "icon, empty label", label: "", icon: "trash", size: 100, width: 34 },
            { tag: "empty label", label: "", icon: "", size: 100, width: 20 },
            { tag: "held at 150 %", label: "", icon: "", size: 200, width: 30, height: 48 },
            { tag: "held at 80 %", label: "", icon: "", size: 50, width: 16, height: 25.6 },
        ]
    }
    function test_action_button_size(data) {
        Theme.interface_scale_percent = data.size
        const button = createTemporaryObject(button_component, test_case, { label: data.label, icon: data.icon })
        const label = part(button, "action_label")
        const s = Theme.scale
        const expected = data.width !== undefined ? data.width
            : 20 * s + label.implicitWidth + (data.icon !== "" ? 20 * s : 0)
        compare(button.width, expected)
        compare(button.height, data.height !== undefined ? data.height : 32 * s)
        compare(button.Accessible.name, data.label)
        // Only a named icon is made, at the start of the centred group.
        const icon = findChild(button, "action_icon")
        compare(icon !== null, data.icon !== "")
        if (icon !== null) {
            compare(icon.name, data.icon)
            compare(icon.width, 14 * s)
            compare(icon.height, 14 * s)
            verify(Qt.colorEqual(icon.color, Theme.ink_6))
            compare(icon.x + 14 * s + (data.label !== "" ? 6 * s : 0), label.x)
        }
        // The resting tooltip shows the label.
        compare(part(button, "action_tooltip").text, data.label)
        spy.target = button
        spy.signalName = "clicked"
        mouseClick(button)
        compare(spy.count, 1)
    }
}
