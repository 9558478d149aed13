import QtQuick
import Melvo

// What a screen reader finds of a slider: its numbers, and a set-value that
// is a request. The toolkit reads and writes these member names; a value it
// writes is handed to `value_asked` as text and the value goes back to
// following `shown_value`, so the slider answers through its own checked
// path instead of taking the number as given.
Item {
    id: range

    property real shown_value: 0
    property real minimumValue: 0
    property real maximumValue: 100
    property real stepSize: 1
    // Written here only while following `shown_value`; any other write,
    // also of the number it already holds, is the screen reader's.
    property var value: 0
    property bool following: false

    signal value_asked(string text)

    function follow() {
        following = true
        value = shown_value
        following = false
    }

    Accessible.role: Accessible.Slider

    onShown_valueChanged: follow()
    Component.onCompleted: follow()
    onValueChanged: {
        if (following)
            return
        const asked = String(value)
        follow()
        range.value_asked(asked)
    }
}
