import QtQuick
import QtTest
import Melvo

TestCase {
    name: "MainWindow"

    Component {
        id: main_window_component
        MainWindow {}
    }

    function test_loads_as_a_hidden_window_with_its_title() {
        const win = createTemporaryObject(main_window_component, null)
        verify(win !== null, "MainWindow must be creatable from the module")
        compare(win.visible, false)
        compare(win.title, "Melvo")
        win.window_title = "Melvo · prueba"
        compare(win.title, "Melvo · prueba")
        verify(win.width >= win.minimumWidth)
    }
}
