import QtQuick
import QtQuick.Window
import QtTest
import Melvo

// The title bar's shared widgets: the toolbar button and the search field.
TestCase {
    id: test_case
    name: "ToolbarButton"
    when: windowShown
    // The search field takes keyboard focus in the test's own window.
    visible: true

    Window {
        id: stage
        width: 400
        height: 200
        visible: true
    }

    Component {
        id: button_component
        ToolbarButton {
            x: 40
            y: 40
        }
    }

    Component {
        id: field_component
        TitleSearchInput {
            x: 10
            y: 10
            width: 300
            height: 30
        }
    }

    SignalSpy { id: spy }

    function cleanup() {
        Theme.interface_scale_percent = 100
        Theme.classic_look = false
        Theme.dark_mode = false
        spy.clear()
        spy.target = null
        test_language.set_english(false)
        mouseMove(stage.contentItem, 390, 190)
    }

    function make(props) {
        const button = createTemporaryObject(button_component, stage.contentItem, props || {})
        verify(button !== null)
        return button
    }

    function part(root, name) {
        return findChild(root, name)
    }

    // Exactly one of icon and label exists; a new icon name keeps the icon part.
    function test_icon_or_label() {
        const button = make({ icon: "close", text: "×" })
        const icon_item = part(button, "toolbar_button_icon")
        verify(icon_item !== null)
        compare(button.icon_item, icon_item)
        compare(part(button, "toolbar_button_label").item, null)
        button.icon = "minus"
        compare(button.icon_item, icon_item)
        compare(icon_item.name, "minus")
        button.icon = ""
        compare(button.icon_item, null)
        tryVerify(() => part(button, "toolbar_button_icon") === null)
        compare(part(button, "toolbar_button_text").text, "×")
        button.icon = "close"
        compare(button.icon_item.name, "close")
        compare(part(button, "toolbar_button_label").item, null)
        // An unknown icon still hides the text.
        button.icon = "no-such-icon"
        verify(button.icon_item !== null)
        compare(part(button, "toolbar_button_text"), null)
    }

    function test_empty_icon_and_text_gives_an_empty_label() {
        const button = make()
        const label = part(button, "toolbar_button_text")
        verify(label !== null)
        compare(label.width, 0)
    }

    function test_hover_looks_data() {
        return [
            { tag: "plain light", accent: false, classic: false, dark: false, fill: "#E5EDF8", content: "#536785" },
            { tag: "plain classic dark", accent: false, classic: true, dark: true, fill: "#372A4B", content: "#EFE5FA" },
            { tag: "accent", accent: true, classic: false, dark: false, fill: "#EF5565", content: "#FFFFFF" },
        ]
    }

    function test_hover_looks(data) {
        Theme.classic_look = data.classic
        Theme.dark_mode = data.dark
        const button = make({ accent: data.accent, icon: "" , text: "x" })
        const label = part(button, "toolbar_button_text")
        // Away from the pointer an accent button looks plain.
        verify(Qt.colorEqual(button.color, "transparent"))
        verify(Qt.colorEqual(label.color, Theme.ink_6))
        mouseMove(button, 5, 5)
        tryVerify(() => Qt.colorEqual(button.color, data.fill))
        verify(Qt.colorEqual(label.color, data.content))
        // Pressing shows no other look; the click fires on release.
        spy.target = button
        spy.signalName = "clicked"
        mousePress(button, 5, 5)
        verify(Qt.colorEqual(button.color, data.fill))
        compare(spy.count, 0)
        mouseRelease(button, 5, 5)
        compare(spy.count, 1)
        mouseMove(stage.contentItem, 390, 190)
        tryVerify(() => Qt.colorEqual(button.color, "transparent"))
    }

    function test_accessible_action_clicks() {
        const button = make({ icon: "close", tooltip: "Cerrar cola" })
        compare(button.Accessible.name, "Cerrar cola")
        compare(button.Accessible.role, Accessible.Button)
        spy.target = button
        spy.signalName = "clicked"
        button.Accessible.pressAction()
        compare(spy.count, 1)
    }

    function test_tooltip_waits_for_rest_and_survives_a_click() {
        const button = make({ icon: "close", tooltip: "Cerrar ventana" })
        let trigger = null
        for (let i = 0; i < button.children.length; ++i)
            if (button.children[i] instanceof TooltipTriggerArea)
                trigger = button.children[i]
        verify(trigger !== null)
        mouseMove(button, 10, 10)
        verify(!trigger.shown)
        tryVerify(() => trigger.shown, 3000)
        compare(trigger.popup_item.text, "Cerrar ventana")
        mouseClick(button, 10, 10)
        verify(trigger.shown)
        mouseMove(stage.contentItem, 390, 190)
        tryVerify(() => !trigger.shown)
    }

    function test_scaling_data() {
        return [
            { tag: "200 clamps to 150", percent: 200, w: 58.5, h: 54, r: 10.5, icon: 21, font: 26 },
            { tag: "100", percent: 100, w: 39, h: 36, r: 7, icon: 14, font: 17 },
            { tag: "50 clamps to 80", percent: 50, w: 31.2, h: 28.8, r: 5.6, icon: 11.2, font: 14 },
        ]
    }

    function test_scaling(data) {
        Theme.interface_scale_percent = data.percent
        const with_icon = make({ icon: "close" })
        fuzzyCompare(with_icon.width, data.w, 0.01)
        fuzzyCompare(with_icon.height, data.h, 0.01)
        fuzzyCompare(with_icon.radius, data.r, 0.01)
        const icon = part(with_icon, "toolbar_button_icon")
        fuzzyCompare(icon.width, data.icon, 0.01)
        fuzzyCompare(icon.x, (data.w - data.icon) / 2, 0.01)
        const with_text = make({ text: "□" })
        compare(part(with_text, "toolbar_button_text").font.pixelSize, data.font)
    }

    // The title bar's instances, in both languages.
    function test_title_bar_tooltips_data() {
        return [
            { tag: "es", english: false, focus: "Activar modo concentración", focus_on: "Salir del modo concentración",
              max: "Maximizar ventana", restore: "Restaurar ventana", close: "Cerrar ventana" },
            { tag: "en", english: true, focus: "Enter focus mode", focus_on: "Exit focus mode",
              max: "Maximize window", restore: "Restore window", close: "Close window" },
        ]
    }

    function test_title_bar_tooltips(data) {
        test_language.set_english(data.english)
        const bar = createTemporaryObject(bar_component, stage.contentItem)
        const focus = part(bar, "focus_mode_control")
        compare(focus.tooltip, data.focus)
        compare(focus.icon, "focus")
        compare(focus.text, "◎")
        bar.focus_mode_active = true
        compare(focus.tooltip, data.focus_on)
        compare(focus.text, "◉")
        const max = part(bar, "maximize_control")
        compare(max.tooltip, data.max)
        bar.window_maximized = true
        compare(max.tooltip, data.restore)
        compare(part(bar, "close_control").tooltip, data.close)
        verify(part(bar, "close_control").accent)
    }

    Component {
        id: bar_component
        TitleBar {
            width: 1400
            height: Theme.px(76)
        }
    }

    // Byte offsets of the UTF-8 text move to character boundaries.
    function test_select_range_data() {
        return [
            { tag: "inside a two-byte letter", text: "añadir", start: 2, end: 5, selected: "ad", cursor: 4 },
            { tag: "reversed", text: "añadir", start: 5, end: 2, selected: "ad", cursor: 2 },
            { tag: "negative", text: "abc", start: -4, end: -1, selected: "", cursor: 0 },
            { tag: "past the end", text: "abc", start: 7, end: 9, selected: "", cursor: 3 },
            { tag: "whole", text: "añadir", start: 0, end: 7, selected: "añadir", cursor: 6 },
        ]
    }

    function test_select_range(data) {
        const field = createTemporaryObject(field_component, stage.contentItem, { text: data.text })
        field.select_range(data.start, data.end)
        compare(field.selectedText, data.selected)
        compare(field.cursorPosition, data.cursor)
    }

    // Typing reports an edit; a write from the bar does not; a key the bar
    // accepts is not typed.
    function test_edits_and_keys() {
        const field = createTemporaryObject(field_component, test_case, { accessible_label: "Buscar música" })
        compare(field.Accessible.name, "Buscar música")
        spy.target = field
        spy.signalName = "edited"
        field.forceActiveFocus()
        verify(field.has_focus)
        keyClick(Qt.Key_A)
        compare(field.text, "a")
        compare(spy.count, 1)
        field.text = ""
        compare(spy.count, 1)
        field.key_pressed.connect(event => { if (event.key === Qt.Key_B) event.accepted = true })
        keyClick(Qt.Key_B)
        keyClick(Qt.Key_C)
        compare(field.text, "c")
        compare(spy.count, 2)
    }
}
