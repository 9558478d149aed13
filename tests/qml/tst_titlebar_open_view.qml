import QtQuick
import QtQuick.Window
import QtTest
import Melvo

TestCase {
    id: test_case
    name: "OpenViewButton"
    when: windowShown

    Component {
        id: entry_component
        OpenViewButton {
            width: 196
            height: 44
            icon_name: "songs"
            label: "Canciones"
        }
    }

    // A window of its own, where the pointer and the keyboard can reach it.
    Window {
        id: stage
        width: 300
        height: 200
        visible: true
    }

    SignalSpy { id: clicks; signalName: "clicked" }

    function cleanup() {
        test_language.set_english(false)
        Theme.custom_palette = false
        Theme.sidebar_color = "transparent"
        clicks.clear()
    }

    function make(props) {
        stage.requestActivate()
        tryVerify(() => stage.active)
        const entry = createTemporaryObject(entry_component, stage.contentItem, props || {})
        verify(entry !== null)
        clicks.target = entry
        return entry
    }

    function test_fill_and_colours_data() {
        return [
            { tag: "at rest", active: false, hover: false, fill: "transparent", icon: "icon_color", weight: Font.Normal },
            { tag: "hovered", active: false, hover: true, fill: "surface_9", icon: "icon_color", weight: Font.Normal },
            { tag: "active", active: true, hover: false, fill: "surface_15", icon: "#2877EF", weight: Font.Bold },
            { tag: "active wins over hover", active: true, hover: true, fill: "surface_15", icon: "#2877EF",
              weight: Font.Bold },
            { tag: "active with a palette", active: true, hover: false, palette: true, fill: "surface_15",
              icon: "#123456", weight: Font.Bold },
        ]
    }

    function test_fill_and_colours(data) {
        Theme.custom_palette = data.palette === true
        Theme.sidebar_color = "#123456"
        const entry = make({ active: data.active })
        mouseMove(stage.contentItem, 299, 199)
        if (data.hover)
            mouseMove(entry, 20, 20)
        const colour = name => name.startsWith("#") || name === "transparent" ? name : Theme[name]
        tryVerify(() => Qt.colorEqual(entry.color, colour(data.fill)))
        verify(Qt.colorEqual(findChild(entry, "entry_icon").color, colour(data.icon)))
        compare(findChild(entry, "entry_label").font.weight, data.weight)
    }

    function test_geometry_of_a_side_column_entry() {
        const entry = make()
        const icon = findChild(entry, "entry_icon")
        compare(icon.x, 12)
        compare(icon.y, 13)
        compare(icon.width, 18)
        const label = findChild(entry, "entry_label")
        compare(label.x, 41)
        compare(label.width, 196 - 45)
        fuzzyCompare(label.y + label.height / 2, 22, 0.5)
        entry.width = 40
        compare(label.width, 0)
    }

    function test_tooltip_text() {
        const entry = make()
        compare(findChild(entry, "entry_tooltip").text, "Abrir vista: Canciones")
        entry.label = ""
        compare(findChild(entry, "entry_tooltip").text, "Abrir vista: ")
        test_language.set_english(true)
        entry.label = "Songs"
        compare(findChild(entry, "entry_tooltip").text, "Open view: Songs")
    }

    function test_focus_and_keys_data() {
        return [
            { tag: "not focusable", focusable: false },
            { tag: "focusable", focusable: true },
        ]
    }

    function test_focus_and_keys(data) {
        const entry = make({ activeFocusOnTab: data.focusable })
        mouseClick(entry)
        compare(clicks.count, 1)
        verify(!entry.activeFocus, "a click leaves the keyboard where it was")
        compare(entry.border.width, 0)
        if (!data.focusable)
            return
        entry.forceActiveFocus(Qt.TabFocusReason)
        compare(entry.border.width, 1)
        keyClick(Qt.Key_Return)
        keyClick(Qt.Key_Space)
        compare(clicks.count, 3)
        clicks.clear()
        keyClick(Qt.Key_A)
        compare(clicks.count, 0)
    }

    function test_accessible_action_clicks() {
        const entry = make()
        compare(entry.Accessible.role, Accessible.Button)
        compare(entry.Accessible.name, "Canciones")
        entry.clicked()
        compare(clicks.count, 1)
    }
}
