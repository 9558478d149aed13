pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// A horizontal slider for a number between `minimum` and `maximum`. With an
// empty `bars` model it is a track with a filled part and a knob; with bars
// it draws one rounded bar per value (a waveform), filled up to the value.
// User changes go through set_value and fire `changed`; the end of an
// interaction fires `released`, an interaction ended without a commit
// fires `cancelled`. A value written from outside fires nothing.
Item {
    id: slider

    property real minimum: 0
    property real maximum: 100
    property real value: minimum
    property real step: 1
    property string label: ""
    property color fill_color: Theme.accent
    property color track_color: Theme.surface_5
    property color knob_color: Theme.surface_16
    property bool show_knob: true
    property var bars: []

    readonly property int bar_count: bar_repeater.count
    readonly property real knob_size: show_knob ? Math.min(height, Theme.px(19)) : 0
    readonly property real track_thickness: show_knob ? Theme.px(5) : Theme.px(3)
    readonly property real range_width: Math.max(maximum - minimum, 1)
    readonly property real knob_offset: Math.max(Math.min((value - minimum) * (width - knob_size) / range_width,
                                                          width - knob_size), 0)
    readonly property real fraction: (value - minimum) / range_width
    readonly property bool pressed: touch.pressed

    signal changed(real value)
    signal released(real value)
    signal cancelled()

    function set_value(v: real) {
        const t = isNaN(v) ? maximum : Math.min(v, maximum)
        const r = Math.max(t, minimum)
        if (Math.abs(value - r) < 1e-6)
            return
        value = r
        changed(r)
    }

    // The value under a pointer at x: it follows the knob's centre.
    function value_at(x: real): real {
        const f = (x - knob_size / 2) / Math.max(width - knob_size, Theme.px(1))
        return minimum + (maximum - minimum) * Math.min(Math.max(f, 0), 1)
    }

    // The accessible set-value: a text that reads as a number goes through
    // set_value and ends the interaction; any other text does nothing.
    function set_value_text(text: string) {
        const number = Number(text)
        if (text.trim() === "" || isNaN(number))
            return
        set_value(number)
        released(value)
    }

    height: Theme.px(22)
    activeFocusOnTab: enabled

    Keys.onPressed: (event) => {
        switch (event.key) {
        case Qt.Key_Right:
        case Qt.Key_Up:
            set_value(value + step)
            break
        case Qt.Key_Left:
        case Qt.Key_Down:
            set_value(value - step)
            break
        case Qt.Key_Home:
            set_value(minimum)
            break
        case Qt.Key_End:
            set_value(maximum)
            break
        default:
            event.accepted = false
            return
        }
        event.accepted = true
    }
    Keys.onReleased: (event) => {
        const keys = [Qt.Key_Right, Qt.Key_Up, Qt.Key_Left, Qt.Key_Down, Qt.Key_Home, Qt.Key_End]
        event.accepted = keys.indexOf(event.key) >= 0
        if (event.accepted)
            released(value)
    }
    onActiveFocusChanged: {
        if (!activeFocus)
            cancelled()
    }

    AccessibleSliderValue {
        objectName: "slider_accessible"
        anchors.fill: parent
        shown_value: slider.value
        minimumValue: slider.minimum
        maximumValue: slider.maximum
        stepSize: slider.step
        Accessible.name: slider.label
        Accessible.onIncreaseAction: { slider.set_value(slider.value + slider.step); slider.released(slider.value) }
        Accessible.onDecreaseAction: { slider.set_value(slider.value - slider.step); slider.released(slider.value) }
        onValue_asked: (text) => slider.set_value_text(text)
    }

    Rectangle {
        objectName: "slider_track"
        visible: slider.bar_count === 0
        x: slider.knob_size / 2
        y: (slider.height - slider.track_thickness) / 2
        width: Math.max(slider.width - slider.knob_size, 0)
        height: slider.track_thickness
        radius: Theme.px(2)
        color: slider.track_color
    }
    Rectangle {
        objectName: "slider_fill"
        visible: slider.bar_count === 0
        x: slider.knob_size / 2
        y: (slider.height - slider.track_thickness) / 2
        width: slider.knob_offset
        height: slider.track_thickness
        radius: Theme.px(2)
        color: slider.fill_color
    }
    Rectangle {
        objectName: "slider_knob"
        visible: slider.show_knob && slider.bar_count === 0
        x: slider.knob_offset
        y: (slider.height - slider.knob_size) / 2
        width: slider.knob_size
        height: slider.knob_size
        radius: slider.knob_size / 2
        color: slider.knob_color
        border.width: Theme.px(1)
        border.color: slider.fill_color
    }

    Repeater {
        id: bar_repeater
        objectName: "slider_bars"
        model: slider.bars ? slider.bars : []
        delegate: Rectangle {
            required property int index
            required property var modelData
            // A row that cannot be read counts as 0.
            readonly property real bar_value: isNaN(Number(modelData)) ? 0 : Number(modelData)
            x: slider.width * index / slider.bar_count
            width: Math.max(slider.width / slider.bar_count - 2, 1)
            height: Math.max(bar_value * slider.height, Theme.px(2))
            y: (slider.height - height) / 2
            radius: width / 2
            color: slider.fraction >= index / slider.bar_count ? slider.fill_color : slider.track_color
        }
    }

    MouseArea {
        id: touch
        anchors.fill: parent
        enabled: slider.enabled
        cursorShape: slider.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        acceptedButtons: Qt.LeftButton
        onPressed: (mouse) => {
            slider.forceActiveFocus(Qt.MouseFocusReason)
            slider.set_value(slider.value_at(mouse.x))
        }
        onPositionChanged: (mouse) => {
            if (pressed)
                slider.set_value(slider.value_at(mouse.x))
        }
        onReleased: slider.released(slider.value)
        onCanceled: slider.cancelled()
    }
}
