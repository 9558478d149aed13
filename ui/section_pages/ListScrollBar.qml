import QtQuick
import Melvo

// Slim vertical scroll bar drawn beside a list. `value` is the list's
// scroll offset (0 at the top, negative further down) and is shared both
// ways with the list by the host; every change the bar makes itself is
// followed by `scrolled`, so the host can react exactly as for a wheel.
Item {
    id: bar

    property real value: 0
    property real content_height: 0
    property real viewport_height: 0
    property string accessible_label: ""

    signal scrolled()

    readonly property real s: Theme.scale
    readonly property real maximum: Math.max(content_height - viewport_height, 0)
    readonly property real position_fraction: Math.min(Math.max(-value / Math.max(maximum, 1), 0), 1)
    readonly property real track_length: Math.max(height - 4 * s, 0)
    readonly property real thumb_length: Math.min(Math.max(track_length - 2 * s, 0),
        Math.max(26 * s, viewport_height * track_length / Math.max(content_height, 1)))
    readonly property real thumb_travel: Math.max(track_length - thumb_length, 0)
    readonly property real thumb_y: position_fraction * thumb_travel
    readonly property real thumb_width: touch.containsMouse || touch.pressed ? 12 * s : 10 * s
    readonly property real thumb_x: (12 * s - thumb_width) / 2
    // Where in the thumb the pointer took hold, set on every press.
    property real drag_offset: 0

    // The accent keeps the thumb unless it is too faint on the track (WCAG
    // contrast below 3:1); then the list's strong text colour takes over.
    readonly property color track_color: Theme.surface_7
    readonly property color preferred_thumb_color: Theme.accent
    readonly property bool thumb_contrast_ok: {
        const a = relative_luminance(preferred_thumb_color) + 0.05
        const b = relative_luminance(track_color) + 0.05
        return Math.max(a, b) >= 3 * Math.min(a, b)
    }
    readonly property color thumb_color: thumb_contrast_ok ? preferred_thumb_color : Theme.ink_4

    function relative_luminance(c) {
        function linear(v) {
            return v <= 0.04045 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4)
        }
        return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b)
    }

    function set_value(v) {
        if (!isFinite(v))
            return
        const clamped = Math.max(Math.min(v, 0), -maximum)
        if (Math.abs(clamped - value) < 1e-6)
            return
        value = clamped
        scrolled()
    }

    function drag_to(pointer_y) {
        if (thumb_travel > 0)
            set_value(-(pointer_y - 2 * s - drag_offset) * maximum / thumb_travel)
    }

    function page_up() {
        set_value(value + viewport_height)
    }

    function page_down() {
        set_value(value - viewport_height)
    }

    // Assistive set-value: a percentage of the range; text that is not a
    // finite number changes nothing.
    function set_percent(text) {
        const trimmed = String(text).trim()
        const p = trimmed === "" ? NaN : Number(trimmed)
        if (isFinite(p))
            set_value(-p / 100 * maximum)
    }

    width: 18 * s

    // The assistive slider reports the position in per cent. A value written
    // by an assistive client arrives as a property write and is turned into
    // a scroll; the bar then writes the resulting position back.
    Item {
        id: slider
        objectName: "accessible_slider"
        anchors.fill: parent
        property real value: 0
        readonly property real minimumValue: 0
        readonly property real maximumValue: 100
        readonly property real stepSize: 0
        property bool syncing: false

        function sync() {
            syncing = true
            value = bar.position_fraction * 100
            syncing = false
        }

        Component.onCompleted: sync()
        onValueChanged: {
            if (syncing)
                return
            bar.set_percent(value)
            sync()
        }

        Accessible.role: Accessible.Slider
        Accessible.name: bar.accessible_label
        Accessible.onIncreaseAction: bar.page_down()
        Accessible.onDecreaseAction: bar.page_up()
    }
    onPosition_fractionChanged: slider.sync()

    Rectangle {
        id: track
        objectName: "track"
        x: 3 * bar.s
        y: 2 * bar.s
        width: 12 * bar.s
        height: bar.track_length
        radius: 6 * bar.s
        color: bar.track_color
        border.width: 1 * bar.s
        border.color: Theme.surface_5

        Rectangle {
            objectName: "thumb"
            x: bar.thumb_x
            y: bar.thumb_y
            width: bar.thumb_width
            height: bar.thumb_length
            radius: bar.thumb_width / 2
            color: bar.thumb_color
        }
    }

    MouseArea {
        id: touch
        objectName: "touch"
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton
        cursorShape: Qt.PointingHandCursor
        onPressed: mouse => {
            const e = mouse.y - 2 * bar.s
            if (e >= bar.thumb_y && e <= bar.thumb_y + bar.thumb_length) {
                bar.drag_offset = e - bar.thumb_y
            } else {
                bar.drag_offset = bar.thumb_length / 2
                bar.drag_to(mouse.y)
            }
        }
        onPositionChanged: mouse => {
            if (pressed)
                bar.drag_to(mouse.y)
        }
        onWheel: wheel => {
            const dy = wheel.pixelDelta.y !== 0 ? wheel.pixelDelta.y : wheel.angleDelta.y
            if (Math.abs(dy) < 1e-6) {
                wheel.accepted = false
                return
            }
            bar.set_value(bar.value + dy)
            wheel.accepted = true
        }
    }
}
