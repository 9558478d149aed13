import QtQuick
import QtTest
import QtQuick.Controls.Basic
import Melvo

// The support view: its notices, its donation button in the wide and narrow
// card, its keys, and its text styles at each interface size and language.
TestCase {
    id: test_case
    name: "Support"
    when: windowShown

    // What the stand-in donation handler answers, and how often it was asked.
    property bool answer: false
    property int asked: 0

    Component {
        id: dialog_component
        SupportDialog {
            width: 900
            height: 700
            function open_donation_page(): bool {
                test_case.asked += 1
                return test_case.answer
            }
        }
    }

    Component {
        id: style_component
        Item {
            property alias heading: heading
            property alias body: body
            property alias small: small
            property alias title: title
            SupportHeadingText { id: heading; width: 120; text: "Apoyar a Melvo" }
            SupportBodyText { id: body; width: 120; text: "Tu apoyo ayuda a que Melvo siga creciendo." }
            CreditsSmallText { id: small; width: 120; text: "Gracias por formar parte de Melvo" }
            CreditsTitleText { id: title; width: 120; text: "Créditos de Melvo" }
        }
    }

    Window {
        id: stage
        width: 1400
        height: 1000
        visible: true
    }

    function init() {
        answer = false
        asked = 0
    }

    function cleanup() {
        Theme.interface_scale_percent = 100
        Theme.dark_mode = false
        Theme.classic_look = false
        Theme.transparent_mode = false
        test_language.set_english(false)
    }

    function make_dialog(values) {
        const dialog = createTemporaryObject(dialog_component, stage.contentItem, values || {})
        verify(dialog !== null)
        stage.requestActivate()
        tryVerify(() => stage.active)
        waitForRendering(dialog)
        return dialog
    }

    function notice(dialog, name) {
        const loader = findChild(dialog, name)
        return loader && loader.item ? loader.item : null
    }

    function notice_texts(dialog) {
        const found = []
        for (const name of ["failure_notice", "unavailable_notice"]) {
            const item = notice(dialog, name)
            if (item)
                found.push(item.text)
        }
        return found
    }

    function test_notices_follow_attempts_and_availability() {
        const dialog = make_dialog({ support_available: false })
        const button = dialog.donation_button
        const column = findChild(dialog, "card_column")
        compare(notice_texts(dialog), ["Las contribuciones todavía no están disponibles."])
        compare(button.opacity, 0.65)
        const without = column.height

        // Nothing reaches the handler while donations are unavailable.
        mouseClick(button)
        button.forceActiveFocus()
        keyClick(Qt.Key_Return)
        button.Accessible.pressAction()
        dialog.activate_donation()
        compare(asked, 0)
        compare(dialog.open_failed, false)

        dialog.support_available = true
        compare(notice_texts(dialog), [])
        compare(button.opacity, 1.0)

        mouseClick(button)
        compare(asked, 1)
        compare(notice_texts(dialog), ["No se pudo abrir el navegador para continuar a PayPal"])
        const failure = notice(dialog, "failure_notice")
        compare(failure.x, 0)
        compare(failure.font.pixelSize, 13)
        compare(failure.color, "#455772")
        mouseClick(button)
        compare(notice_texts(dialog).length, 1)

        answer = true
        mouseClick(button)
        compare(asked, 3)
        compare(notice_texts(dialog), [])

        // Both conditions: the failure above the unavailability, 10 px apart.
        answer = false
        mouseClick(button)
        dialog.support_available = false
        compare(notice_texts(dialog), ["No se pudo abrir el navegador para continuar a PayPal",
                                       "Las contribuciones todavía no están disponibles."])
        waitForItemPolished(column)
        const first = findChild(dialog, "failure_notice")
        const second = findChild(dialog, "unavailable_notice")
        compare(second.y, first.y + first.height + 10)
        compare(column.height, without + first.height + 10)
    }

    function test_a_new_view_forgets_a_failed_attempt() {
        const first = make_dialog({ support_available: true })
        mouseClick(first.donation_button)
        verify(first.open_failed)
        first.destroy()
        const second = make_dialog({ support_available: true })
        compare(second.open_failed, false)
        compare(notice_texts(second), [])
    }

    function test_keys_open_the_page_once() {
        const dialog = make_dialog({ support_available: true })
        const button = dialog.donation_button
        mouseClick(button)
        verify(!button.activeFocus, "a click leaves the keyboard where it was")
        compare(asked, 1)
        keyClick(Qt.Key_Space)
        compare(asked, 1)
        button.forceActiveFocus(Qt.TabFocusReason)
        compare(button.border.width, 1)

        keyClick(Qt.Key_Space)
        compare(asked, 2)
        // A held Return opens the page once; its repeats are swallowed.
        test_keys.hold(stage, Qt.Key_Return, "\r", 3)
        compare(asked, 3)
        // Other keys pass on.
        keyClick(Qt.Key_A)
        compare(asked, 3)
        dialog.activate_donation()
        compare(asked, 4)
        button.Accessible.pressAction()
        compare(asked, 5, "the accessible press opens the page too")
    }

    function test_tab_skips_an_unavailable_button() {
        const dialog = make_dialog({ support_available: false })
        const button = dialog.donation_button
        dialog.forceActiveFocus()
        keyClick(Qt.Key_Tab)
        verify(!button.activeFocus)
        dialog.support_available = true
        dialog.forceActiveFocus()
        keyClick(Qt.Key_Tab)
        verify(button.activeFocus)
    }

    function test_button_place_data() {
        return [
            { tag: "wide at 100 %", scale: 100, width: 480 + 52, narrow: false },
            { tag: "one pixel narrower", scale: 100, width: 479 + 52, narrow: true },
            { tag: "wide at 150 %", scale: 150, width: 720 + 78, narrow: false },
            { tag: "narrow at 150 %", scale: 150, width: 719 + 78, narrow: true },
            { tag: "threshold at 80 %", scale: 80, width: 384 + 41.6, narrow: false },
            { tag: "clamped above 150 %", scale: 300, width: 719 + 78, narrow: true },
        ]
    }

    function test_button_place(data) {
        Theme.interface_scale_percent = data.scale
        const dialog = make_dialog({ support_available: true, width: data.width })
        const k = Math.min(Math.max(data.scale, 80), 150) / 100
        const card = findChild(dialog, "payment_card")
        const button = dialog.donation_button
        fuzzyCompare(card.width, data.width - 52 * k, 0.01)
        compare(dialog.narrow, data.narrow)
        fuzzyCompare(button.height, 38 * k, 0.01)
        fuzzyCompare(button.x + button.width, card.width - 20 * k, 0.01)
        if (data.narrow) {
            fuzzyCompare(button.y, card.height - 58 * k, 0.01)
        } else {
            fuzzyCompare(button.y, (card.height - 38 * k) / 2, 0.01)
            // The text column leaves the button its room on the right.
            fuzzyCompare(findChild(dialog, "card_column").width, card.width - 235 * k, 0.01)
        }
        fuzzyCompare(findChild(dialog, "support_title").font.pixelSize, 26 * k, 0.99)
        verify(button.width >= 175 * k - 0.01)
        const label = findChild(dialog, "button_label")
        verify(!label.truncated, "the label is shown whole")
    }

    function test_button_never_wider_than_its_card() {
        const dialog = make_dialog({ support_available: true, width: 52 + 100 })
        compare(dialog.donation_button.width, 60)
        verify(findChild(dialog, "button_label").truncated)
        dialog.width = 52 + 30
        compare(dialog.donation_button.width, 0)
    }

    function test_english_texts_replace_in_place() {
        const dialog = make_dialog({ support_available: false })
        const shown = notice(dialog, "unavailable_notice")
        test_language.set_english(true)
        compare(notice(dialog, "unavailable_notice"), shown)
        compare(shown.text, "Contributions aren’t available yet.")
        compare(findChild(dialog, "support_title").text, "Support Melvo")
        compare(findChild(dialog, "button_label").text, "Continue to PayPal")
        compare(dialog.donation_button.Accessible.name, "Continue to PayPal")
        compare(dialog.donation_button.tooltip_area.text, "Continue to PayPal")
        verify(!findChild(dialog, "button_label").truncated)
        test_language.set_english(false)
        compare(shown.text, "Las contribuciones todavía no están disponibles.")
    }

    function test_long_page_scrolls_to_its_bottom_padding() {
        const dialog = make_dialog({ support_available: true, width: 500, height: 300 })
        const page = dialog.page
        verify(page.contentHeight > page.height)
        const closing = findChild(dialog, "closing_line")
        const column = closing.parent
        fuzzyCompare(column.height - (closing.y + closing.height), 26, 0.01)
        compare(page.contentHeight, column.height)
    }

    function test_text_styles_data() {
        return [
            { tag: "100 %", scale: 100, sizes: [14, 15, 13, 17] },
            { tag: "150 %", scale: 150, sizes: [21, 22.5, 19.5, 25.5] },
            { tag: "above 150 %", scale: 200, sizes: [21, 22.5, 19.5, 25.5] },
            { tag: "80 %", scale: 80, sizes: [11.2, 12, 10.4, 13.6] },
            { tag: "below 80 %", scale: 50, sizes: [11.2, 12, 10.4, 13.6] },
        ]
    }

    function test_text_styles(data) {
        Theme.interface_scale_percent = data.scale
        const styles = createTemporaryObject(style_component, stage.contentItem)
        const items = [styles.heading, styles.body, styles.small, styles.title]
        for (let i = 0; i < items.length; ++i)
            // Pixel sizes are whole numbers: the scaled size, cut to one.
            fuzzyCompare(items[i].font.pixelSize, data.sizes[i], 0.99)
        compare(styles.heading.font.weight, 600)
        compare(styles.title.font.weight, 700)
        // A text wider than its element wraps onto more lines.
        verify(styles.body.lineCount > 1)
        verify(styles.body.implicitHeight > styles.body.font.pixelSize * 1.5)
    }

    function test_text_style_colours_data() {
        return [
            { tag: "modern light", classic: false, dark: false, colours: ["#162943", "#324764", "#7889a1", "#314867"] },
            { tag: "modern dark", classic: false, dark: true, colours: ["#f7faff", "#dbe8f9", "#92a8c2", "#d9e7f9"] },
            { tag: "classic light", classic: true, dark: false, colours: ["#291f3a", "#342b45", "#625a73", "#302640"] },
            { tag: "classic dark", classic: true, dark: true, colours: ["#f8f2ff", "#eae0f5", "#baa9ce", "#f8f2ff"] },
        ]
    }

    function test_text_style_colours(data) {
        const styles = createTemporaryObject(style_component, stage.contentItem)
        const items = [styles.heading, styles.body, styles.small, styles.title]
        Theme.classic_look = data.classic
        Theme.dark_mode = data.dark
        for (let i = 0; i < items.length; ++i)
            compare(String(items[i].color), data.colours[i], items[i].text)
        Theme.transparent_mode = true
        compare(String(styles.small.color), "#c4d0e5")
    }
}
