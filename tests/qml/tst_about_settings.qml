import QtQuick
import QtTest
import QtQuick.Controls.Basic
import Melvo

// The About settings page: its banner card with the sound-wave picture, its
// information rows with their badges, pills and buttons, and the flag that
// tells the window whether the banner can be seen.
TestCase {
    id: test_case
    name: "AboutSettings"
    when: windowShown

    SettingsPageWindows { id: windows }

    Component {
        id: host_component
        SettingsHost {}
    }

    Component {
        id: about_component
        AboutSettingsPage {}
    }

    Component {
        id: card_component
        AboutPageCard {}
    }

    Component {
        id: row_component
        AboutInfoRow {
            width: 700
        }
    }

    Component {
        id: badge_component
        AboutSharedWidget {}
    }

    // A page scrolled inside a view, as the settings screen shows it.
    Component {
        id: scrolled_component
        Flickable {
            id: view
            required property MainWindow window_state
            property alias page: scrolled_page
            width: 1200
            height: 400
            contentWidth: width
            contentHeight: 2000
            Item {
                width: 1
                height: 600
            }
            AboutSettingsPage {
                id: scrolled_page
                window_state: view.window_state
                y: 600
                width: 1182
            }
        }
    }

    // A test case draws nothing itself, so the items under test get a window.
    Window {
        id: stage
        width: 1400
        height: 1100
        visible: true
    }

    SignalSpy { id: spy }
    SignalSpy { id: spy_2 }

    function listen(a_spy, target, signal_name) {
        a_spy.target = null
        a_spy.signalName = signal_name
        a_spy.target = target
        a_spy.clear()
    }

    function cleanupTestCase() {
        windows.drop()
    }

    function init() {
        windows.drop()
    }

    function cleanup() {
        Theme.interface_scale_percent = 100
        Theme.dark_mode = false
        test_language.set_english(false)
        VisualisationState.live_level_values = []
    }

    function child(root, object_name) {
        const found = find_item(root, object_name)
        verify(found !== null, object_name)
        return found
    }

    // Repeater delegates are not found by findChild: walk the items.
    function find_item(root, object_name) {
        if (!root)
            return null
        if (root.objectName === object_name)
            return root
        const kids = root.children || []
        for (let i = 0; i < kids.length; ++i) {
            const found = find_item(kids[i], object_name)
            if (found)
                return found
        }
        return null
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

    // An About page whose layout reports are spied on from before its creation.
    function make_about(values, width) {
        const window_state = windows.make(values || {})
        const host = createTemporaryObject(host_component, test_case, { main_window: window_state })
        listen(spy_2, host, "set_about_levels_request")
        const page = createTemporaryObject(about_component, stage.contentItem,
                                           { settings: host, window_state: window_state, width: width })
        verify(page !== null)
        return { page: page, host: host, window_state: window_state }
    }

    // ---- the page ----

    function test_buttons_send_their_action_data() {
        return [
            { tag: "echo", row: "about_player_row", action: SettingsAction.PlayEcho },
            { tag: "credits", row: "about_credits_row", action: SettingsAction.Credits },
            { tag: "updates is never the automatic switch", row: "about_updates_row", action: SettingsAction.Updates },
            { tag: "legal", row: "about_privacy_row", action: SettingsAction.Legal },
        ]
    }

    function test_buttons_send_their_action(data) {
        const made = make_about({ app_version: "1.0.0" }, 1182)
        listen(spy, made.host, "settings_action")
        mouseClick(child(child(made.page, data.row), "row_button"))
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], data.action)
    }

    function test_rows_without_a_button_have_none() {
        const made = make_about({ app_version: "1.0.0" }, 1182)
        for (const name of ["about_developer_row", "about_version_row"])
            compare(find_item(child(made.page, name), "row_button"), null, name)
        compare(child(made.page, "about_updates_row").primary_action, true)
    }

    function test_version_follows_the_window() {
        const made = make_about({ app_version: "1.0.0" }, 1182)
        const badge = child(made.page, "about_version_badge")
        const row = child(made.page, "about_version_row")
        compare(badge.text, "v1.0.0")
        compare(child(row, "row_value").text, "1.0.0")
        made.window_state.app_version = "1.2.3"
        compare(badge.text, "v1.2.3")
        compare(child(row, "row_value").text, "1.2.3")
        // An empty version leaves the badge's "v" alone, 74 px wide, and takes the row's pill away.
        made.window_state.app_version = ""
        compare(badge.text, "v")
        compare(badge.width, 74)
        compare(find_item(row, "row_value"), null)
    }

    function test_page_column_and_clamped_sizes_data() {
        return [
            { tag: "70 counts as 80", scale: 70, s: 0.8 },
            { tag: "100", scale: 100, s: 1 },
            { tag: "200 counts as 150", scale: 200, s: 1.5 },
        ]
    }

    function test_page_column_and_clamped_sizes(data) {
        Theme.interface_scale_percent = data.scale
        const made = make_about({}, 1182)
        const hero = child(made.page, "about_hero")
        const rows = child(made.page, "about_developer_row").parent
        fuzzyCompare(hero.height, 135 * data.s, 0.01)
        fuzzyCompare(rows.y - (hero.y + hero.height), 14 * data.s, 0.01)
        fuzzyCompare(child(made.page, "about_privacy_row").y, 5 * 68 * data.s, 0.01)
        fuzzyCompare(rows.height, 400 * data.s, 0.01)
        compare(made.page.implicitHeight, rows.y + rows.height)
    }

    function test_tints_follow_the_dark_flag() {
        const made = make_about({}, 1182)
        const badge = child(child(made.page, "about_developer_row"), "row_badge")
        compare(String(badge.tint), "#008b9c")
        Theme.dark_mode = true
        compare(String(badge.tint), "#69d4df")
        compare(String(child(child(made.page, "about_credits_row"), "row_badge").tint), "#beafff")
    }

    function test_texts_in_both_languages_data() {
        return [
            { tag: "es", english: false, texts: ["Acerca de", "Información de Melvo y recursos del proyecto.", "Melvo",
                                                  "Tu música. Tu espacio. Sin complicaciones.", "Desarrollado por",
                                                  "Melvo Music Player", "Versión instalada", "Escuchar Echo",
                                                  "Ver créditos", "Buscar actualizaciones", "Términos y privacidad"] },
            { tag: "en", english: true, texts: ["About", "Melvo information and project resources.", "Melvo",
                                                 "Your music. Your space. Keep it simple.", "Developed by",
                                                 "Melvo Music Player", "Melvo Studio", "Installed version",
                                                 "Listen to Echo", "View credits", "Check for updates",
                                                 "Terms and privacy", "Developed by: Melvo Studio"] },
        ]
    }

    function test_texts_in_both_languages(data) {
        test_language.set_english(data.english)
        const made = make_about({ app_version: "1.0.0" }, 1182)
        const shown = texts_of(made.page)
        for (const text of data.texts)
            verify(shown.indexOf(text) >= 0, text + " in " + JSON.stringify(shown))
    }

    function test_without_host_is_empty_and_silent() {
        const window_state = windows.make({})
        const page = createTemporaryObject(about_component, stage.contentItem, { window_state: window_state, width: 1182 })
        compare(child(page, "about_version_badge").text, "v")
        compare(find_item(child(page, "about_version_row"), "row_value"), null)
        mouseClick(child(child(page, "about_updates_row"), "row_button"))
        verify(page.implicitHeight > 0)
    }

    // ---- the layout flag ----

    function test_reports_its_layout_flag_data() {
        return [
            { tag: "wide", width: 1182, first: true, widened: 1300, more: [] },
            { tag: "narrow", width: 500, first: false, widened: 1182, more: [true] },
            { tag: "narrow at 150 %", scale: 150, width: 800, first: false, widened: 900, more: [true] },
        ]
    }

    function test_reports_its_layout_flag(data) {
        Theme.interface_scale_percent = data.scale || 100
        const made = make_about({}, data.width)
        compare(spy_2.count, 1, "reported once at creation")
        compare(spy_2.signalArguments[0][0], data.first)
        compare(find_item(made.page, "about_waveform") !== null, data.first)
        // Widening reports only when the flag changes.
        made.page.width = data.widened
        const reported = []
        for (let i = 1; i < spy_2.count; ++i)
            reported.push(spy_2.signalArguments[i][0])
        compare(JSON.stringify(reported), JSON.stringify(data.more))
        // Narrowing back below the banner's width reports false.
        made.page.width = 400
        compare(spy_2.signalArguments[spy_2.count - 1][0], false)
        compare(find_item(made.page, "about_waveform"), null)
    }

    function test_flag_follows_the_banner_in_and_out_of_the_view() {
        const host = createTemporaryObject(host_component, test_case, {})
        const window_state = windows.make({})
        const view = createTemporaryObject(scrolled_component, stage.contentItem, { window_state: window_state })
        const page = view.page
        page.settings = host
        listen(spy_2, host, "set_about_levels_request")
        // The banner starts 600 + 50 px down a 400 px view: out of sight.
        verify(!page.header_in_view)
        // Scrolled so that the banner's upper part shows.
        view.contentY = 600
        verify(page.header_in_view)
        compare(spy_2.count, 1)
        compare(spy_2.signalArguments[0][0], true)
        // Its lower edge still within the view's top counts; beyond its 97th pixel it does not.
        const hero_top = page.header_top
        view.contentY = 600 + (hero_top - page.visible_top) + 96
        verify(page.header_in_view)
        view.contentY += 2
        verify(!page.header_in_view)
        compare(spy_2.signalArguments[spy_2.count - 1][0], false)
    }

    function test_flag_reaches_the_window_through_the_screen() {
        const window_state = windows.make({})
        const host = createTemporaryObject(host_component, test_case, { main_window: window_state })
        host.set_about_levels_request.connect((shown) => { window_state.about_visualizer_shown = shown })
        createTemporaryObject(about_component, stage.contentItem, { settings: host, window_state: window_state, width: 1182 })
        verify(window_state.about_visualizer_shown)
    }

    // ---- the banner card ----

    function test_waveform_box_follows_the_width_data() {
        return [
            { tag: "594 has none", scale: 100, width: 594, box: -1 },
            { tag: "595 is 195 wide", scale: 100, width: 595, box: 195 },
            { tag: "811 is full size", scale: 100, width: 811, box: 411 },
            { tag: "150 % threshold", scale: 150, width: 892.5, box: 292.5 },
            { tag: "150 % just under", scale: 150, width: 892, box: -1 },
            { tag: "150 % full size", scale: 150, width: 1300, box: 616.5 },
        ]
    }

    function test_waveform_box_follows_the_width(data) {
        Theme.interface_scale_percent = data.scale
        const card = createTemporaryObject(card_component, stage.contentItem, { width: data.width })
        const wave = find_item(card, "about_waveform")
        if (data.box < 0) {
            compare(wave, null)
            verify(!card.wide)
            return
        }
        verify(card.wide)
        fuzzyCompare(wave.width, data.box, 0.01)
        fuzzyCompare(wave.x + wave.width, data.width, 0.01)
    }

    function test_bars_follow_live_levels_only_while_active_data() {
        const levels_39 = []
        for (let i = 0; i < 39; ++i)
            levels_39.push(i % 2 === 0 ? 1 : 0)
        return [
            { tag: "inactive keeps the resting shape", active: false, levels: [1, 1, 1], bar: 6, value: 46 },
            { tag: "active but no levels", active: true, levels: [], bar: 7, value: 54 },
            { tag: "one level for every bar", active: true, levels: [0.5], bar: 19, value: 29 },
            { tag: "twenty levels, one each", active: true,
              levels: [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1], bar: 19, value: 54 },
            { tag: "39 levels, every second", active: true, levels: levels_39, bar: 3, value: 54 },
            { tag: "an unreadable level is silence", active: true, levels: ["x"], bar: 0, value: 4 },
        ]
    }

    function test_bars_follow_live_levels_only_while_active(data) {
        VisualisationState.live_level_values = data.levels
        // 811 px wide: the picture at its natural 411 × 135 size.
        const card = createTemporaryObject(card_component, stage.contentItem,
                                           { width: 811, waveform_active: data.active })
        const bar = child(card, "waveform_bar_" + data.bar)
        fuzzyCompare(bar.height, data.value, 0.001)
        fuzzyCompare(bar.y + bar.height / 2, 70, 0.001)
        fuzzyCompare(bar.x, 226 + 8 * data.bar, 0.001)
    }

    // The program hands the levels over as a list model whose rows it
    // rewrites in place, as the player bar's meter reads them: each row
    // written moves the bars that read it, while the picture is live only.
    Component {
        id: level_model_component
        ListModel {}
    }

    function test_bars_follow_a_level_model_rewritten_in_place() {
        const levels = createTemporaryObject(level_model_component, test_case)
        for (let i = 0; i < 32; ++i)
            levels.append({ modelData: 0 })
        VisualisationState.live_level_values = levels
        const card = createTemporaryObject(card_component, stage.contentItem, { width: 811, waveform_active: true })
        // Bar 19 reads the last row, bar 0 the first.
        const last = child(card, "waveform_bar_19")
        const first = child(card, "waveform_bar_0")
        fuzzyCompare(last.height, 4, 0.001)
        levels.setProperty(31, "modelData", 1)
        fuzzyCompare(last.height, 54, 0.001)
        levels.setProperty(31, "modelData", 0.5)
        fuzzyCompare(last.height, 29, 0.001)
        fuzzyCompare(first.height, 4, 0.001)
        levels.setProperty(0, "modelData", 1)
        fuzzyCompare(first.height, 54, 0.001)
        // Not live: the resting shape, whatever the rows hold.
        card.waveform_active = false
        fuzzyCompare(last.height, 6, 0.001)
        levels.setProperty(31, "modelData", 1)
        fuzzyCompare(last.height, 6, 0.001)
        card.waveform_active = true
        fuzzyCompare(last.height, 54, 0.001)
    }

    function test_pill_and_name_follow_the_dark_flag() {
        const card = createTemporaryObject(card_component, stage.contentItem, { width: 900, version: "1.0.0" })
        const pill = child(card, "about_version_badge")
        compare(String(pill.tint), "#7356cf")
        compare(pill.height, 26)
        Theme.dark_mode = true
        compare(String(pill.tint), "#beafff")
    }

    // ---- the information row and its badge ----

    function test_row_cells_and_button_width_data() {
        return [
            { tag: "texts only", props: {}, texts_width: 700 - 13 - 42 - 15 - 16 },
            { tag: "pill", props: { value: "1.0.0" }, pill: true },
            { tag: "narrow row caps at 43 %", width: 300, props: { action_label: "Ver" }, button: 0.43 * 300 },
            { tag: "wide row caps at 168", props: { action_label: "Ver" }, button: 168 },
            { tag: "primary caps at 206", props: { action_label: "Ver", primary_action: true }, button: 206 },
            { tag: "spaces still make a button", props: { action_label: " " }, button: 168 },
            { tag: "a long label widens its button", props: { action_label: "Términos y privacidad y algo más" },
              longer: true },
        ]
    }

    function test_row_cells_and_button_width(data) {
        const row = createTemporaryObject(row_component, stage.contentItem,
                                          Object.assign({ width: data.width || 700, title: "T", description: "D" },
                                                        data.props))
        const texts = child(row, "row_texts")
        compare(texts.x, 13 + 42 + 15)
        compare(row.height, 60)
        if (data.texts_width)
            compare(texts.width, data.texts_width)
        if (data.pill) {
            const pill = child(row, "row_value")
            compare(pill.parent.x, texts.x + texts.width + 15)
            compare(pill.parent.x + pill.width, row.width - 16)
        }
        if (data.longer) {
            const button = child(row, "row_button")
            const label = button.children[0]
            verify(button.width > 168)
            verify(!label.truncated, "the label is shown whole")
        }
        if (data.button) {
            const button = child(row, "row_button")
            fuzzyCompare(button.width, data.button, 0.001)
            compare(button.x + button.width, row.width - 16)
            fuzzyCompare(texts.x + texts.width + 15, button.x, 0.001)
        }
    }

    function test_row_button_takes_focus_and_answers_return_and_space() {
        const row = createTemporaryObject(row_component, stage.contentItem,
                                          { title: "T", action_label: "Ver créditos" })
        const button = child(row, "row_button")
        listen(spy, row, "activated")
        verify(button.activeFocusOnTab)
        // A click does not move the focus.
        mouseClick(button)
        compare(spy.count, 1)
        verify(!button.activeFocus)
        stage.requestActivate()
        tryVerify(() => stage.active)
        button.forceActiveFocus()
        tryVerify(() => button.activeFocus)
        verify(find_item(row, "row_focus_ring") !== null)
        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_Space)
        compare(spy.count, 3)
        // Another key is not the button's.
        keyClick(Qt.Key_A)
        compare(spy.count, 3)
        // The label going empty takes the button and its ring away.
        row.action_label = ""
        compare(find_item(row, "row_button"), null)
        compare(find_item(row, "row_focus_ring"), null)
        compare(child(row, "row_texts").width, 700 - 13 - 42 - 15 - 16)
    }

    function test_row_button_colours_data() {
        return [
            { tag: "light outlined", dark: false, primary: false, border: 1, outline: "#7356cf" },
            { tag: "dark outlined", dark: true, primary: false, border: 1, outline: "#beafff" },
            { tag: "primary keeps its fill", dark: true, primary: true, border: 0, fill: "#2673cf" },
        ]
    }

    function test_row_button_colours(data) {
        Theme.dark_mode = data.dark
        const row = createTemporaryObject(row_component, stage.contentItem,
                                          { title: "T", action_label: "Ir", primary_action: data.primary })
        const button = child(row, "row_button")
        compare(button.border.width, data.border)
        if (data.outline)
            compare(String(button.border.color), data.outline)
        if (data.fill)
            compare(String(button.color), data.fill)
    }

    function test_badge_washes_its_tint_and_keeps_the_icon_alpha_data() {
        return [
            { tag: "opaque", tint: "#7356CF", scale: 100, size: 42, icon: 27, at: 7.5 },
            { tag: "half transparent", tint: "#807356CF", scale: 150, size: 63, icon: 40.5, at: 11.25 },
            { tag: "transparent at 80 %", tint: "#007356CF", scale: 80, size: 33.6, icon: 21.6, at: 6 },
        ]
    }

    function test_badge_washes_its_tint_and_keeps_the_icon_alpha(data) {
        Theme.interface_scale_percent = data.scale
        const badge = createTemporaryObject(badge_component, stage.contentItem,
                                            { tint: data.tint, icon_name: "info" })
        fuzzyCompare(badge.width, data.size, 0.001)
        fuzzyCompare(child(badge, "badge_background").color.a, 0.1, 0.01)
        const icon = child(badge, "badge_icon")
        fuzzyCompare(icon.width, data.icon, 0.001)
        fuzzyCompare(icon.x, data.at, 0.001)
        fuzzyCompare(icon.color.a, Qt.color(data.tint).a, 0.01)
    }
}
