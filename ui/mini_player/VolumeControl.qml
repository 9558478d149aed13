pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// The mini player's volume: a mute button whose icon shows the level and a
// wedge-shaped slider with a percentage pill under it while the pointer is
// on it. The control never changes `volume` itself: pointer, wheel and
// accessibility input become a requested whole percentage through
// `volume_changed`, and the embedder feeds the new volume back.
Item {
    id: control

    property real volume: 0
    property bool dark: false
    property bool dragging: false

    // The rounded percentage that every number, label and icon shows; the
    // level drawn follows `shown_level` instead.
    readonly property real percent: Theme.round_half_away(control.volume * 100)
    readonly property bool silent: Math.abs(percent) < 0.000001
    readonly property string mute_label: silent ? qsTr("Activar sonido") : qsTr("Silenciar")
    readonly property string slider_label: qsTr("Volumen")
    readonly property string icon_name: silent ? "volume-mute"
        : percent < 34 ? "volume-min" : percent < 67 ? "volume-low" : "volume"
    readonly property color level_color: (Theme.custom_palette || Theme.classic_look) ? Theme.player_accent
        : (Theme.deep_dark && dark) ? "#48D2DF" : !dark ? "#087F91" : Theme.player_accent
    readonly property color icon_color: silent ? Theme.muted_3 : level_color
    readonly property real track_width: width - Theme.px(23)
    readonly property real fill_width: track_width * shown_level
    readonly property bool bubble_shown: slider_touch.containsMouse || slider_touch.pressed

    property real shown_level: volume
    Behavior on shown_level {
        NumberAnimation {
            duration: control.dragging ? 0 : 120
            easing.type: Easing.Bezier
            easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
        }
    }

    signal volume_changed(real volume)
    signal volume_committed()
    signal toggle_mute()

    // The one way the control asks for another volume.
    function set_percent(p: real) {
        const wanted = Theme.round_half_away(Math.min(Math.max(p, 0), 100))
        if (Math.abs(wanted - percent) < 0.000001)
            return
        volume_changed(wanted / 100)
    }

    function percent_at(x: real): real {
        return 100 * x / track_width
    }

    // A wheel step of 5 points from the rounded value, not past either end.
    // Answers whether the event was taken.
    function wheel_step(dy: real): bool {
        if (Math.abs(dy) < 0.000001)
            return false
        const target = Math.min(Math.max(percent + (dy > 0 ? 5 : -5), 0), 100)
        if (Math.abs(target - percent) < 0.000001)
            return true
        set_percent(target)
        volume_committed()
        return true
    }

    function step_by(points: real) {
        set_percent(percent + points)
        volume_committed()
    }

    // The accessible set-value action: a text that reads as a number is a
    // percentage; any other text does nothing.
    function set_value_text(text: string) {
        const number = Number(text)
        if (text.trim() === "" || isNaN(number))
            return
        set_percent(number)
        volume_committed()
    }

    // Its fill follows the pointer and the press; the level icon shows the
    // volume it is given.
    ActionButton {
        objectName: "mute_button"
        width: Theme.px(20)
        height: Theme.px(20)
        radius: Theme.px(7)
        pressed_fill: Theme.surface_15
        tooltip: control.mute_label
        tooltip_name: "mute_tooltip"
        onTriggered: control.toggle_mute()

        Icon {
            objectName: "volume_level_icon"
            x: Theme.px(4)
            y: Theme.px(4)
            width: Theme.px(12)
            height: Theme.px(12)
            name: control.icon_name
            color: control.icon_color
        }
    }

    AccessibleSliderValue {
        id: slider_area
        objectName: "volume_slider"
        x: Theme.px(23)
        width: control.track_width
        height: Theme.px(20)
        shown_value: control.percent
        maximumValue: 100
        stepSize: 5
        Accessible.name: control.slider_label
        Accessible.onIncreaseAction: control.step_by(5)
        Accessible.onDecreaseAction: control.step_by(-5)
        onValue_asked: (text) => control.set_value_text(text)

        Item {
            y: Theme.px(4)
            width: control.track_width
            height: Theme.px(12)

            VolumeWedge {
                objectName: "track_wedge"
                width: control.track_width
                height: Theme.px(12)
                fill: Theme.surface_8
            }
            Item {
                objectName: "fill_clip"
                width: control.fill_width
                height: Theme.px(12)
                clip: true
                // Drawn through a layer: the software renderer's window
                // repaints ignore a plain clip around a shape, which then
                // showed the whole wedge in the level colour.
                layer.enabled: true

                VolumeWedge {
                    width: control.track_width
                    height: Theme.px(12)
                    fill: control.level_color
                }
                Rectangle {
                    objectName: "level_tick"
                    visible: control.shown_level > 0
                    width: Theme.px(1)
                    height: Theme.px(6 * control.shown_level + 4)
                    x: Math.max(control.fill_width - Theme.px(3), 0)
                    y: (Theme.px(12) - height) / 2
                    color: Qt.rgba(Theme.on_accent.r, Theme.on_accent.g, Theme.on_accent.b, 199 / 255)
                }
            }
        }

        MouseArea {
            id: slider_touch
            objectName: "slider_touch"
            width: control.track_width
            height: Theme.px(20)
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            acceptedButtons: Qt.LeftButton
            // A press alone changes nothing; the release sets the volume.
            onPositionChanged: (mouse) => {
                if (!pressed)
                    return
                control.dragging = true
                control.set_percent(control.percent_at(mouse.x))
            }
            onReleased: (mouse) => {
                control.set_percent(control.percent_at(mouse.x))
                control.dragging = false
                control.volume_committed()
            }
            onCanceled: {
                if (!control.dragging)
                    return
                control.dragging = false
                control.volume_committed()
            }
            onWheel: (wheel) => {
                wheel.accepted = control.wheel_step(wheel.angleDelta.y)
            }
        }
    }

    Rectangle {
        objectName: "percent_bubble"
        visible: control.bubble_shown
        width: Theme.px(29)
        height: Theme.px(14)
        radius: Theme.px(4)
        x: Math.max(Math.min(Theme.px(23) + control.track_width * control.shown_level - Theme.px(14.5),
                             control.width - Theme.px(29)), Theme.px(23))
        y: Theme.px(19)
        color: Qt.rgba(control.level_color.r, control.level_color.g, control.level_color.b,
                       (control.dark ? 61 : 31) / 255)

        Text {
            objectName: "percent_text"
            text: control.percent + "%"
            textFormat: Text.PlainText
            font.pixelSize: Math.round(Theme.px(9))
            font.weight: 600
            color: Theme.ink_5
            x: (parent.width - width) / 2
            y: (parent.height - height) / 2
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
