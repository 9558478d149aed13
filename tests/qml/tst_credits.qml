import QtQuick
import QtTest
import QtQuick.Controls.Basic
import Melvo

// The credits and licences dialog: its panel at each window and interface
// size, the page switch, the ways it closes and the one it does not, its
// keys, and its two scrolling pages.
TestCase {
    id: test_case
    name: "Credits"
    when: windowShown

    Component {
        id: dialog_component
        CreditsDialog {
            width: 1100
            height: 720
        }
    }

    Component {
        id: window_credits_component
        WindowCredits {
            width: 1100
            height: 720
        }
    }

    Window {
        id: stage
        width: 1400
        height: 1000
        visible: true
    }

    SignalSpy { id: closes; signalName: "close" }

    function cleanup() {
        Theme.interface_scale_percent = 100
        Theme.dark_mode = false
        test_language.set_english(false)
        closes.clear()
    }

    function make_dialog(values) {
        const dialog = createTemporaryObject(dialog_component, stage.contentItem, values || {})
        verify(dialog !== null)
        closes.target = dialog
        stage.requestActivate()
        tryVerify(() => stage.active)
        dialog.forceActiveFocus()
        waitForRendering(dialog)
        return dialog
    }

    function test_panel_size_data() {
        return [
            { tag: "narrow window", scale: 100, width: 600, height: 720, credits: 576, licences: 576, panel_height: 676 },
            { tag: "wide window", scale: 100, width: 1000, height: 720, credits: 660, licences: 700, panel_height: 676 },
            { tag: "150 %", scale: 150, width: 2000, height: 1200, credits: 990, licences: 1050, panel_height: 1014 },
            { tag: "above 150 %", scale: 200, width: 2000, height: 1200, credits: 990, licences: 1050, panel_height: 1014 },
            { tag: "low window", scale: 100, width: 1000, height: 500, credits: 660, licences: 700, panel_height: 476 },
        ]
    }

    function test_panel_size(data) {
        Theme.interface_scale_percent = data.scale
        const dialog = make_dialog({ width: data.width, height: data.height })
        const panel = findChild(dialog, "panel")
        compare(panel.width, data.credits)
        compare(panel.height, data.panel_height)
        compare(panel.x, (data.width - data.credits) / 2)
        compare(panel.y, (data.height - data.panel_height) / 2)
        const k = Math.min(Math.max(data.scale, 80), 150) / 100
        fuzzyCompare(findChild(dialog, "footer").y, data.panel_height - 84 * k, 0.01)
        dialog.showing_licences = true
        compare(panel.width, data.licences)
        compare(panel.x, (data.width - data.licences) / 2)
    }

    function test_page_switch_swaps_the_pages() {
        const dialog = make_dialog()
        const button = findChild(dialog, "page_switch_button")
        const credits_body = findChild(dialog, "credits_body")
        const licences_body = findChild(dialog, "licences_body")
        compare(findChild(dialog, "title").text, "Créditos de Melvo")
        verify(credits_body.item !== null)
        compare(licences_body.item, null)
        // On the credits page the switch is an underlined link as wide as its label.
        verify(findChild(button, "underline").visible)
        compare(button.width, button.label_width)

        credits_body.item.contentItem.contentY = 100
        mouseClick(button)
        compare(dialog.showing_licences, true)
        compare(findChild(dialog, "title").text, "Licencias de terceros")
        compare(findChild(dialog, "subtitle").text, "Licencias de los componentes principales de Melvo.")
        compare(credits_body.item, null)
        verify(licences_body.item !== null)
        compare(button.label, "Volver a créditos")
        compare(button.tooltip_text, "Volver a créditos")
        verify(!findChild(button, "underline").visible)
        compare(button.width, button.label_width + 24)

        mouseClick(button)
        compare(dialog.showing_licences, false)
        compare(credits_body.item.contentItem.contentY, 0)
        compare(closes.count, 0)
    }

    function test_closing_data() {
        return [
            { tag: "close icon", button: "close_icon_button" },
            { tag: "close button", button: "close_button" },
            { tag: "escape", key: Qt.Key_Escape },
            { tag: "escape from a focused button", focus: "close_button", key: Qt.Key_Escape },
            { tag: "return on the close button", focus: "close_button", key: Qt.Key_Return },
            { tag: "space on the close icon", focus: "close_icon_button", key: Qt.Key_Space },
        ]
    }

    function test_closing(data) {
        const dialog = make_dialog()
        if (data.focus)
            findChild(findChild(dialog, data.focus), "focus_target").forceActiveFocus()
        if (data.button)
            mouseClick(findChild(dialog, data.button))
        else
            keyClick(data.key)
        compare(closes.count, 1)
    }

    function test_clicks_outside_the_panel_and_other_keys_keep_it_open() {
        const dialog = make_dialog()
        mouseClick(dialog, 5, 5)
        mouseClick(findChild(dialog, "panel"), 5, 5)
        verify(findChild(dialog, "key_scope").activeFocus)
        keyClick(Qt.Key_A)
        keyClick(Qt.Key_Return)
        compare(closes.count, 0)
    }

    function test_held_return_switches_once() {
        const dialog = make_dialog()
        findChild(findChild(dialog, "page_switch_button"), "focus_target").forceActiveFocus()
        test_keys.hold(stage, Qt.Key_Return, "\r", 3)
        compare(dialog.showing_licences, true)
        verify(findChild(findChild(dialog, "page_switch_button"), "focus_outline").visible)
    }

    function test_close_button_hovers_darker() {
        const dialog = make_dialog()
        const button = findChild(dialog, "close_button")
        compare(String(button.color), "#2673cf")
        mouseMove(button, button.width / 2, button.height / 2)
        tryCompare(button, "hovered", true)
        compare(String(button.color), "#1e63b5")
        const link = findChild(dialog, "page_switch_button")
        mouseMove(link, link.width / 2, link.height / 2)
        tryCompare(link, "hovered", true)
        compare(String(link.color), String(Theme.surface_1))
    }

    function test_bodies_fit_between_header_and_footer_data() {
        return [
            { tag: "100 %", scale: 100, height: 720 },
            { tag: "150 %", scale: 150, height: 1100 },
            { tag: "too low for a body", scale: 100, height: 200 },
        ]
    }

    function test_bodies_fit_between_header_and_footer(data) {
        Theme.interface_scale_percent = data.scale
        const k = data.scale / 100
        const dialog = make_dialog({ height: data.height })
        const credits_body = findChild(dialog, "credits_body")
        fuzzyCompare(credits_body.x, 28 * k, 0.01)
        fuzzyCompare(credits_body.y, 94 * k, 0.01)
        fuzzyCompare(credits_body.width, dialog.panel_width - 56 * k, 0.01)
        fuzzyCompare(credits_body.height, Math.max(0, dialog.footer_top - 102 * k), 0.01)
        dialog.showing_licences = true
        const licences_body = findChild(dialog, "licences_body")
        fuzzyCompare(licences_body.y, 98 * k, 0.01)
        fuzzyCompare(licences_body.height, Math.max(0, dialog.footer_top - 114 * k), 0.01)
        verify(licences_body.height >= 0)
    }

    function test_credits_page_cells_and_scrolling() {
        const dialog = make_dialog({ height: 500 })
        const view = findChild(dialog, "credits_body").item
        const page = view.contentChildren[0]
        const last = findChild(page, "last_line")
        waitForItemPolished(page)
        compare(page.implicitHeight, last.y + last.height)
        compare(findChild(page, "header_card").height, 114)
        compare(findChild(page, "technology_card").height, 202)
        compare(view.contentHeight, page.implicitHeight)
        verify(view.contentHeight > view.height, "a low window scrolls the credits")
        // A narrower page wraps and grows.
        const tall = page.implicitHeight
        dialog.width = 400
        waitForItemPolished(page)
        verify(page.implicitHeight > tall)
    }

    function test_dark_recolours_the_accents() {
        const dialog = make_dialog()
        const row = findChild(dialog, "database_row")
        compare(String(row.accent), "#2673cf")
        Theme.dark_mode = true
        compare(String(row.accent), "#8abfff")
    }

    function test_english_texts() {
        const dialog = make_dialog()
        test_language.set_english(true)
        compare(findChild(dialog, "title").text, "Melvo credits")
        compare(findChild(dialog, "close_button").tooltip_text, "Close")
        compare(findChild(dialog, "page_switch_button").label, "Third-party licenses")
        verify(!findChild(findChild(dialog, "page_switch_button"), "button_label").truncated)
        dialog.showing_licences = true
        const sqlite = findChild(findChild(dialog, "licences_body").item, "sqlite_row")
        compare(sqlite.licence, "Public domain")
        compare(findChild(dialog, "page_switch_button").label, "Back to credits")
    }

    function test_licences_list_scrolls_in_a_low_window() {
        const dialog = make_dialog({ height: 420, showing_licences: true })
        const view = findChild(dialog, "licences_body").item
        const page = view.contentChildren[0]
        const last = findChild(page, "last_row")
        waitForItemPolished(page)
        compare(page.implicitHeight, last.y + last.height + 16)
        verify(view.contentHeight > view.height)
    }

    function test_window_opens_one_dialog_on_its_credits_page() {
        const host = createTemporaryObject(window_credits_component, stage.contentItem, { licences_shown: true })
        const opened = []
        host.licences_shown_edited.connect(shown => { host.licences_shown = shown })
        host.shown_changed.connect(shown => opened.push(shown))
        host.open_credits()
        compare(host.licences_shown, false)
        const first = host.popup
        verify(first.opened)
        first.contentItem.showing_licences = true
        compare(host.licences_shown, true)
        host.open_credits()
        verify(host.popup !== first)
        compare(host.popup.contentItem.showing_licences, false)
        compare(host.popup.contentItem.width, 1100)
        // The open dialog has the keyboard at once: Escape closes it.
        stage.requestActivate()
        tryVerify(() => stage.active)
        tryVerify(() => findChild(host.popup.contentItem, "key_scope").activeFocus)
        keyClick(Qt.Key_Escape)
        compare(host.popup, null)
        compare(opened, [true, true, false])
    }
}
