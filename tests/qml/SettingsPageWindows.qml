import QtQuick
import Melvo

// The real window state the settings pages are handed in tests, one fresh
// window per call. A page reads its window in every binding, so the windows
// of a test must outlive its pages: they are dropped when the next test
// starts (`drop` in init and cleanupTestCase), after the test case has
// dropped that test's pages, and deletions run in the order they were asked.
QtObject {
    id: windows

    property var made: []

    readonly property Component window_component: Component {
        MainWindow {
            width: 1100
            height: 720
        }
    }

    function make(values) {
        const window_state = window_component.createObject(windows, values || {})
        made = made.concat([window_state])
        return window_state
    }

    function drop() {
        for (const window_state of made)
            window_state.destroy()
        made = []
    }
}
