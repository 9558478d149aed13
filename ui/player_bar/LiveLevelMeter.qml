pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// The live sound as one bar per frequency band, standing on a line 12 px
// above the box's foot. A bar's colour comes from its place in the row, not
// from its level, so the colours stay put while the levels move.
Rectangle {
    id: meter

    property bool is_playing: false
    property var levels: VisualisationState.live_level_values
    readonly property bool rounded: VisualisationState.rounded_live_levels
    // The bars follow the model's rows, so a changed row redraws its bar only.
    readonly property int band_count: level_bars.count
    readonly property real slot: (width - Theme.px(20)) / Math.max(band_count, 1)

    // The base colour at t (0 at the left end, 1 at the right end).
    function band_color(t: real): color {
        function mix(a, b, w) {
            return Qt.rgba(Math.round((a.r * w + b.r * (1 - w)) * 255) / 255,
                           Math.round((a.g * w + b.g * (1 - w)) * 255) / 255,
                           Math.round((a.b * w + b.b * (1 - w)) * 255) / 255, 1)
        }
        if (t <= 0.42)
            return mix(Qt.color("#9D91EF"), Qt.color("#83C7F7"), t / 0.42)
        return mix(Qt.color("#E3A0EE"), Qt.color("#9D91EF"), (t - 0.42) / 0.58)
    }

    height: Theme.px(79)
    radius: Theme.px(9)
    border.width: 1
    border.color: Theme.surface_12
    color: Theme.transparent_mode ? "transparent" : Theme.surface_6
    gradient: Theme.transparent_mode ? Theme.transparent_gradient : null
    Accessible.role: Accessible.Graphic
    Accessible.name: qsTr("Nivel de audio en vivo")

    Repeater {
        id: level_bars
        objectName: "level_bars"
        model: meter.levels ? meter.levels : []
        delegate: Rectangle {
            id: bar
            required property int index
            required property var modelData
            readonly property real value: isNaN(Number(modelData)) ? 0 : Number(modelData)
            readonly property color base_color: meter.band_color(index / Math.max(meter.band_count - 1, 1))
            width: Math.max(meter.slot * (meter.rounded ? 0.67 : 0.55), 1)
            height: Math.max(Math.min(Math.max(value, 0), 1) * Theme.px(59), Theme.px(2))
            x: Theme.px(10) + index * meter.slot + (meter.slot - width) / 2
            y: Theme.px(67) - height
            radius: meter.rounded ? Math.min(width, height) / 2 : 0
            color: meter.is_playing ? base_color : Theme.surface_5
            gradient: meter.is_playing && !meter.rounded ? fade : null
            Behavior on height {
                NumberAnimation { duration: 80; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
            }
            Gradient {
                id: fade
                GradientStop { position: 0; color: bar.base_color }
                GradientStop { position: 1; color: Qt.rgba(bar.base_color.r, bar.base_color.g, bar.base_color.b, 0.32) }
            }
        }
    }
}
