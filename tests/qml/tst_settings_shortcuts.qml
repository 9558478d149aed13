import QtQuick
import QtTest
import QtQuick.Controls.Basic
import Melvo

TestCase {
    id: test_case
    name: "SettingsShortcuts"
    when: windowShown

    SettingsPageWindows { id: windows }

    Component {
        id: host_component
        SettingsHost {}
    }

    Component {
        id: page_component
        ShortcutsSettingsPage {}
    }

    Window {
        id: stage
        width: 1400
        height: 1400
        visible: true
    }

    // Stands for the window's key handling above the page.
    Component {
        id: catcher_component
        Item {
            property int caught: 0
            Keys.onPressed: (event) => caught++
        }
    }

    SignalSpy { id: spy }

    function cleanupTestCase() {
        windows.drop()
    }

    function init() {
        windows.drop()
    }

    function cleanup() {
        Theme.interface_scale_percent = 100
        Theme.classic_look = false
        Theme.dark_mode = false
        test_language.set_english(false)
    }

    function child(root, object_name) {
        const found = findChild(root, object_name)
        verify(found !== null, object_name)
        return found
    }

    function texts_of(root) {
        let found = []
        for (let i = 0; i < root.children.length; ++i) {
            const kid = root.children[i]
            if (kid.visible === false)
                continue
            if (kid instanceof Text && kid.text !== "")
                found.push(kid.text)
            found = found.concat(texts_of(kid))
        }
        return found
    }

    function make_page(values) {
        const window_state = windows.make(values || {})
        const host = createTemporaryObject(host_component, test_case, { main_window: window_state })
        const page = createTemporaryObject(page_component, stage.contentItem,
                                           { settings: host, window_state: window_state, width: 1182 })
        verify(page !== null)
        return { page: page, host: host, window_state: window_state }
    }

    function listen(target, signal_name) {
        spy.target = null
        spy.signalName = signal_name
        spy.target = target
        spy.clear()
    }

    function click(item) {
        mouseClick(item, item.width / 2, item.height / 2)
    }

    function test_texts_in_both_languages_data() {
        return [
            { tag: "Spanish", english: false,
              expected: ["Restaurar atajos", "Accesos principales, agrupados según dónde funcionan.",
                         "Atajos dentro de Melvo", "Activos mientras usas el reproductor.", "Reproducir / pausar",
                         "Canción siguiente", "Canción anterior", "Enfocar búsqueda", "Añadir a la cola",
                         "Plegar carpeta", "Desplegar carpeta",
                         "Tamaño de interfaz · Ctrl + + / Ctrl + − / Ctrl + 0", "Atajos globales",
                         "Disponibles desde otras aplicaciones.", "Buscar música", "Mostrar minirreproductor",
                         "Mostrar pista actual", "Atajos globales activados", "Guardar atajos globales",
                         "Guardar atajos", "Control+Alt+M", "LeftArrow"] },
            { tag: "English", english: true,
              expected: ["Reset shortcuts", "Melvo shortcuts", "Active while you use the player.",
                         "Play / pause", "Next track", "Previous track", "Global shortcuts",
                         "Available from other applications.", "Search music", "Show mini player",
                         "Show current track", "Global shortcuts on", "Save shortcuts"] },
        ]
    }

    function test_texts_in_both_languages(data) {
        test_language.set_english(data.english)
        const made = make_page()
        const shown = texts_of(made.page)
        for (const text of data.expected)
            verify(shown.indexOf(text) >= 0, text)
    }

    function test_rows_follow_the_window() {
        const made = make_page()
        const names = ["shortcut_play_pause", "shortcut_next", "shortcut_previous", "shortcut_search",
                       "shortcut_queue", "shortcut_collapse_group", "shortcut_expand_group", "global_play_pause",
                       "global_next", "global_previous", "global_search", "global_mini_player",
                       "global_track_notice"]
        for (const name of names) {
            const text = child(child(made.page, "chord_row_" + name), "chord_text")
            compare(text.text, made.window_state[name], name)
            made.window_state[name] = "Meta+" + name.length
            compare(text.text, "Meta+" + name.length, name)
        }
    }

    // Each row keeps the chord it captures and the saves send the rows as
    // they then show, each in its place: a different letter per row shows a
    // row keeping another's chord, an edit lost, or a save reading the wrong
    // row. The window's texts, which the tooltips and menus name, stay those
    // in force until the shell shows the saved ones: then every row drops
    // its edit for the chord in force.
    function test_every_row_captures_into_its_own_member_and_the_saves_send_them_in_place() {
        const made = make_page({ global_shortcuts_enabled: false })
        stage.requestActivate()
        tryVerify(() => stage.active)
        const rows = ["shortcut_play_pause", "shortcut_next", "shortcut_previous", "shortcut_search",
                      "shortcut_queue", "shortcut_collapse_group", "shortcut_expand_group", "global_play_pause",
                      "global_next", "global_previous", "global_search", "global_mini_player",
                      "global_track_notice"]
        const expected = {}
        const in_force = {}
        for (const name of rows)
            in_force[name] = made.window_state[name]
        rows.forEach((name, i) => {
            const row = child(made.page, "chord_row_" + name)
            click(child(row, "chord_field"))
            verify(row.capturing, name)
            keyClick(Qt.Key_A + i, Qt.ControlModifier | Qt.AltModifier)
            verify(!row.capturing, name)
            expected[name] = "Control+Alt+" + String.fromCharCode(65 + i)
        })
        const shown = {}
        for (const name of rows)
            shown[name] = child(child(made.page, "chord_row_" + name), "chord_text").text
        compare(shown, expected)
        for (const name of rows)
            compare(made.window_state[name], in_force[name], name + " is named as in force before a save")

        listen(made.host, "save_shortcuts")
        click(child(made.page, "save_app_shortcuts_button"))
        compare(spy.count, 1)
        compare(Array.from(spy.signalArguments[0]),
                ["Control+Alt+A", "Control+Alt+C", "Control+Alt+B", "Control+Alt+D", "Control+Alt+E",
                 "Control+Alt+F", "Control+Alt+G"])
        listen(made.host, "save_global_shortcuts")
        click(child(made.page, "save_global_shortcuts_button"))
        compare(spy.count, 1)
        compare(Array.from(spy.signalArguments[0]),
                ["Control+Alt+J", "Control+Alt+H", "Control+Alt+I", "Control+Alt+K", "Control+Alt+L",
                 "Control+Alt+M", false])

        // The shell shows the stored local set (a save or a refusal): those
        // rows show the chords in force again, the global rows keep their
        // edits until the global set is shown.
        made.window_state.local_shortcuts_shown()
        for (const name of rows) {
            const text = child(child(made.page, "chord_row_" + name), "chord_text").text
            compare(text, name.startsWith("global_") ? expected[name] : made.window_state[name], name)
        }
        made.window_state.global_shortcuts_shown()
        for (const name of rows)
            compare(child(child(made.page, "chord_row_" + name), "chord_text").text, made.window_state[name], name)
    }

    // Chords are named from the key code, modifiers in a fixed order.
    function test_chord_capture_data() {
        return [
            { tag: "letter with modifiers", key: Qt.Key_K, modifiers: Qt.ControlModifier | Qt.ShiftModifier,
              chord: "Control+Shift+K" },
            { tag: "alt and control order", key: Qt.Key_J, modifiers: Qt.AltModifier | Qt.ControlModifier,
              chord: "Control+Alt+J" },
            { tag: "arrow", key: Qt.Key_Left, modifiers: Qt.NoModifier, chord: "LeftArrow" },
            { tag: "plus", key: Qt.Key_Plus, modifiers: Qt.ControlModifier, chord: "Control+Plus" },
            // Plus is typed with Shift on many layouts; its name already takes either.
            { tag: "plus typed with shift", key: Qt.Key_Plus, modifiers: Qt.ControlModifier | Qt.ShiftModifier,
              chord: "Control+Plus" },
            { tag: "function key", key: Qt.Key_F5, modifiers: Qt.NoModifier, chord: "F5" },
            { tag: "space", key: Qt.Key_Space, modifiers: Qt.NoModifier, chord: "Space" },
            { tag: "digit", key: Qt.Key_7, modifiers: Qt.AltModifier, chord: "Alt+7" },
            { tag: "shift with F12", key: Qt.Key_F12, modifiers: Qt.ShiftModifier, chord: "Shift+F12" },
            { tag: "alt with return", key: Qt.Key_Return, modifiers: Qt.AltModifier, chord: "Alt+Return" },
            { tag: "meta last", key: Qt.Key_Home, modifiers: Qt.MetaModifier | Qt.ShiftModifier, chord: "Shift+Meta+Home" },
            { tag: "all four in order", key: Qt.Key_PageDown,
              modifiers: Qt.MetaModifier | Qt.ShiftModifier | Qt.AltModifier | Qt.ControlModifier,
              chord: "Control+Alt+Shift+Meta+PageDown" },
            { tag: "backspace", key: Qt.Key_Backspace, modifiers: Qt.NoModifier, chord: "Backspace" },
            { tag: "delete", key: Qt.Key_Delete, modifiers: Qt.NoModifier, chord: "Delete" },
            { tag: "tab", key: Qt.Key_Tab, modifiers: Qt.ControlModifier, chord: "Control+Tab" },
        ]
    }

    function test_chord_capture(data) {
        const made = make_page()
        const row = child(made.page, "chord_row_shortcut_search")
        stage.requestActivate()
        tryVerify(() => stage.active)
        click(child(row, "chord_field"))
        verify(row.capturing)
        compare(child(row, "chord_text").text, "Pulsa un atajo")
        keyClick(Qt.Key_Control, Qt.ControlModifier)
        verify(row.capturing, "a modifier alone is no chord")
        keyClick(data.key, data.modifiers)
        verify(!row.capturing)
        compare(child(row, "chord_text").text, data.chord)
        compare(row.chord, data.chord)
        compare(made.window_state.shortcut_search, "Control+F", "the chord in force stays until a save")
    }

    function test_escape_and_repeat_keep_the_chord() {
        const made = make_page()
        const row = child(made.page, "chord_row_shortcut_queue")
        stage.requestActivate()
        tryVerify(() => stage.active)
        click(child(row, "chord_edit_button"))
        verify(row.capturing)
        keyPress(Qt.Key_A, Qt.NoModifier, -1)
        keyPress(Qt.Key_A, Qt.NoModifier, -1)
        keyRelease(Qt.Key_A)
        compare(row.chord, "A")
        click(child(row, "chord_field"))
        keyClick(Qt.Key_Escape)
        verify(!row.capturing)
        compare(row.chord, "A")
        keyClick(Qt.Key_B)
        compare(row.chord, "A", "keys after the capture go elsewhere")
    }

    // Keys that end nothing: Control+Escape only cancels, a key with no name
    // leaves the field waiting, and a click elsewhere ends the wait unchanged.
    function test_capture_ends_without_a_chord() {
        const made = make_page()
        const row = child(made.page, "chord_row_shortcut_next")
        const before = row.chord
        stage.requestActivate()
        tryVerify(() => stage.active)
        click(child(row, "chord_field"))
        verify(row.capturing)
        tryVerify(() => child(row, "chord_field").activeFocus)
        keyClick(Qt.Key_Escape, Qt.ControlModifier)
        verify(!row.capturing)
        compare(row.chord, before)
        click(child(row, "chord_field"))
        keyClick(Qt.Key_Shift, Qt.ShiftModifier)
        keyClick(Qt.Key_Alt, Qt.AltModifier)
        keyClick(Qt.Key_Meta, Qt.MetaModifier)
        verify(row.capturing, "modifiers alone never make a chord")
        const other = child(made.page, "chord_row_shortcut_queue")
        click(child(other, "chord_field"))
        verify(!row.capturing, "starting another capture ends the first")
        verify(other.capturing)
        mouseClick(made.page, 2, 2)
        compare(row.chord, before)
    }

    // The global shortcuts are let go while a row waits for a chord and
    // taken back once none does: after a chord, Escape, or the page closing
    // during a capture; a capture moved to another row holds them.
    function test_a_capture_holds_the_global_shortcuts_until_it_ends() {
        const made = make_page()
        const held = []
        made.window_state.hold_global_shortcuts.connect((on) => held.push(on))
        stage.requestActivate()
        tryVerify(() => stage.active)
        const first = child(made.page, "chord_row_global_search")
        const second = child(made.page, "chord_row_shortcut_queue")
        click(child(first, "chord_field"))
        keyClick(Qt.Key_K, Qt.ControlModifier | Qt.AltModifier)
        compare(first.chord, "Control+Alt+K")
        compare(held, [true, false])
        click(child(first, "chord_edit_button"))
        keyClick(Qt.Key_Escape)
        compare(held, [true, false, true, false])
        click(child(first, "chord_field"))
        click(child(second, "chord_field"))
        verify(second.capturing && !first.capturing)
        compare(held[held.length - 1], true, "a capture moved to another row holds them")
        const before_close = held.length
        made.page.destroy()
        tryVerify(() => held.length === before_close + 1)
        compare(held[before_close], false, "a page closed during a capture lets go")
    }

    // Space or Return on the focused edit button starts the capture; other keys pass.
    function test_edit_button_keys_data() {
        return [
            { tag: "space", key: Qt.Key_Space, starts: true },
            { tag: "return", key: Qt.Key_Return, starts: true },
            { tag: "a letter", key: Qt.Key_X, starts: false },
        ]
    }

    function test_edit_button_keys(data) {
        const made = make_page()
        const catcher = createTemporaryObject(catcher_component, stage.contentItem)
        made.page.parent = catcher
        const row = child(made.page, "chord_row_global_search")
        const button = child(row, "chord_edit_button")
        stage.requestActivate()
        tryVerify(() => stage.active)
        button.forceActiveFocus()
        keyClick(data.key)
        compare(row.capturing, data.starts)
        compare(catcher.caught, data.starts ? 0 : 1, "a key the button does not take goes on to the window")
    }

    // Side by side from 680 px (1020 px at 150 %), each box at least 401 px high.
    function test_cards_layout_data() {
        return [
            { tag: "679 stacked", width: 679, scale: 100, side_by_side: false },
            { tag: "680 side by side", width: 680, scale: 100, side_by_side: true },
            { tag: "1019 at 150 % stacked", width: 1019, scale: 150, side_by_side: false },
            { tag: "1020 at 150 % side by side", width: 1020, scale: 150, side_by_side: true },
        ]
    }

    function test_cards_layout(data) {
        Theme.interface_scale_percent = data.scale
        const made = make_page()
        made.page.width = data.width
        const app_card = child(made.page, "app_shortcuts_card")
        const global_card = child(made.page, "global_shortcuts_card")
        verify(app_card.height >= Theme.px(401) - 0.01)
        if (data.side_by_side) {
            compare(global_card.y, 0)
            fuzzyCompare(app_card.width, (data.width - Theme.px(16)) / 2, 0.01)
            compare(global_card.height, app_card.height)
        } else {
            compare(global_card.x, 0)
            compare(global_card.y, app_card.height + Theme.px(16))
            compare(global_card.width, data.width)
        }
        compare(child(made.page, "restore_shortcuts_button").width, data.width - 16)
    }

    // The page's colours by their values in the four looks (classic dark,
    // classic light, dark, light), so a slot taken by its name instead of
    // its value shows in at least one look.
    readonly property var look_colours: ({
        border: ["#514163", "#DED6E7", "#2A3D56", "#DDE7F3"],
        text: ["#F8F2FF", "#302640", "#D9E7F9", "#314867"],
        strong_text: ["#EAE0F5", "#342B45", "#DBE8F9", "#324764"],
        heading: ["#F8F2FF", "#291F3A", "#F7FAFF", "#162943"],
        muted_text: ["#BAA9CE", "#625A73", "#92A8C2", "#7889A1"],
        field: ["#26213A", "#EFF5F8", "#1A2A3E", "#F0F4FA"],
        button_text: ["#EFE5FA", "#3D3650", "#DCE8F9", "#536785"],
    })

    function test_colours_in_the_four_looks_data() {
        return [
            { tag: "classic dark", classic: true, dark: true, look: 0 },
            { tag: "classic light", classic: true, dark: false, look: 1 },
            { tag: "dark", classic: false, dark: true, look: 2 },
            { tag: "light", classic: false, dark: false, look: 3 },
        ]
    }

    function test_colours_in_the_four_looks(data) {
        Theme.classic_look = data.classic
        Theme.dark_mode = data.dark
        const page = make_page().page
        const expect = (colour, name, what) => compare(String(colour), look_colours[name][data.look].toLowerCase(), what)
        const card = child(page, "app_shortcuts_card")
        expect(card.border.color, "border", "card frame")
        expect(child(card, "card_title").color, "heading", "card title")
        const row = child(page, "chord_row_shortcut_queue")
        expect(child(row, "chord_divider").color, "border", "row divider")
        expect(child(row, "chord_label").color, "strong_text", "action name")
        const field = child(row, "chord_field")
        expect(field.color, "field", "chord field")
        expect(field.border.color, "border", "chord field frame")
        expect(child(row, "chord_text").color, "text", "chord")
        expect(child(page, "global_shortcuts_block").border.color, "border", "switch box frame")
        expect(child(page, "global_state_line").color, "heading", "switch state")
        expect(child(page, "global_note").color, "muted_text", "switch hint")
        expect(child(child(page, "save_app_shortcuts_button"), "footer_button_label").color, "button_text", "save label")
    }

    // The switch box: 12 px around and between its cells, the texts 8 px
    // (unscaled) inside their column.
    function test_switch_box_insets_data() {
        return [
            { tag: "100 %", scale: 100 },
            { tag: "150 %", scale: 150 },
        ]
    }

    function test_switch_box_insets(data) {
        Theme.interface_scale_percent = data.scale
        const page = make_page().page
        const s = data.scale / 100
        const box = child(page, "global_shortcuts_block")
        const column = child(page, "global_state_column")
        const toggle = child(page, "global_switch")
        const title = child(page, "global_state_line")
        const note = child(page, "global_note")
        fuzzyCompare(column.x, 12 * s, 0.01)
        fuzzyCompare(column.y, 12 * s, 0.01)
        fuzzyCompare(toggle.y, 12 * s, 0.01)
        fuzzyCompare(toggle.x + toggle.width, box.width - 12 * s, 0.01)
        fuzzyCompare(column.x + column.width, toggle.x - 12 * s, 0.01)
        compare([title.x, title.y], [8, 8])
        compare(title.width, column.width - 16)
        compare(note.y, title.y + title.height + 8)
        fuzzyCompare(box.height, 8 + title.height + 8 + note.height + 8 + 24 * s, 0.01)
    }

    function test_global_note_data() {
        return [
            { tag: "available", available: true, status: "", note: "El sistema puede reservar algunas combinaciones." },
            { tag: "unavailable", available: false, status: "",
              note: "Atajos globales no disponibles en este escritorio." },
            { tag: "status while available", available: true, status: "Portal busy <b>x</b>",
              note: "Portal busy <b>x</b>" },
            { tag: "status while unavailable", available: false, status: "No portal", note: "No portal" },
        ]
    }

    function test_global_note(data) {
        const made = make_page({ global_shortcuts_available: data.available,
                                 global_shortcuts_portal_text: data.status })
        compare(child(made.page, "global_note").text, data.note)
        compare(child(made.page, "global_switch").opacity, data.available ? 1.0 : 0.6)
    }

    function test_switch_applies_the_rows_as_they_are() {
        const made = make_page({ global_shortcuts_available: true, global_shortcuts_enabled: true })
        listen(made.host, "save_global_shortcuts")
        made.window_state.global_search = "Control+Alt+S"
        click(child(child(made.page, "global_switch"), "switch_track"))
        compare(spy.count, 1)
        compare(Array.from(spy.signalArguments[0]),
                ["Control+Alt+,", "Control+Alt+-", "Control+Alt+.", "Control+Alt+S", "Control+Alt+M",
                 "Control+Alt+I", false])
        compare(child(made.page, "global_state_line").text, "Atajos globales desactivados")
        // A refusal pushes the stored flag back; the switch shows it again.
        made.window_state.global_shortcuts_enabled = true
        compare(child(made.page, "global_switch").checked, true)
    }

    function test_switch_is_locked_while_unavailable() {
        const made = make_page({ global_shortcuts_available: false, global_shortcuts_enabled: true })
        listen(made.host, "save_global_shortcuts")
        click(child(child(made.page, "global_switch"), "switch_track"))
        compare(spy.count, 0)
        verify(made.window_state.global_shortcuts_enabled)
    }

    function test_buttons_send_their_requests() {
        const made = make_page({ global_shortcuts_enabled: true })
        made.window_state.shortcut_queue = "Alt+Q"
        listen(made.host, "save_shortcuts")
        click(child(made.page, "save_app_shortcuts_button"))
        compare(spy.count, 1)
        compare(Array.from(spy.signalArguments[0]),
                ["Space", "Alt+J", "Alt+K", "Control+F", "Alt+Q", "LeftArrow", "RightArrow"])
        listen(made.host, "save_global_shortcuts")
        click(child(made.page, "save_global_shortcuts_button"))
        compare(spy.count, 1)
        compare(spy.signalArguments[0][6], true)
        listen(made.host, "reset_shortcuts")
        click(child(made.page, "restore_shortcuts_button"))
        compare(spy.count, 1)
        for (const name of ["save_app_shortcuts_button", "save_global_shortcuts_button", "restore_shortcuts_button"])
            verify(!child(made.page, name).activeFocusOnTab, name + " is passed by with Tab")
        compare(child(child(made.page, "save_global_shortcuts_button"), "button_tooltip").text, "Guardar atajos globales")
    }
}
