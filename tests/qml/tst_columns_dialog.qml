import QtQuick
import QtTest
import Melvo

TestCase {
    id: tc
    name: "ColumnsDialog"
    width: 1000
    height: 900
    visible: true
    when: windowShown

    // The content host whose column set and height the dialog reads.
    Component {
        id: host_component
        MainContentHost {
            height: 800
        }
    }

    Component {
        id: button_component
        ColumnsButton {
            x: 700
            y: 20
            width: 112 * Theme.scale
            height: 34 * Theme.scale
        }
    }

    SignalSpy {
        id: actions
        target: CatalogColumns
        signalName: "column_action"
    }

    function init() {
        actions.clear()
    }

    function cleanup() {
        Theme.interface_scale_percent = 100
        CatalogColumns.columns = CatalogColumns.all_columns
        CatalogColumns.compact_view_columns = CatalogColumns.compact_columns
        test_language.set_english(false)
    }

    // Opens the dialog from a fresh button; `host_values` null gives a
    // button without a content host. `songs_view: false` shows the host in
    // a view with the compact column set, else it shows the songs view.
    function open_dialog(host_values) {
        let host = null
        if (host_values !== null) {
            const values = Object.assign({}, host_values || {})
            const songs = values.songs_view !== false
            delete values.songs_view
            values.content_view = songs ? ViewKey.Songs : ViewKey.Favorites
            host = createTemporaryObject(host_component, tc, values)
            compare(host.songs_view, songs)
        }
        const button = createTemporaryObject(button_component, tc, { host: host })
        mouseClick(button)
        const dialog = button.open_dialog
        verify(dialog !== null)
        tryCompare(dialog, "opened", true)
        return { host: host, button: button, dialog: dialog }
    }

    function row(dialog, index) {
        const r = dialog.row_at(index)
        verify(r !== null, "row " + index)
        return r
    }

    function part(item, name) {
        const found = findChild(item, name)
        verify(found !== null, name)
        return found
    }

    function names(dialog) {
        const out = []
        for (let i = 0; i < dialog.row_total; ++i)
            out.push(part(row(dialog, i), "name").text)
        return out
    }

    function last_action() {
        return Array.from(actions.signalArguments[actions.count - 1])
    }

    function test_rows_list_the_set_in_use_data() {
        return [
            { tag: "full", songs: true, compact: false,
              names: ["Número", "Carátula", "Título", "Artista", "Álbum", "Duración", "Bitrate", "Formato", "Tamaño",
                      "Año", "Calidad", "Género"],
              checked: [2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0] },
            { tag: "compact", songs: false, compact: true,
              names: ["Número", "Carátula", "Título", "Artista", "Duración"], checked: [2, 2, 2, 2, 2] },
            // The details display's rows show the full set in every list.
            { tag: "favourites in the details display", songs: false, details: true, compact: false,
              names: ["Número", "Carátula", "Título", "Artista", "Álbum", "Duración", "Bitrate", "Formato", "Tamaño",
                      "Año", "Calidad", "Género"],
              checked: [2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0] }
        ]
    }

    function test_rows_list_the_set_in_use(data) {
        CatalogColumns.columns = CatalogColumns.all_columns
        const o = open_dialog({ songs_view: data.songs, details_display: data.details === true })
        compare(names(o.dialog), data.names)
        const n = data.names.length
        for (let i = 0; i < n; ++i) {
            const r = row(o.dialog, i)
            compare(part(r, "check_box").state_value, data.checked[i], data.names[i])
            compare(r.y, i * 37, "row pitch")
            compare(part(r, "move_up").visible, i > 0, "up " + i)
            compare(part(r, "move_down").visible, i < n - 1, "down " + i)
        }
        // Every action of the panel names the set it shows.
        mouseClick(part(o.dialog.contentItem, "reset_button"))
        compare(actions.count, 1)
        compare(last_action(), ["reset", 0, 0, data.compact])
        verify(o.dialog.opened, "reset keeps the panel open")
    }

    function test_panel_size_and_place_data() {
        return [
            { tag: "full, tall area", percent: 100, songs: true, area: 800, w: 300, h: 545, x: -188, y: 34 },
            { tag: "full, 400 px area scrolls", percent: 100, songs: true, area: 400, w: 300, h: 376, x: -188, y: 34,
              scrolls: true },
            { tag: "full, 200 px area keeps 190", percent: 100, songs: true, area: 200, w: 300, h: 190, x: -188,
              y: 34, scrolls: true },
            { tag: "compact", percent: 100, songs: false, area: 800, w: 300, h: 286, x: -188, y: 34 },
            { tag: "150 %", percent: 150, songs: false, area: 2000, w: 450, h: 429, x: -282, y: 51 },
            { tag: "50 % reads as 80 %", percent: 50, songs: false, area: 800, w: 240, h: 228.8, x: -150.4,
              y: 27.2 },
            { tag: "no content host", percent: 100, host: false, w: 300, h: 101, x: -188, y: 34, scrolls: true }
        ]
    }

    function test_panel_size_and_place(data) {
        CatalogColumns.columns = CatalogColumns.all_columns
        Theme.interface_scale_percent = data.percent
        const o = open_dialog(data.host === false ? null : { songs_view: data.songs, height: data.area })
        fuzzyCompare(o.dialog.width, data.w, 1e-3)
        fuzzyCompare(o.dialog.height, data.h, 1e-3)
        fuzzyCompare(o.dialog.x, data.x, 1e-3)
        fuzzyCompare(o.dialog.y, data.y, 1e-3)
        const list = part(o.dialog.contentItem, "column_list")
        compare(list.contentHeight > list.height, data.scrolls === true)
        compare(part(o.dialog.contentItem, "scroll_bar").visible, data.scrolls === true)
        const reset = part(o.dialog.contentItem, "reset_button")
        fuzzyCompare(reset.y + reset.height, data.h - 10 * Theme.scale, 1e-3)
    }

    function test_without_host_the_compact_set_is_listed_and_nothing_moves_down() {
        CatalogColumns.columns = CatalogColumns.all_columns
        const o = open_dialog(null)
        compare(o.dialog.row_total, 5)
        verify(!part(row(o.dialog, 0), "move_down").visible)
        // The squeezed panel lets the reset button cover the rows: use the
        // box's accessible action.
        row(o.dialog, 0).request_toggle()
        compare(last_action(), ["toggle", 0, 0, true])
    }

    function test_rows_follow_the_models() {
        const o = open_dialog({ songs_view: true })
        const moved = CatalogColumns.all_columns.slice()
        moved.push(moved.shift())
        CatalogColumns.columns = moved
        compare(names(o.dialog)[0], "Carátula")
        compare(names(o.dialog)[11], "Número")
        verify(!part(row(o.dialog, 11), "move_down").visible)
        // The table switching to its compact set replaces the rows and the size.
        o.host.content_view = ViewKey.Favorites
        compare(o.dialog.row_total, 5)
        compare(o.dialog.height, 286)
        verify(!part(row(o.dialog, 4), "move_down").visible)
        mouseClick(part(o.dialog.contentItem, "reset_button"))
        compare(last_action(), ["reset", 0, 0, true])
        // The details display shows the full set there too.
        o.host.details_display = true
        compare(o.dialog.row_total, 12)
        mouseClick(part(o.dialog.contentItem, "reset_button"))
        compare(last_action(), ["reset", 0, 0, false])
    }

    function test_toggle_rows() {
        const o = open_dialog({ songs_view: true })
        mouseClick(part(row(o.dialog, 10), "toggle_box"))
        compare(last_action(), ["toggle", 10, 0, false], "a hidden column toggles as a shown one")
        mouseClick(part(row(o.dialog, 0), "name"))
        compare(last_action(), ["toggle", 0, 0, false])
        compare(actions.count, 2)
        // The title column can be moved but never hidden.
        const title = row(o.dialog, 2)
        const box = part(title, "toggle_box")
        mouseClick(box)
        title.request_toggle()
        compare(actions.count, 2)
        compare(box.enabled, false)
        compare(box.Accessible.checked, true)
        mouseClick(part(title, "move_up"))
        compare(last_action(), ["move", 2, 1, false])
        // Toggling is a request only: the check box follows the model.
        compare(part(row(o.dialog, 10), "check_box").state_value, 0)
    }

    function test_move_buttons_by_pointer_and_keyboard() {
        const o = open_dialog({ songs_view: false })
        const down = part(row(o.dialog, 0), "move_down")
        compare(down.Accessible.name, "Bajar Número")
        compare(part(row(o.dialog, 3), "move_up").Accessible.name, "Subir Artista")
        mouseClick(down)
        compare(last_action(), ["move", 0, 1, true])
        verify(!down.activeFocus, "a click leaves the keyboard where it was")
        // Tab reaches the move buttons, which then answer Return and Space.
        down.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Return)
        compare(last_action(), ["move", 0, 1, true])
        compare(actions.count, 2)
        // The focus follows the moved column to its new row.
        const next = part(row(o.dialog, 1), "move_down")
        verify(next.activeFocus)
        keyClick(Qt.Key_Space)
        compare(last_action(), ["move", 1, 2, true])
        keyClick(Qt.Key_A)
        compare(actions.count, 3)
        const up = part(row(o.dialog, 4), "move_up")
        up.forceActiveFocus(Qt.TabFocusReason)
        // At the end of the list the focus goes to the button that is left.
        keyClick(Qt.Key_Return)
        compare(last_action(), ["move", 4, 3, true])
        verify(part(row(o.dialog, 3), "move_up").activeFocus)
    }

    function test_drag_handle_moves_by_whole_rows_data() {
        return [
            { tag: "18 px down stays", percent: 100, from: 3, dy: 18, sent: -1 },
            { tag: "19 px down moves one", percent: 100, from: 3, dy: 19, sent: 4 },
            { tag: "60 px down moves two", percent: 100, from: 3, dy: 60, sent: 5 },
            { tag: "19 px up moves one", percent: 100, from: 3, dy: -19, sent: 2 },
            { tag: "first row upwards", percent: 100, from: 0, dy: -80, sent: -1 },
            { tag: "last row downwards", percent: 100, from: 11, dy: 80, sent: -1 },
            { tag: "far below the end", percent: 100, from: 1, dy: 2000, sent: 11 },
            { tag: "far above the start", percent: 100, from: 9, dy: -2000, sent: 0 },
            { tag: "150 %: 27 px stays", percent: 150, from: 3, dy: 27, sent: -1 },
            { tag: "150 %: 28 px moves", percent: 150, from: 3, dy: 28, sent: 4 },
            { tag: "50 % uses 80 %", percent: 50, from: 3, dy: 15, sent: 4 }
        ]
    }

    function test_drag_handle_moves_by_whole_rows(data) {
        Theme.interface_scale_percent = data.percent
        const o = open_dialog({ songs_view: true, height: 3000 })
        const r = row(o.dialog, data.from)
        const area = part(r, "drag_area")
        compare(area.cursorShape, Qt.OpenHandCursor)
        // Whole window pixels, so the travelled distance is exactly dy.
        const origin = area.mapToItem(null, 5, 10)
        const wx = Math.round(origin.x)
        const wy = Math.round(origin.y)
        mousePress(tc, wx, wy)
        fuzzyCompare(r.drag_start_y, wy - area.mapToItem(null, 0, 0).y, 1e-3)
        compare(area.cursorShape, Qt.ClosedHandCursor)
        mouseMove(tc, wx, wy + data.dy)
        mouseRelease(tc, wx, wy + data.dy)
        compare(area.cursorShape, Qt.OpenHandCursor)
        if (data.sent < 0) {
            compare(actions.count, 0)
        } else {
            compare(actions.count, 1)
            compare(last_action(), ["move", data.from, data.sent, false])
        }
    }

    function test_drag_half_a_row_counts_as_a_row() {
        const o = open_dialog({ songs_view: true })
        const r = row(o.dialog, 3)
        const handle = part(r, "drag_handle")
        r.drag_start_y = 10
        compare(handle.target_for(10 + 18.5), 4)
        compare(handle.target_for(10 - 18.5), 2)
        compare(handle.target_for(10 + 18.49), 3)
    }

    function test_drag_handle_ignores_other_buttons() {
        const o = open_dialog({ songs_view: true })
        const area = part(row(o.dialog, 3), "drag_area")
        mousePress(area, 5, 10)
        mouseRelease(area, 5, 10)
        for (const b of [Qt.RightButton, Qt.MiddleButton]) {
            mousePress(area, 5, 20, b)
            mouseRelease(area, 5, 100, b)
        }
        compare(row(o.dialog, 3).drag_start_y, 10)
        compare(actions.count, 0)
    }

    function test_one_dialog_per_button_and_closing() {
        const o = open_dialog({ songs_view: true })
        // Another activation replaces the open panel by a fresh one.
        o.button.activated()
        const second = o.button.open_dialog
        verify(second !== o.dialog)
        tryCompare(second, "opened", true)
        tryVerify(() => !o.dialog || !o.dialog.visible)
        // A click inside keeps it, a click outside closes it and drops it.
        mouseClick(second.contentItem, 20, 20)
        verify(second.opened)
        compare(actions.count, 0)
        mouseClick(tc, 20, 800)
        tryCompare(o.button, "open_dialog", null)
        // Hiding the button closes its panel; so does its going.
        o.button.activated()
        const third = o.button.open_dialog
        tryCompare(third, "opened", true)
        o.button.visible = false
        tryCompare(o.button, "open_dialog", null)
        tryCompare(third, "visible", false)
        o.button.visible = true
        o.button.activated()
        const fourth = o.button.open_dialog
        tryCompare(fourth, "opened", true)
        const watch = fourth.contentItem
        o.button.destroy()
        tryVerify(() => watch === null || !watch.visible)
    }

    // A keyboard user who moved a column from the panel is given back to the
    // "Columnas" button when the panel closes, whatever closed it.
    function test_closing_hands_the_keyboard_back_to_the_button() {
        const o = open_dialog({ songs_view: true })
        const move = part(row(o.dialog, 1), "move_down")
        move.forceActiveFocus()
        keyClick(Qt.Key_Space)
        compare(last_action(), ["move", 1, 2, false])
        verify(!o.button.activeFocus)
        mouseClick(tc, 20, 800)
        tryCompare(o.button, "open_dialog", null)
        verify(o.button.activeFocus)

        // Reopened and replaced by another opening: the focus stays on the button too.
        o.button.activated()
        const next = o.button.open_dialog
        tryCompare(next, "opened", true)
        part(row(next, 2), "move_up").forceActiveFocus()
        o.button.activated()
        verify(o.button.activeFocus)

        // Escape from inside the panel closes it the same way.
        const third = o.button.open_dialog
        tryCompare(third, "opened", true)
        part(row(third, 2), "move_up").forceActiveFocus()
        keyClick(Qt.Key_Escape)
        tryCompare(o.button, "open_dialog", null)
        verify(o.button.activeFocus)
    }

    function test_reset_tooltip_after_a_rest() {
        const o = open_dialog({ songs_view: true })
        const reset = part(o.dialog.contentItem, "reset_button")
        const tip = part(reset, "reset_tooltip")
        mouseMove(reset, 30, 10)
        compare(tip.popup_item, null)
        tryVerify(() => tip.popup_item !== null, 2000)
        compare(tip.popup_item.text, "Restablecer columnas")
        mouseMove(tc, 20, 850)
        tryCompare(tip, "popup_item", null)
    }

    function test_texts_in_both_languages_data() {
        return [
            { tag: "Spanish", english: false, button: "Columnas", title: "Columnas visibles",
              subtitle: "Selecciona y reordena la información", reset: "Restablecer columnas", name: "Título",
              down: "Bajar Número", up: "Subir Carátula" },
            { tag: "English", english: true, button: "Columns", title: "Visible columns",
              subtitle: "Choose and reorder the columns", reset: "Reset columns", name: "Title",
              down: "Move down Number", up: "Move up Cover art" }
        ]
    }

    function test_texts_in_both_languages(data) {
        const o = open_dialog({ songs_view: false })
        test_language.set_english(data.english)
        compare(o.button.Accessible.name, data.button)
        compare(part(o.dialog.contentItem, "title").text, data.title)
        compare(part(o.dialog.contentItem, "subtitle").text, data.subtitle)
        compare(part(o.dialog.contentItem, "reset_button").Accessible.name, data.reset)
        compare(part(row(o.dialog, 2), "name").text, data.name)
        compare(part(row(o.dialog, 2), "toggle_box").Accessible.name, data.name)
        compare(part(row(o.dialog, 0), "move_down").Accessible.name, data.down)
        compare(part(row(o.dialog, 1), "move_up").Accessible.name, data.up)
    }
}
