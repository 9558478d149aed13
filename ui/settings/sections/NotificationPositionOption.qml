import QtQuick
import Melvo

// One cell of the screen-position chooser: a small monitor whose marker shows
// where the notice appears. Selected while `current` is its own `value`.
ActionButton {
    id: option

    property string value: ""
    property string label: ""
    property string current: ""
    // Where the marker sits on the 24-unit monitor drawing.
    property real marker_x: 0
    property real marker_y: 0
    readonly property bool selected: current === value

    signal clicked()

    // The drawing takes the colour of the state: accent when chosen.
    readonly property string ink: encodeURIComponent(String(selected ? Theme.accent : Theme.icon_color))

    width: Theme.px(40)
    height: Theme.px(40)
    radius: Theme.px(7)
    // No hover or pressed look: the fill shows only the choice.
    rest_fill: selected ? Theme.surface_15 : Theme.surface_2
    hover_fill: rest_fill
    frame_width: Theme.px(1)
    frame_color: selected ? Theme.accent : Theme.surface_12
    tooltip: label
    onTriggered: option.clicked()

    Image {
        anchors.centerIn: parent
        width: Theme.px(18)
        height: Theme.px(18)
        sourceSize.width: Math.ceil(width)
        sourceSize.height: Math.ceil(height)
        source: "data:image/svg+xml;utf8,"
                + "<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24' viewBox='0 0 24 24' fill='none'"
                + " stroke='" + option.ink + "' stroke-width='1.8' stroke-linecap='round' stroke-linejoin='round'>"
                + "<rect x='2' y='3' width='20' height='15' rx='2'/><path d='M9 21h6M12 18v3'/>"
                + "<rect x='" + option.marker_x + "' y='" + option.marker_y
                + "' width='4' height='2.5' rx='0.6' fill='" + option.ink + "' stroke='none'/></svg>"
        Accessible.role: Accessible.Graphic
    }
}
