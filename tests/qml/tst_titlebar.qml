import QtQuick
import QtQuick.Window
import QtTest
import Melvo

TestCase {
    id: test_case
    name: "TitleBar"
    when: windowShown
    // The parts' `visible` is read through the test item.
    visible: true
    width: 1400
    height: 200

    Component {
        id: bar_component
        TitleBar {
            width: 1400
            height: Theme.px(76)
        }
    }

    SignalSpy { id: spy }

    // A window of its own, where the pointer can hover the bar.
    Window {
        id: stage
        width: 1400
        height: 200
        visible: true
    }

    function cleanup() {
        Theme.interface_scale_percent = 100
        Theme.transparent_mode = false
        Theme.classic_look = false
        Theme.dark_mode = false
        test_language.set_english(false)
        spy.clear()
        spy.target = null
    }

    function make(props) {
        const bar = createTemporaryObject(bar_component, test_case, props || {})
        verify(bar !== null)
        return bar
    }

    function part(bar, name) {
        const found = findChild(bar, name)
        verify(found !== null, name)
        return found
    }

    function test_conditional_parts_data() {
        return [
            { tag: "library", settings: false, support: false, search: "", heading: true, drag: true, box: true,
              placeholder: "Buscar por título, artista, álbum o archivo", clear: false,
              tip: "Buscar canciones y enfocar resultados (Control+F)" },
            { tag: "library with text", settings: false, support: false, search: "abba", heading: true, drag: true,
              box: true, placeholder: null, clear: true, tip: "Buscar canciones y enfocar resultados (Control+F)" },
            { tag: "settings ignores library text", settings: true, support: false, search: "abba", heading: false,
              drag: false, box: true, placeholder: "Buscar ajustes: idioma, fuente, temas, atajos…", clear: false,
              tip: "Buscar ajustes (Control+F)" },
            { tag: "support", settings: false, support: true, search: "", heading: false, drag: true, box: false,
              placeholder: null, clear: false,
              tip: "Buscar canciones y enfocar resultados (Control+F)" },
        ]
    }

    function test_conditional_parts(data) {
        const bar = make({ settings_mode: data.settings, support_mode: data.support,
                           library_search_text: data.search, shortcut_search: "Control+F" })
        compare(part(bar, "view_heading").visible, data.heading)
        compare(part(bar, "title_drag_area").visible, data.drag)
        compare(part(bar, "search_box").visible, data.box)
        const placeholder = part(bar, "search_placeholder")
        compare(placeholder.visible, data.placeholder !== null)
        if (data.placeholder !== null)
            compare(placeholder.text, data.placeholder)
        compare(part(bar, "clear_search_button").visible, data.clear)
        compare(part(bar, "search_tooltip_area").text, data.tip)
        compare(part(bar, "library_search_field").visible, data.box && !data.settings)
        compare(part(bar, "settings_search_field").visible, data.box && data.settings)
        fuzzyCompare(part(bar, "search_pill").height, data.settings ? 40 : 52, 0.01)
        if (data.support)
            compare(part(bar, "search_box").width, 0)
    }

    function test_labels_follow_inputs() {
        const bar = make()
        const toggle = part(bar, "theme_toggle")
        compare(toggle.Accessible.name, "Cambiar a tema oscuro")
        compare(part(bar, "theme_label").text, "Oscuro")
        compare(part(bar, "theme_icon").name, "moon")
        bar.dark = true
        compare(toggle.Accessible.name, "Cambiar a tema claro")
        compare(part(bar, "theme_label").text, "Claro")
        compare(part(bar, "theme_icon").name, "sun")

        compare(part(bar, "maximize_control").tooltip, "Maximizar ventana")
        bar.window_maximized = true
        compare(part(bar, "maximize_control").tooltip, "Restaurar ventana")
        compare(part(bar, "focus_mode_control").tooltip, "Activar modo concentración")
        bar.focus_mode_active = true
        compare(part(bar, "focus_mode_control").tooltip, "Salir del modo concentración")
        compare(part(bar, "mini_player_control").tooltip, "Mostrar minirreproductor compacto")
        compare(part(bar, "close_control").accent, true)
        compare(part(bar, "minimize_control").accent, false)
    }

    function test_buttons_raise_signals_data() {
        return [
            { tag: "focus", control: "focus_mode_control", signal_name: "focus_mode_clicked", args: [] },
            { tag: "mini player", control: "mini_player_control", signal_name: "mini_player_clicked", args: [] },
            { tag: "minimize", control: "minimize_control", signal_name: "minimize_clicked", args: [] },
            { tag: "maximize", control: "maximize_control", signal_name: "maximize_toggled", args: [true] },
            { tag: "close", control: "close_control", signal_name: "close_clicked", args: [] },
        ]
    }

    function test_buttons_raise_signals(data) {
        const bar = make()
        spy.target = bar
        spy.signalName = data.signal_name
        part(bar, data.control).clicked()
        compare(spy.count, 1)
        for (let i = 0; i < data.args.length; ++i)
            compare(spy.signalArguments[0][i], data.args[i])
    }

    function test_clear_search_reports_empty_text() {
        const bar = make({ library_search_text: "abba" })
        spy.target = bar
        spy.signalName = "library_search_edited"
        bar.clear_search()
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], "")
        bar.library_search_text = ""
        bar.clear_search()
        compare(spy.count, 1)
    }

    function test_search_keys() {
        const bar = make({ library_search_text: "a" })
        const field = part(bar, "library_search_field")
        field.forceActiveFocus()
        verify(bar.search_focused)
        spy.target = bar
        spy.signalName = "step_into_list"
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Up)
        compare(spy.count, 2)
        compare(spy.signalArguments[0][0], 1)
        compare(spy.signalArguments[1][0], -1)
        spy.clear()
        spy.signalName = "play_from_search"
        keyClick(Qt.Key_Return)
        compare(spy.count, 1)
        spy.clear()
        spy.signalName = "library_search_edited"
        keyClick(Qt.Key_B)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], "ab")
    }

    // Escape empties a library search before it hands the keys to the list;
    // an empty search only hands them over, and the settings search keeps
    // its text.
    function test_escape_clears_the_library_search_first_data() {
        return [
            { tag: "library with text", settings: false, text: "ab", events: ["edited:", "to list"] },
            { tag: "library empty", settings: false, text: "", events: ["to list"] },
            { tag: "settings", settings: true, text: "ab", events: ["to list"] },
        ]
    }

    function test_escape_clears_the_library_search_first(data) {
        const bar = make({ settings_mode: data.settings, library_search_text: data.text,
                           settings_search_text: data.text })
        const events = []
        bar.library_search_edited.connect(text => events.push("edited:" + text))
        bar.settings_search_edited.connect(text => events.push("settings edited:" + text))
        bar.go_to_list.connect(() => events.push("to list"))
        part(bar, data.settings ? "settings_search_field" : "library_search_field").forceActiveFocus()
        keyClick(Qt.Key_Escape)
        compare(events, data.events)
    }

    function test_geometry_data() {
        return [
            { tag: "80", percent: 80, search: 364, heading: 118.4 },
            { tag: "100", percent: 100, search: 455, heading: 148 },
            { tag: "150", percent: 150, search: 287, heading: 222 },
        ]
    }

    function test_geometry(data) {
        Theme.interface_scale_percent = data.percent
        const bar = make()
        const s = data.percent / 100
        fuzzyCompare(part(bar, "logo_block").width, 212 * s, 0.01)
        // Wider only where the rounded font needs it.
        const heading = part(bar, "view_heading")
        fuzzyCompare(heading.width, Math.max(data.heading, Math.ceil(heading.implicitWidth)), 0.01)
        fuzzyCompare(part(bar, "search_box").width, data.search, 0.01)
        fuzzyCompare(part(bar, "search_pill").height, 52 * s, 0.01)
        const close = part(bar, "close_control")
        fuzzyCompare(close.width, 39 * s, 0.01)
        fuzzyCompare(close.height, 36 * s, 0.01)
        const right = close.mapToItem(bar, close.width, 0)
        fuzzyCompare(right.x, 1400 - 9 * s, 0.01)
        fuzzyCompare(right.y, 7 * s, 0.01)
    }

    // At the window's preferred width for every interface size, and at the
    // default width after the size was raised while the window stayed as
    // it was, the view heading is whole in both languages; its font is
    // rounded to whole pixels, so the scaled cell alone may be too short.
    // The word "elvo" starts at the same place beside the mark's M in a
    // narrow serif as in the default sans, and the two stand centred in
    // the logo block.
    function test_wordmark_holds_together_in_any_font_data() {
        return [
            { tag: "Nimbus Roman 100", family: "Nimbus Roman", percent: 100 },
            { tag: "Nimbus Roman 150", family: "Nimbus Roman", percent: 150 },
            { tag: "DejaVu Serif 125", family: "DejaVu Serif", percent: 125 },
        ]
    }
    function test_wordmark_holds_together_in_any_font(data) {
        Theme.interface_scale_percent = data.percent
        const bar = make()
        const word = part(bar, "logo_text")
        const block = part(bar, "logo_block")
        const mark = part(bar, "logo_m")
        // The word's first ink, from the M's left.
        const word_start = () => word.mapToItem(block, 0, 0).x - mark.mapToItem(block, 0, 0).x
            + (word.effectiveHorizontalAlignment === Text.AlignRight ? word.width - word.contentWidth : 0)
        word.font.family = "DejaVu Sans"
        const in_sans = word_start()
        word.font.family = data.family
        verify(Math.abs(word_start() - in_sans) <= 1,
               "the word starts " + (word_start() - in_sans) + " px away from where the sans starts it")
        const left = mark.mapToItem(block, 0, 0).x
        const right = left + word_start() + word.contentWidth
        verify(Math.abs((left + right) / 2 - block.width / 2) <= Theme.px(4), "the mark stands at " + left + ".." + right)
    }

    function test_heading_is_whole_data() {
        let rows = []
        for (const english of [false, true])
            for (const percent of [80, 90, 100, 110, 120, 125, 130, 140, 150])
                for (const preferred of [true, false])
                    rows.push({ tag: (english ? "en " : "es ") + percent + (preferred ? "" : " in 1100 px"),
                                english: english, percent: percent, preferred: preferred })
        return rows
    }

    function test_heading_is_whole(data) {
        Theme.interface_scale_percent = data.percent
        test_language.set_english(data.english)
        const bar = make({ width: data.preferred ? 1100 * Theme.scale : 1100 })
        const heading = part(bar, "view_heading")
        compare(heading.truncated, false, heading.text)
        verify(heading.implicitWidth <= heading.width + 0.01, heading.text + " within its cell")
        const search = part(bar, "search_box")
        verify(heading.x + heading.width <= search.x + 0.01, "the search box starts after the heading")
        test_language.set_english(false)
    }

    // The bar's colours in the four looks, by value: the logo block is the
    // side panel's background, headings take the heading colour, the
    // search pill its field colours, the theme toggle the text colour.
    function test_colours_follow_the_look_data() {
        return [
            { tag: "light", classic: false, dark: false, panel: "#F2F6FC", heading: "#162943", field: "#F0F4FA",
              field_border: "#E6EDF5", field_icon: "#8798AD", text: "#536785", body: "#324764" },
            { tag: "dark", classic: false, dark: true, panel: "#101E31", heading: "#F7FAFF", field: "#1A2A3E",
              field_border: "#30445C", field_icon: "#8CA1BB", text: "#DCE8F9", body: "#DBE8F9" },
            { tag: "classic light", classic: true, dark: false, panel: "#EDF5F8", heading: "#291F3A", field: "#EFF5F8",
              field_border: "#D8E6EC", field_icon: "#68657C", text: "#3D3650", body: "#342B45" },
            { tag: "classic dark", classic: true, dark: true, panel: "#211A32", heading: "#F8F2FF", field: "#26213A",
              field_border: "#514163", field_icon: "#BAA9CE", text: "#EFE5FA", body: "#EAE0F5" },
        ]
    }

    function test_colours_follow_the_look(data) {
        Theme.classic_look = data.classic
        Theme.dark_mode = data.dark
        const bar = make()
        const cases = [
            ["logo_fill", "color", data.panel],
            ["logo_text", "color", data.heading],
            ["view_heading", "color", data.heading],
            ["search_pill", "color", data.field],
            ["search_icon", "color", data.field_icon],
            ["search_placeholder", "color", data.field_icon],
            ["library_search_field", "color", data.body],
            ["theme_icon", "color", data.text],
            ["theme_label", "color", data.text],
        ]
        for (const [name, property, expected] of cases)
            verify(Qt.colorEqual(part(bar, name)[property], expected), name + " " + part(bar, name)[property])
        verify(Qt.colorEqual(part(bar, "search_pill").border.color, data.field_border),
               "search_pill border " + part(bar, "search_pill").border.color)
    }

    // The transparent look draws the bar with the window's one gradient,
    // so the bar and the panels below it cannot drift apart.
    function test_transparent_look_draws_the_theme_gradient() {
        const bar = make()
        verify(!bar.gradient)
        Theme.transparent_mode = true
        compare(bar.gradient, Theme.transparent_gradient)
    }

    // The tooltip areas lie over the controls; the fills must still
    // follow the pointer.
    function test_hover_fills_data() {
        return [
            { tag: "close", control: "close_control", fill: "#EF5565", x: 5, y: 5 },
            { tag: "minimize", control: "minimize_control", fill: "surface_9", x: 5, y: 5 },
            { tag: "theme toggle", control: "theme_pill", fill: "surface_9", x: 10, y: 10 },
            { tag: "clear search", control: "clear_search_button", fill: "surface_1", x: 5, y: 5 },
        ]
    }

    function test_hover_fills(data) {
        const bar = createTemporaryObject(bar_component, stage.contentItem, { library_search_text: "abba" })
        const control = part(bar, data.control)
        const fill = data.fill.startsWith("#") ? data.fill : Theme[data.fill]
        verify(!Qt.colorEqual(control.color, fill))
        mouseMove(control, data.x, data.y)
        tryVerify(() => Qt.colorEqual(control.color, fill))
        mouseMove(stage.contentItem, 1, 199)
        tryVerify(() => Qt.colorEqual(control.color, "transparent"))
    }
}
