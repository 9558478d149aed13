import QtQuick
import QtTest
import QtQuick.Controls.Basic
import Melvo

// The shared controls of the settings pages: the option row and its parts
// (switch, dropdown, icon and description, action buttons, value text and
// divider), and the theme gallery's preview card.
TestCase {
    id: test_case
    name: "SettingsControls"
    when: windowShown

    Component {
        id: row_component
        SettingsOptionRow {
            width: 600
        }
    }

    Component {
        id: card_component
        ThemePreviewCard {
            width: 200
            accent_color: "#112233"
            preview_background: "#445566"
            surface_color: "#778899"
        }
    }

    // A test case draws nothing itself, so the items under test get a window.
    Window {
        id: stage
        width: 900
        height: 600
        visible: true
    }

    SignalSpy { id: spy }

    function init() {
        stage.requestActivate()
        tryVerify(() => stage.active)
    }

    function cleanup() {
        Theme.interface_scale_percent = 100
        Theme.classic_look = false
        Theme.dark_mode = false
        test_language.set_english(false)
        mouseMove(stage.contentItem, stage.width - 1, stage.height - 1)
    }

    function listen(target, signal_name) {
        spy.target = null
        spy.signalName = signal_name
        spy.target = target
        spy.clear()
    }

    function child(root, object_name) {
        const found = findChild(root, object_name)
        verify(found !== null, object_name)
        return found
    }

    function make_row(props) {
        const row = createTemporaryObject(row_component, stage.contentItem, Object.assign({ title: "Opción" }, props))
        verify(row !== null)
        return row
    }

    function make_card(props) {
        const card = createTemporaryObject(card_component, stage.contentItem, Object.assign({ x: 20, y: 20 }, props || {}))
        verify(card !== null)
        return card
    }

    function same_colour(actual, expected, what) {
        verify(Qt.colorEqual(actual, expected), what + ": " + actual + " is not " + expected)
    }

    // ---- the switch ----

    function test_held_key_toggles_the_switch_once_data() {
        return [
            { tag: "Space", key: Qt.Key_Space, text: " " },
            { tag: "Return", key: Qt.Key_Return, text: "\r" },
            { tag: "Control+Space", key: Qt.Key_Space, text: " ", modifiers: Qt.ControlModifier },
            { tag: "Shift+Return", key: Qt.Key_Return, text: "\r", modifiers: Qt.ShiftModifier },
        ]
    }

    function test_held_key_toggles_the_switch_once(data) {
        const row = make_row({ has_switch: true, active: true })
        const toggle = child(row, "row_switch")
        toggle.forceActiveFocus()
        listen(row, "activated")
        test_keys.hold(stage, data.key, data.text, 5, data.modifiers || 0)
        compare(spy.count, 1, "the key's repeats are swallowed")
        test_keys.hold(stage, data.key, data.text, 0, data.modifiers || 0)
        compare(spy.count, 2, "each new press toggles again")
        compare(row.checked, false, "the switch waits for the page")
    }

    Component {
        id: key_catcher_component
        Item {
            property int reached: 0
            width: 600
            height: 68
            Keys.onPressed: ++reached
        }
    }

    function test_switch_passes_other_keys_on() {
        const catcher = createTemporaryObject(key_catcher_component, stage.contentItem)
        const row = createTemporaryObject(row_component, catcher, { title: "Opción", has_switch: true, active: true })
        child(row, "row_switch").forceActiveFocus()
        listen(row, "activated")
        keyClick(Qt.Key_A)
        keyClick(Qt.Key_Escape)
        compare(spy.count, 0)
        compare(catcher.reached, 2, "keys other than Space and Return travel on")
        keyClick(Qt.Key_Space)
        compare(spy.count, 1)
        compare(catcher.reached, 2, "Space is taken")
    }

    function test_locked_switch_ignores_every_input() {
        const row = make_row({ has_switch: true, checked: true })
        const toggle = child(row, "row_switch")
        listen(row, "activated")
        const track = child(row, "switch_track")
        mouseClick(track, track.width / 2, track.height / 2)
        toggle.forceActiveFocus()
        test_keys.hold(stage, Qt.Key_Space, " ", 0)
        toggle.Accessible.pressAction()
        compare(spy.count, 0)
        compare(toggle.opacity, 0.6)
        verify(!toggle.activeFocus, "a locked switch takes no focus")
        same_colour(track.color, Theme.accent, "it still shows that it is on")
        row.active = true
        toggle.Accessible.pressAction()
        compare(spy.count, 1, "the accessible action toggles an active switch")
    }

    function test_switch_geometry_follows_the_interface_size_data() {
        return [
            { tag: "100", percent: 100, track: [43, 24], knob_off: 4, knob_on: 23, knob: 16, ring: 2 },
            { tag: "150", percent: 150, track: [64.5, 36], knob_off: 6, knob_on: 34.5, knob: 24, ring: 3 },
            { tag: "80", percent: 80, track: [34.4, 19.2], knob_off: 3.2, knob_on: 18.4, knob: 12.8, ring: 1.6 },
            { tag: "above 150 is 150", percent: 400, track: [64.5, 36], knob_off: 6, knob_on: 34.5, knob: 24, ring: 3 },
        ]
    }

    function test_switch_geometry_follows_the_interface_size(data) {
        Theme.interface_scale_percent = data.percent
        const row = make_row({ has_switch: true, active: true })
        const toggle = child(row, "row_switch")
        const track = child(row, "switch_track")
        const knob = child(row, "switch_knob")
        fuzzyCompare(track.width, data.track[0], 0.01)
        fuzzyCompare(track.height, data.track[1], 0.01)
        fuzzyCompare(knob.x, data.knob_off, 0.01)
        fuzzyCompare(knob.width, data.knob, 0.01)
        row.checked = true
        fuzzyCompare(knob.x, data.knob_on, 0.01)
        compare(track.border.width, 0)
        mouseClick(track, track.width / 2, track.height / 2)
        verify(!toggle.activeFocus, "a click leaves the keyboard where it was")
        toggle.forceActiveFocus(Qt.TabFocusReason)
        fuzzyCompare(track.border.width, data.ring, 0.01)
        fuzzyCompare(row.height, Theme.px(68), 0.01)
    }

    function test_parts_stay_at_the_top_of_a_low_row() {
        const row = make_row({ has_switch: true, options: ["a"] })
        row.height = 10
        compare(child(row, "row_switch").y, 0)
        compare(child(row, "row_dropdown").y, 0)
        row.height = 25
        fuzzyCompare(child(row, "row_switch").y, 0, 0.01)
        row.height = 69
        fuzzyCompare(child(row, "row_switch").y, 22, 0.01)
        fuzzyCompare(child(row, "row_dropdown").y, 14, 0.01)
    }

    // ---- the dropdown ----

    function test_dropdown_return_opens_the_list_and_focus_marks_the_border() {
        const row = make_row({ options: ["Uno", "Dos", "Tres"], selected_index: 0 })
        const dropdown = child(row, "row_dropdown")
        const combo = child(row, "settings_combo")
        compare(dropdown.border.width, 1)
        combo.forceActiveFocus()
        compare(dropdown.border.width, 2)
        same_colour(dropdown.border.color, Theme.accent, "focused border")
        keyClick(Qt.Key_Return)
        tryVerify(() => combo.popup.opened)
        listen(row, "option_selected")
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Return)
        tryVerify(() => !combo.popup.visible)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], 1)
        compare(dropdown.shown_text, "Uno", "the box waits for the owner")
        combo.focus = false
        compare(dropdown.border.width, 1)
    }

    function test_dropdown_reports_a_pick_of_the_current_entry() {
        const row = make_row({ options: ["Uno", "Dos"], selected_index: 1 })
        const combo = child(row, "settings_combo")
        listen(row, "option_selected")
        mouseClick(combo)
        tryVerify(() => combo.popup.opened)
        keyClick(Qt.Key_Return)
        tryVerify(() => !combo.popup.visible)
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], 1)
    }

    function test_dropdown_shows_outside_names_as_plain_text() {
        const name = "<b>Altavoces</b> <img src='http://example.invalid/x.png'>"
        const row = make_row({ options: [name] })
        compare(child(row, "dropdown_text").textFormat, Text.PlainText)
        const combo = child(row, "settings_combo")
        combo.popup.open()
        tryVerify(() => combo.popup.opened)
        const list = combo.popup.contentItem
        tryVerify(() => list.itemAtIndex(0) !== null)
        const entry = list.itemAtIndex(0).contentItem
        compare(entry.text, name)
        compare(entry.textFormat, Text.PlainText)
        combo.popup.close()
    }

    // The list opens in the stock look; its colours are the theme's, so a
    // dark theme does not open a white list.
    function test_dropdown_list_takes_the_theme_data() {
        return [
            { tag: "modern dark", classic: false, dark: true },
            { tag: "classic dark", classic: true, dark: true },
            { tag: "modern light", classic: false, dark: false }
        ]
    }

    function test_dropdown_list_takes_the_theme(data) {
        Theme.classic_look = data.classic
        Theme.dark_mode = data.dark
        const row = make_row({ options: ["Uno", "Dos"], selected_index: 0 })
        const combo = child(row, "settings_combo")
        combo.forceActiveFocus()
        combo.popup.open()
        tryVerify(() => combo.popup.opened)
        same_colour(combo.popup.background.color, Theme.surface_2, "list background")
        const list = combo.popup.contentItem
        tryVerify(() => list.itemAtIndex(1) !== null)
        same_colour(list.itemAtIndex(1).contentItem.color, Theme.ink_7, "entry text")
        keyClick(Qt.Key_Down)
        tryVerify(() => list.itemAtIndex(1).highlighted)
        const entry = list.itemAtIndex(1)
        verify(entry.background.visible)
        same_colour(entry.background.color, Theme.surface_1, "entry under the pointer")
        same_colour(entry.contentItem.color, Theme.ink_7, "its text")
        combo.popup.close()
    }

    function test_dropdown_size_in_the_row_data() {
        return [
            { tag: "400 wide", percent: 100, width: 400, box: 184, height: 40 },
            { tag: "capped", percent: 100, width: 700, box: 286, height: 40 },
            { tag: "capped at 150", percent: 150, width: 1200, box: 429, height: 60 },
        ]
    }

    function test_dropdown_size_in_the_row(data) {
        Theme.interface_scale_percent = data.percent
        const row = make_row({ width: data.width, options: ["Uno"] })
        const dropdown = child(row, "row_dropdown")
        fuzzyCompare(dropdown.width, data.box, 0.01)
        fuzzyCompare(dropdown.height, data.height, 0.01)
        const chevron = child(row, "dropdown_chevron")
        fuzzyCompare(chevron.x, data.box - Theme.px(30), 0.01)
        fuzzyCompare(chevron.width, Theme.px(14), 0.01)
        compare(dropdown.border.width, 1, "the border does not scale")
        // The text column gives up the dropdown's width and one spacing.
        const title = child(row, "row_title")
        fuzzyCompare(title.width, data.width - data.box - Theme.px(16), 0.01)
    }

    // ---- icon, description, value text, divider ----

    function test_icon_and_description_take_their_cells() {
        const row = make_row({ description: "Una línea bajo el título." })
        const title = child(row, "row_title")
        const column_x = title.mapToItem(row, 0, 0).x
        const title_x = () => title.mapToItem(row, 0, 0).x
        row.icon = "refresh"
        const icon = child(row, "row_icon")
        verify(icon.visible)
        fuzzyCompare(icon.width, 22, 0.01)
        fuzzyCompare(icon.y, (67 - 22) / 2, 0.01)
        tryVerify(() => Math.abs(title_x() - (column_x + 22 + 16)) < 0.01, 5000, "the icon takes a cell and a spacing")
        fuzzyCompare(title.width, 600 - 22 - 16, 0.01)
        row.icon = ""
        tryVerify(() => Math.abs(title_x() - column_x) < 0.01, 5000, "the cell goes with the icon")

        const description = child(row, "row_description")
        compare(description.font.pixelSize, 12)
        verify(description.visible)
        // Title and description are one block, centred in the row.
        const top = title.mapToItem(row, 0, 0).y
        const bottom = description.mapToItem(row, 0, description.height).y
        fuzzyCompare(top - 0.5, 67 - (bottom - 0.5), 1)
        row.description = ""
        verify(!description.visible)
    }

    function test_long_title_wraps_inside_its_column() {
        const row = make_row({ width: 300, has_switch: true,
                               title: "Un título bastante largo que no cabe en una sola línea de la fila" })
        row.height = 100
        const title = child(row, "row_title")
        verify(title.lineCount > 1)
        verify(title.mapToItem(row, title.width, 0).x <= child(row, "row_switch").x)
    }

    function test_value_text_stands_in_for_the_buttons_while_locked() {
        Theme.interface_scale_percent = 150
        const row = make_row({ action_text: "/música" })
        const value = child(row, "row_value")
        verify(value.visible)
        verify(!child(row, "row_buttons").visible)
        fuzzyCompare(value.font.pixelSize, 22.5, 0.5)
        row.active = true
        verify(!value.visible)
        verify(child(row, "row_buttons").visible)
        row.active = false
        row.action_text = ""
        verify(!value.visible, "an empty value shows nothing")
        verify(!child(row, "row_buttons").visible)
    }

    function test_divider_is_one_pixel_on_the_last_line_data() {
        return [
            { tag: "plain row", props: {}, shown: true },
            { tag: "plain row without", props: { show_divider: false }, shown: false },
            { tag: "card", props: { card: true }, shown: false },
            { tag: "card with", props: { card: true, show_divider: true }, shown: true },
            { tag: "plain row at 150", props: {}, shown: true, percent: 150 },
        ]
    }

    function test_divider_is_one_pixel_on_the_last_line(data) {
        Theme.interface_scale_percent = data.percent || 100
        const row = make_row(data.props)
        const divider = child(row, "row_divider")
        compare(divider.visible, data.shown)
        compare(divider.height, 1)
        compare(divider.y, row.height - 1)
        compare(divider.width, row.width)
    }

    function test_card_row_padding_and_look() {
        const row = make_row({ card: true, has_switch: true, active: true, outlined: true })
        const background = child(row, "row_background")
        fuzzyCompare(background.radius, 8, 0.01)
        same_colour(background.color, "#FFF8F3", "an outlined card in light mode")
        compare(background.border.width, 1)
        fuzzyCompare(child(row, "row_switch").x, 600 - 14 - 43 - 14, 0.01)
        fuzzyCompare(child(row, "row_title").width, 600 - 2 * 14 - 43 - 12, 0.01)
        Theme.dark_mode = true
        same_colour(background.color, Theme.surface_16, "in dark mode the raised surface")
        row.outlined = false
        compare(background.border.width, 0)
    }

    // The colours of the settings parts, in the modern light and the classic dark look.
    function test_colours_of_the_parts_data() {
        return [
            { tag: "divider", part: "row_divider", property: "color", light: "#DDE7F3", classic_dark: "#514163" },
            { tag: "description", part: "row_description", property: "color", light: "#7889A1", classic_dark: "#BAA9CE" },
            { tag: "title", part: "row_title", property: "color", light: "#162943", classic_dark: "#F8F2FF" },
            { tag: "icon", part: "row_icon", property: "color", light: "#536785", classic_dark: "#EFE5FA" },
            { tag: "dropdown box", part: "row_dropdown", property: "color", light: "#FFFFFF", classic_dark: "#2A223B" },
            { tag: "dropdown border", part: "row_dropdown", property: "border.color", light: "#E6EDF5",
              classic_dark: "#514163" },
            { tag: "dropdown chevron", part: "dropdown_chevron", property: "color", light: "#536785",
              classic_dark: "#EFE5FA" },
            { tag: "switch off", part: "switch_track", property: "color", light: "#E6EDF5", classic_dark: "#514163" },
            { tag: "button", part: "row_button", property: "color", light: "#F0F4FA", classic_dark: "#26213A" },
            { tag: "button label", part: "button_label", property: "color", light: "#236EE0", classic_dark: "#08D5E6" },
            { tag: "value text", part: "row_value", property: "color", light: "#7889A1", classic_dark: "#BAA9CE",
              locked: true },
        ]
    }

    function test_colours_of_the_parts(data) {
        const row = make_row({ description: "Texto", icon: "refresh", action_text: "Abrir",
                               has_switch: !data.locked && data.part === "switch_track",
                               options: data.part.startsWith("dropdown") || data.part === "row_dropdown" ? ["a"] : [],
                               active: !data.locked })
        const part = child(row, data.part)
        const read = () => data.property === "border.color" ? part.border.color : part[data.property]
        same_colour(read(), data.light, "modern light")
        Theme.classic_look = true
        Theme.dark_mode = true
        same_colour(read(), data.classic_dark, "classic dark")
    }

    // ---- action buttons ----

    function test_action_buttons_and_their_tooltips() {
        const row = make_row({ active: true, action_text: "Abrir", secondary_action_text: "Quitar" })
        const main = child(row, "row_button")
        const secondary = child(row, "row_secondary_button")
        fuzzyCompare(main.x - (secondary.x + secondary.width), 6, 0.01)
        fuzzyCompare(main.height, 34, 0.01)
        fuzzyCompare(main.width, main.natural_width, 0.01)
        compare(child(main, "tooltip_area").text, "Opción", "the main button explains itself by the row's title")
        compare(main.Accessible.name, "Opción")
        compare(child(secondary, "tooltip_area").text, "Quitar")

        listen(row, "secondary_activated")
        mouseClick(secondary)
        compare(spy.count, 1)
        listen(row, "activated")
        mouseClick(main)
        compare(spy.count, 1)

        row.title = ""
        compare(child(main, "tooltip_area").text, "Abrir")
        row.secondary_action_text = ""
        verify(!secondary.visible)

        mouseMove(stage.contentItem, stage.width - 1, stage.height - 1)
        tryVerify(() => Qt.colorEqual(main.color, Theme.surface_7), 5000, "at rest")
        mouseMove(main, main.width / 2, main.height / 2)
        tryVerify(() => Qt.colorEqual(main.color, Theme.surface_1), 5000, "hovered")
    }

    function test_unlabelled_action_button_keeps_its_padding() {
        const row = make_row({ active: true })
        const main = child(row, "row_button")
        verify(main.visible)
        fuzzyCompare(main.width, 28, 0.01)
        compare(child(main, "tooltip_area").text, "Opción")
    }

    function test_held_key_activates_a_button_once() {
        const row = make_row({ active: true, action_text: "Abrir" })
        const main = child(row, "row_button")
        main.forceActiveFocus()
        listen(row, "activated")
        test_keys.hold(stage, Qt.Key_Return, "\r", 4)
        compare(spy.count, 1)
    }

    function test_buttons_at_150_percent() {
        Theme.interface_scale_percent = 150
        const row = make_row({ active: true, action_text: "Abrir", secondary_action_text: "Quitar" })
        const main = child(row, "row_button")
        const secondary = child(row, "row_secondary_button")
        fuzzyCompare(main.height, 51, 0.01)
        fuzzyCompare(main.radius, 10.5, 0.01)
        compare(main.border.width, 1)
        fuzzyCompare(main.x - (secondary.x + secondary.width), 9, 0.01)
        fuzzyCompare(main.width, child(main, "button_label").implicitWidth + 42, 0.01)
    }

    // ---- the theme preview card ----

    function test_card_state_row_follows_active() {
        const card = make_card({ title: "Oscuro" })
        const button = child(card, "theme_apply_button")
        const badge = child(card, "theme_active_badge")
        const pill = child(card, "theme_in_use")
        const state_row = child(card, "theme_state_row")
        verify(button.visible && !badge.visible && !pill.visible)
        fuzzyCompare(button.x + button.width, state_row.width, 0.01)
        fuzzyCompare(button.height, 38, 0.01)
        same_colour(card.border.color, Theme.surface_5, "inactive border")
        // The card's 12 px bottom padding stays under the state row, whose height follows its parts.
        fuzzyCompare(state_row.y + state_row.height, card.height - 12, 0.01)

        card.active = true
        fuzzyCompare(state_row.y + state_row.height, card.height - 12, 0.01)
        verify(!button.visible && badge.visible && pill.visible)
        compare(badge.x, 0)
        fuzzyCompare(pill.x + pill.width, state_row.width, 0.01)
        fuzzyCompare(pill.width, 68, 0.01)
        fuzzyCompare(pill.height, 34, 0.01)
        same_colour(card.border.color, Theme.accent, "active border")
        compare(card.border.width, 1)
    }

    function test_card_apply_by_click_and_accessibility_only() {
        const card = make_card({ title: "Claro" })
        const button = child(card, "theme_apply_button")
        listen(card, "apply")
        mouseClick(button)
        compare(spy.count, 1)
        button.Accessible.pressAction()
        compare(spy.count, 2)
        card.forceActiveFocus()
        keyClick(Qt.Key_Tab)
        verify(!button.activeFocus, "Tab passes the card's button by")
        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_Space)
        compare(spy.count, 2)

        card.active = true
        mouseClick(card, card.width - 20, card.height - 20)
        mouseClick(card, card.width / 2, card.height / 2)
        compare(spy.count, 2, "an active card has nothing to click")
    }

    function test_card_tooltip_reads_apply() {
        test_language.set_english(true)
        const card = make_card({ title: "Claro" })
        const area = child(child(card, "theme_apply_button"), "tooltip_area")
        compare(area.text, "Apply")
        compare(child(card, "theme_active_badge").text, "Active")
        compare(child(card, "theme_in_use_text").text, "In use")
        mouseMove(area, 5, 5)
        tryVerify(() => area.popup_item !== null && area.popup_item.opened, 5000)
        compare(area.popup_item.text, "Apply")
        mouseMove(stage.contentItem, stage.width - 1, stage.height - 1)
        tryVerify(() => area.popup_item === null, 5000)
    }

    function test_card_thumbnail_bars() {
        const card = make_card()
        const bars = []
        const preview = child(card, "theme_preview")
        for (let i = 0; i < preview.children.length; ++i) {
            const kid = preview.children[i]
            if (kid.objectName !== "theme_preview_sidebar" && kid instanceof Rectangle)
                bars.push(kid)
        }
        compare(bars.length, 5)
        bars.sort((a, b) => a.y - b.y)
        const inner = 200 - 24
        compare(bars.map(b => b.y), [15, 35, 55, 75, 95])
        compare(bars.map(b => b.height), [15, 11, 11, 11, 11])
        fuzzyCompare(bars[0].x, 0.29 * inner, 0.01)
        fuzzyCompare(bars[0].width, 0.65 * inner, 0.01)
        const colours = () => bars.map(b => String(b.color))
        compare(colours(), ["#778899", "#112233", "#778899", "#778899", "#778899"], "unset highlight follows the surface")
        card.highlight_color = "#ABCDEF"
        compare(colours(), ["#778899", "#112233", "#778899", "#abcdef", "#778899"])
        card.surface_color = "#000000"
        compare(colours()[3], "#abcdef", "a set highlight stays")
        const sidebar = child(card, "theme_preview_sidebar")
        fuzzyCompare(sidebar.width, 0.21 * inner, 0.01)
        compare(sidebar.height, 108)
        same_colour(preview.color, "#445566", "thumbnail background")
    }

    function test_card_sizes_data() {
        return [
            { tag: "80", percent: 80, height: 188.8, preview: 105.6, pill: 54.4, minimum: 116 },
            { tag: "below 80 is 80", percent: 40, height: 188.8, preview: 105.6, pill: 54.4, minimum: 116 },
            { tag: "150", percent: 150, height: 354, preview: 198, pill: 102, minimum: 217.5 },
        ]
    }

    function test_card_sizes(data) {
        Theme.interface_scale_percent = data.percent
        const card = make_card({ active: true, width: 300 })
        fuzzyCompare(card.height, data.height, 0.01)
        fuzzyCompare(child(card, "theme_preview").height, data.preview, 0.01)
        fuzzyCompare(child(card, "theme_in_use").width, data.pill, 0.01)
        const state_row = child(card, "theme_state_row")
        fuzzyCompare(state_row.y + state_row.height, data.height - Theme.px(12), 0.01)
        compare(card.border.width, 1)
        verify(card.minimum_width >= data.minimum - 0.01)
        verify(card.implicitWidth >= card.minimum_width)
    }

    function test_card_long_title_is_elided_on_one_line() {
        const card = make_card({ title: "Un nombre de tema larguísimo que no cabe en la tarjeta" })
        const title = child(card, "theme_title")
        verify(title.truncated)
        compare(title.lineCount, 1)
        fuzzyCompare(title.width, 176, 0.01)
        verify(card.implicitWidth > 200, "the card asks for the whole title's width")
    }
}
