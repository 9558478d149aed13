import QtQuick
import QtTest
import QtQuick.Controls.Basic
import Melvo

TestCase {
    id: test_case
    name: "SettingsAppearance"
    when: windowShown

    SettingsPageWindows { id: windows }

    Component {
        id: host_component
        SettingsHost {}
    }

    Component {
        id: appearance_component
        AppearanceSettingsPage {}
    }

    Component {
        id: heading_component
        AppearanceSectionHeading {
            width: 400
            height: 40
        }
    }

    Component {
        id: strip_component
        OptionStrip {
            width: 200
        }
    }

    // A test case draws nothing itself, so the items under test get a window.
    Window {
        id: stage
        width: 1400
        height: 1400
        visible: true
    }

    SignalSpy { id: spy }

    function listen(target, signal_name) {
        spy.target = null
        spy.signalName = signal_name
        spy.target = target
        spy.clear()
    }

    function sent() {
        let values = []
        for (let i = 0; i < spy.count; ++i)
            values.push(spy.signalArguments[i][0])
        return JSON.stringify(values)
    }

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
        Theme.screen_limit_percent = 150
        test_language.set_english(false)
        test_language.set_number_locale("")
        VisualisationState.waveform = false
        VisualisationState.live_levels = false
        VisualisationState.rounded_live_levels = true
    }

    function child(root, object_name) {
        const found = findChild(root, object_name)
        verify(found !== null, object_name)
        return found
    }

    // The texts shown below `root`, in tree order.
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
        const page = createTemporaryObject(appearance_component, stage.contentItem,
                                           { settings: host, window_state: window_state, width: 1000 })
        verify(page !== null)
        return { page: page, host: host, window_state: window_state }
    }

    function focus_field(field) {
        stage.requestActivate()
        tryVerify(() => stage.active)
        mouseClick(field)
        tryVerify(() => field.activeFocus)
    }

    // ---- interface size ----

    function test_box_shows_the_size_in_force_from_the_start() {
        Theme.interface_scale_percent = 110
        const made = make_page()
        compare(child(made.page, "interface_size_field").text, "110")
        compare(child(made.page, "interface_size_slider").value, 110)
        // A change from elsewhere (a key chord, a restore) moves both.
        Theme.interface_scale_percent = 135
        compare(child(made.page, "interface_size_field").text, "135")
        compare(child(made.page, "interface_size_slider").value, 135)
    }

    function test_typed_size_data() {
        return [
            { tag: "exact value, not snapped", typed: "117", sent: [117] },
            { tag: "decimal rounds half away from zero", typed: "117.5", sent: [118] },
            { tag: "below the range is clamped", typed: "10", sent: [80] },
            { tag: "above the range is clamped", typed: "200", sent: [150] },
            { tag: "just below the minimum", typed: "79.4", sent: [80] },
            { tag: "letters", typed: "abc", sent: [] },
            { tag: "empty", typed: "", sent: [] },
            { tag: "with a per cent sign", typed: "120 %", sent: [] },
        ]
    }

    function test_typed_size(data) {
        const made = make_page()
        const field = child(made.page, "interface_size_field")
        focus_field(field)
        compare(field.selectedText, "100", "entering the box selects its whole text")
        listen(made.host, "set_interface_size")
        field.text = data.typed
        keyClick(Qt.Key_Return)
        compare(sent(), JSON.stringify(data.sent))
        compare(field.text, "100", "the box shows the size in force until the window takes the new one")
    }

    // A number is digits with at most one decimal separator of the user's
    // locale: where it is a comma a point makes no number, nor does a group
    // separator where it is a point.
    function test_typed_size_in_the_users_locale_data() {
        return [
            { tag: "es: a point is no number", locale: "es_ES", typed: "1117.500", sent: [] },
            { tag: "es: a point with one decimal", locale: "es_ES", typed: "117.5", sent: [] },
            { tag: "es: a thousands point", locale: "es_ES", typed: "1.200", sent: [] },
            { tag: "es: the decimal comma", locale: "es_ES", typed: "117,5", sent: [118] },
            { tag: "es: whole number", locale: "es_ES", typed: "117", sent: [117] },
            { tag: "en: a thousands comma", locale: "en_US", typed: "1,200", sent: [] },
            { tag: "en: two points", locale: "en_US", typed: "117.5.1", sent: [] },
            { tag: "en: the decimal point", locale: "en_US", typed: "117.5", sent: [118] },
        ]
    }

    function test_typed_size_in_the_users_locale(data) {
        test_language.set_number_locale(data.locale)
        const made = make_page()
        const field = child(made.page, "interface_size_field")
        focus_field(field)
        listen(made.host, "set_interface_size")
        field.text = data.typed
        keyClick(Qt.Key_Return)
        compare(sent(), JSON.stringify(data.sent))
        compare(field.text, "100")
    }

    // A screen that holds less than the chosen size: the page keeps showing
    // the chosen size and names the largest the screen holds, in the
    // interface language; with the size within the screen's reach it says
    // nothing.
    function test_names_the_largest_size_the_screen_holds() {
        Theme.interface_scale_percent = 150
        Theme.screen_limit_percent = 125
        const made = make_page()
        const note = child(made.page, "interface_size_screen_limit")
        verify(note.visible)
        compare(note.text, "Esta pantalla admite como máximo un 125 %")
        compare(child(made.page, "interface_size_field").text, "150")
        compare(child(made.page, "interface_size_slider").value, 150)
        test_language.set_english(true)
        compare(note.text, "This screen holds at most 125%")
        Theme.interface_scale_percent = 120
        verify(!note.visible)
    }

    function test_leaving_the_box_commits_like_enter() {
        const made = make_page()
        const field = child(made.page, "interface_size_field")
        focus_field(field)
        listen(made.host, "set_interface_size")
        field.text = "125"
        keyClick(Qt.Key_Tab)
        tryVerify(() => !field.activeFocus)
        compare(sent(), "[125]")
    }

    // A click elsewhere on the page, even on a control that takes no
    // keyboard focus, ends the typing as Enter does; a click inside the
    // box does not.
    function test_a_click_elsewhere_on_the_page_commits_the_typed_size_data() {
        return [
            { tag: "on the page's text", target: "intro", sent: [117] },
            { tag: "on a strip", target: "first_strip", sent: [117] },
            { tag: "inside the box", target: "interface_size_box", sent: [] },
        ]
    }

    function test_a_click_elsewhere_on_the_page_commits_the_typed_size(data) {
        const made = make_page()
        const field = child(made.page, "interface_size_field")
        focus_field(field)
        listen(made.host, "set_interface_size")
        field.text = "117"
        const target = data.target === "intro" ? made.page : child(made.page, data.target)
        mouseClick(target, data.target === "intro" ? 20 : 4, 4)
        compare(sent(), JSON.stringify(data.sent))
        compare(field.activeFocus, data.sent.length === 0)
    }

    // A drag shows the whole number under the knob and sends nothing; the
    // release sends the nearest step of 5.
    function test_slider_release_snaps_to_the_steps_data() {
        return [
            { tag: "112.6 shows 113, sends 115", value: 112.6, shown: "113", sent: 115 },
            { tag: "117.4 sends 115", value: 117.4, shown: "117", sent: 115 },
            { tag: "the top end", value: 150, shown: "150", sent: 150 },
        ]
    }

    function test_slider_release_snaps_to_the_steps(data) {
        const made = make_page()
        const slider = child(made.page, "interface_size_slider")
        const field = child(made.page, "interface_size_field")
        listen(made.host, "set_interface_size")
        slider.set_value(data.value)
        compare(field.text, data.shown)
        compare(spy.count, 0)
        slider.released(slider.value)
        compare(sent(), JSON.stringify([data.sent]))
        compare(field.text, "100")
    }

    function test_slider_by_keyboard_sends_each_step() {
        const made = make_page()
        const slider = child(made.page, "interface_size_slider")
        listen(made.host, "set_interface_size")
        stage.requestActivate()
        tryVerify(() => stage.active)
        slider.forceActiveFocus()
        keyClick(Qt.Key_Right)
        compare(sent(), "[105]")
    }

    function test_scale_marks_at_each_size_data() {
        return [
            { tag: "80 %", size: 80, font: 8 },
            { tag: "100 %", size: 100, font: 10 },
            { tag: "150 %", size: 150, font: 15 },
        ]
    }

    // Eight marks, left to right, never marking the size in force.
    function test_scale_marks_at_each_size(data) {
        Theme.interface_scale_percent = data.size
        const made = make_page()
        const row = child(made.page, "interface_size_scale")
        let labels = []
        let last_x = -1
        for (let i = 0; i < row.children.length; ++i) {
            const mark = row.children[i]
            if (!(mark instanceof Text))
                continue
            labels.push(mark.text)
            verify(mark.x > last_x)
            last_x = mark.x
            compare(mark.font.pixelSize, data.font)
            compare(mark.color, row.children[0].color)
            compare(mark.font.bold, false)
        }
        compare(JSON.stringify(labels),
                JSON.stringify(["80 %", "90 %", "100 %", "110 %", "120 %", "130 %", "140 %", "150 %"]))
        compare(child(made.page, "interface_size_box").width, Theme.px(120))
    }

    // ---- font ----

    function test_font_choice_sends_the_family() {
        const made = make_page({ font_choices: ["Fuente del sistema", "DejaVu Sans", "Noto Serif"], font_index: 1 })
        const chooser = child(made.page, "font_chooser")
        compare(chooser.current_index, 1)
        compare(chooser.width, 270, "38 % of a 1000 px page is more than 270 px")
        listen(made.host, "select_font_family")
        chooser.option_selected(2)
        chooser.option_selected(0)
        compare(sent(), JSON.stringify(["Noto Serif", "Fuente del sistema"]))
        compare(made.window_state.font_index, 1, "the page never writes the index")
        made.page.choose_font(-1)
        made.page.choose_font(3)
        compare(spy.count, 2, "indexes outside the list send nothing")
    }

    // ---- player display options ----

    function test_controls_send_their_action_data() {
        return [
            { tag: "waveform", block: "progress_style_strips", part: "first_strip", action: SettingsAction.WaveformOn },
            { tag: "classic slider", block: "progress_style_strips", part: "second_strip", action: SettingsAction.WaveformOff },
            { tag: "rounded bars", block: "bar_shape_strips", part: "first_strip", action: SettingsAction.LiveLevelsRounded },
            { tag: "square bars", block: "bar_shape_strips", part: "second_strip", action: SettingsAction.LiveLevelsSquare },
            { tag: "mini player", block: "compact_player_row", part: "row_button", action: SettingsAction.OpenCompactPlayer },
            { tag: "live audio", block: "live_levels_row", part: "switch_track", action: SettingsAction.LiveLevels },
        ]
    }

    function test_controls_send_their_action(data) {
        const made = make_page()
        listen(made.host, "settings_action")
        mouseClick(child(child(made.page, data.block), data.part))
        compare(sent(), JSON.stringify([data.action]))
    }

    // The strips and the switch show the player's display state, follow it
    // while open and never flip themselves; a click on the chosen strip sends again.
    function test_display_state_is_shown_not_kept() {
        const made = make_page()
        const progress = child(made.page, "progress_style_strips")
        const shape = child(made.page, "bar_shape_strips")
        const live = child(made.page, "live_levels_row")
        for (const state of [{ waveform: true, rounded: false, live: true }, { waveform: false, rounded: true, live: false }]) {
            VisualisationState.waveform = state.waveform
            VisualisationState.rounded_live_levels = state.rounded
            VisualisationState.live_levels = state.live
            compare(child(progress, "first_strip").selected, state.waveform)
            compare(child(progress, "second_strip").selected, !state.waveform)
            compare(child(shape, "first_strip").selected, state.rounded)
            compare(child(shape, "second_strip").selected, !state.rounded)
            compare(live.checked, state.live)
        }
        listen(made.host, "settings_action")
        mouseClick(child(progress, "second_strip"))
        mouseClick(child(progress, "second_strip"))
        compare(sent(), JSON.stringify([SettingsAction.WaveformOff, SettingsAction.WaveformOff]))
        verify(!child(progress, "first_strip").selected, "a click alone selects nothing")
        compare(child(shape, "first_strip").radius, Theme.px(14))
        compare(child(progress, "first_strip").height, Theme.px(42))
        // The live-audio row is 52 px and draws no divider under it; the
        // mini player row keeps its 68 px and its divider.
        compare(live.height, Theme.px(52))
        verify(!child(live, "row_divider").visible, "no divider under the live-audio row")
        const compact = child(made.page, "compact_player_row")
        compare(compact.height, Theme.px(68))
        verify(child(compact, "row_divider").visible)
    }

    function test_texts_in_both_languages_data() {
        return [
            { tag: "es", english: false, texts: ["Tamaño de la interfaz", "Mínimo 80 % · Máximo 150 % · Puedes escribir el valor exacto.",
                                                  "Tipografía", "Mi música   ·   Canciones   ·   Álbumes   ·   Artistas",
                                                  "Mini reproductor", "Minirreproductor", "Abrir",
                                                  "Visualización del reproductor", "Mini onda (predeterminada)",
                                                  "Barra clásica con pelotita", "Mostrar sonido en vivo",
                                                  "Forma de las barras de Sonido en vivo", "Redondeadas", "Rectas", "80 %", "%"] },
            { tag: "en", english: true, texts: ["Interface size", "Typography", "My music   ·   Songs   ·   Albums   ·   Artists",
                                                 "Mini player", "Open", "Playback progress style", "Waveform (default)",
                                                 "Classic progress slider", "Show live audio", "Live audio bar shape",
                                                 "Rounded", "Square", "150 %"] },
        ]
    }

    function test_texts_in_both_languages(data) {
        test_language.set_english(data.english)
        const made = make_page()
        const shown = texts_of(made.page)
        for (const text of data.texts)
            verify(shown.indexOf(text) >= 0, text + " in " + JSON.stringify(shown))
    }

    function test_without_host_is_silent() {
        const window_state = windows.make({})
        const page = createTemporaryObject(appearance_component, stage.contentItem,
                                           { window_state: window_state, width: 1000 })
        page.choose_font(0)
        page.commit_size(120)
        mouseClick(child(child(page, "compact_player_row"), "row_button"))
        verify(page.implicitHeight > 0)
    }

    // ---- colours ----

    // The page's colours by their values in the four looks (classic dark,
    // classic light, dark, light), so a slot taken by its name instead of
    // its value shows in at least one look.
    readonly property var look_colours: ({
        border: ["#514163", "#DED6E7", "#2A3D56", "#DDE7F3"],
        text: ["#F8F2FF", "#302640", "#D9E7F9", "#314867"],
        strong_text: ["#EAE0F5", "#342B45", "#DBE8F9", "#324764"],
        accent_text: ["#08D5E6", "#067584", "#E0EDFF", "#236EE0"],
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
        VisualisationState.waveform = true
        const page = make_page().page
        const expect = (colour, name, what) => compare(String(colour), look_colours[name][data.look].toLowerCase(), what)
        expect(child(page, "appearance_separator").color, "border", "separator")
        expect(child(page, "interface_size_box").border.color, "border", "value box border")
        expect(child(page, "interface_size_field").color, "text", "typed size")
        expect(child(page, "interface_size_percent_sign").color, "text", "per cent sign")
        expect(child(page, "font_sample").border.color, "border", "sample box border")
        expect(child(page, "font_sample_text").color, "strong_text", "sample text")
        expect(child(page, "bar_shape_heading").color, "text", "bar shape heading")
        expect(child(page, "heading_title").color, "text", "section heading")
        const strips = child(page, "progress_style_strips")
        const chosen = child(strips, "first_strip")
        const other = child(strips, "second_strip")
        expect(child(chosen, "strip_label").color, "accent_text", "chosen strip's label")
        expect(child(other, "strip_label").color, "strong_text", "other strip's label")
        expect(other.border.color, "border", "other strip's frame")
        expect(child(other, "radio_mark").border.color, "border", "other strip's mark")
    }

    // ---- section heading ----

    function test_heading_icon_and_gap_scale_data() {
        return [
            { tag: "no icon", icon: "", size: 100, title_x: 0, icon_size: 0 },
            { tag: "icon at 100 %", icon: "appearance", size: 100, title_x: 32, icon_size: 22 },
            { tag: "icon at 150 %", icon: "appearance", size: 150, title_x: 48, icon_size: 33 },
            { tag: "icon at 80 %", icon: "focus", size: 80, title_x: 25.6, icon_size: 17.6 },
        ]
    }

    function test_heading_icon_and_gap_scale(data) {
        Theme.interface_scale_percent = data.size
        const heading = createTemporaryObject(heading_component, stage.contentItem, { title: "", icon: data.icon })
        const icon = child(heading, "heading_icon")
        compare(icon.visible, data.icon !== "")
        fuzzyCompare(child(heading, "heading_title").x, data.title_x, 0.01)
        if (data.icon !== "") {
            fuzzyCompare(icon.width, data.icon_size, 0.01)
            verify(heading.implicitHeight >= data.icon_size - 0.01, "an empty title still leaves room for the icon")
        }
    }

    // ---- option strip ----

    function test_strip_looks_data() {
        return [
            { tag: "radio, chosen", radio: true, selected: true, mark: true, dot: true, label_x: 35, border: 1 },
            { tag: "radio, not chosen", radio: true, selected: false, mark: true, dot: false, label_x: 35, border: 1 },
            { tag: "chip, chosen", radio: false, selected: true, mark: false, dot: false, label_x: 4, border: 1 },
            { tag: "chip, not chosen: no border", radio: false, selected: false, mark: false, dot: false, label_x: 4, border: 0 },
        ]
    }

    function test_strip_looks(data) {
        const strip = createTemporaryObject(strip_component, stage.contentItem,
                                            { label: "Rectas", show_radio: data.radio, selected: data.selected })
        compare(child(strip, "radio_mark").visible, data.mark)
        compare(child(strip, "radio_dot").visible && data.mark, data.dot)
        compare(child(strip, "strip_label").x, data.label_x)
        compare(strip.border.width, data.border)
        compare(strip.height, 26)
        verify(!strip.activeFocusOnTab)
    }

    function test_narrow_strip_gives_its_label_no_width() {
        const strip = createTemporaryObject(strip_component, stage.contentItem,
                                            { label: "Mini onda (predeterminada)", show_radio: true, width: 30 })
        compare(child(strip, "strip_label").width, 0)
    }

    // A squeezed label is elided, but a rest of the pointer shows it whole.
    function test_strip_tooltip_shows_the_whole_label() {
        const strip = createTemporaryObject(strip_component, stage.contentItem,
                                            { label: "Barra clásica con pelotita", width: 60, y: 200, x: 200 })
        verify(child(strip, "strip_label").truncated)
        listen(strip, "clicked")
        mouseMove(strip, 20, 10)
        const area = child(strip, "strip_tooltip")
        tryVerify(() => area.popup_item !== null, 3000)
        compare(area.popup_item.text, "Barra clásica con pelotita")
        mouseClick(strip, 20, 10)
        compare(spy.count, 1)
        verify(area.popup_item !== null, "a click leaves the tooltip open")
        mouseMove(stage.contentItem, 5, 5)
        tryVerify(() => area.popup_item === null)
    }
}
