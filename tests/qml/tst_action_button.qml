import QtQuick
import QtTest
import Melvo

TestCase {
    id: tc
    name: "ActionButton"
    width: 400
    height: 300
    visible: true
    when: windowShown

    Component {
        id: button_component
        ActionButton {
            x: 40
            y: 40
            width: 120
            height: 32
            tooltip: "Guardar tema"
            rest_fill: "#101010"
            hover_fill: "#202020"
            pressed_fill: "#303030"
            disabled_fill: "#404040"
        }
    }

    Component {
        id: spy_component
        SignalSpy { signalName: "triggered" }
    }

    // A button with its fills, the pointer far away, and a spy on its presses.
    function make(props) {
        mouseMove(tc, 390, 290)
        const b = createTemporaryObject(button_component, tc, props || {})
        verify(b !== null)
        const spy = createTemporaryObject(spy_component, tc, { target: b })
        return { button: b, spy: spy }
    }

    function test_fill_follows_hover_and_press_data() {
        return [
            { tag: "lazy tooltip", lazy: true },
            { tag: "tooltip made with the button", lazy: false }
        ]
    }

    function test_fill_follows_hover_and_press(data) {
        const o = make({ lazy_tooltip: data.lazy })
        const b = o.button
        compare(b.tooltip_area === null, data.lazy, "a lazy tooltip waits for the first hover")
        verify(Qt.colorEqual(b.color, "#101010"))
        mouseMove(b, 60, 16)
        tryVerify(() => b.hovered)
        tryVerify(() => Qt.colorEqual(b.color, "#202020"))
        verify(b.tooltip_area !== null)
        compare(b.tooltip_area.objectName, "tooltip_area")
        compare(b.tooltip_area.text, "Guardar tema")
        mousePress(b, 60, 16)
        verify(b.pressed)
        verify(Qt.colorEqual(b.color, "#303030"))
        compare(o.spy.count, 0, "a press alone does not act")
        mouseRelease(b, 60, 16)
        compare(o.spy.count, 1)
        compare(o.spy.signalArguments[0][0], false, "a click is no key")
        mouseMove(tc, 390, 290)
        tryVerify(() => !b.hovered)
        tryVerify(() => Qt.colorEqual(b.color, "#101010"))
    }

    function test_disabled_button_explains_itself_and_takes_nothing() {
        const o = make({ button_enabled: false, keyboard_focusable: true })
        const b = o.button
        verify(Qt.colorEqual(b.color, "#404040"))
        mouseMove(b, 60, 16)
        tryVerify(() => b.tooltip_area.has_hover, 5000, "the tooltip still sees the pointer")
        mouseClick(b, 60, 16)
        b.Accessible.pressAction()
        b.forceActiveFocus()
        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_Space)
        compare(o.spy.count, 0)
        verify(Qt.colorEqual(b.color, "#404040"), "no hover or press fill while disabled")
        b.button_enabled = true
        b.Accessible.pressAction()
        compare(o.spy.count, 1)
    }

    function test_keys_press_a_focused_button_once_per_press_data() {
        return [
            { tag: "Return", key: Qt.Key_Return, text: "\r" },
            { tag: "Enter", key: Qt.Key_Enter, text: "\r" },
            { tag: "Space", key: Qt.Key_Space, text: " " }
        ]
    }

    function test_keys_press_a_focused_button_once_per_press(data) {
        const o = make({ keyboard_focusable: true })
        const b = o.button
        verify(b.activeFocusOnTab)
        compare(b.border.width, 0)
        b.forceActiveFocus()
        compare(b.border.width, 1, "the focus ring")
        verify(Qt.colorEqual(b.border.color, Theme.accent))
        test_keys.hold(b.Window.window, data.key, data.text, 3)
        compare(o.spy.count, 1, "held keys repeat nothing")
        compare(o.spy.signalArguments[0][0], true)
        keyClick(Qt.Key_A)
        compare(o.spy.count, 1, "other keys pass on")
    }

    function test_button_off_the_tab_chain_takes_no_keys() {
        const o = make({ keyboard_focusable: false })
        o.button.forceActiveFocus()
        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_Space)
        compare(o.spy.count, 0)
    }

    function test_press_focuses_only_a_focusable_button_that_asks_data() {
        return [
            { tag: "focusable, focus on press", focusable: true, on_press: true, focused: true },
            { tag: "focusable only", focusable: true, on_press: false, focused: false },
            { tag: "focus on press, not focusable", focusable: false, on_press: true, focused: false }
        ]
    }

    function test_press_focuses_only_a_focusable_button_that_asks(data) {
        const o = make({ keyboard_focusable: data.focusable, focus_on_press: data.on_press })
        mousePress(o.button, 10, 10)
        compare(o.button.activeFocus, data.focused)
        mouseRelease(o.button, 10, 10)
        compare(o.spy.count, 1)
    }

    function test_accessible_button_data() {
        return [
            { tag: "named by its tooltip", props: {}, name: "Guardar tema" },
            { tag: "own accessible name", props: { accessible_name: "Guardar el tema actual" },
              name: "Guardar el tema actual" }
        ]
    }

    function test_accessible_button(data) {
        const o = make(data.props)
        compare(o.button.Accessible.role, Accessible.Button)
        compare(o.button.Accessible.name, data.name)
        o.button.Accessible.pressAction()
        compare(o.spy.count, 1)
        compare(o.spy.signalArguments[0][0], false)
    }
}
