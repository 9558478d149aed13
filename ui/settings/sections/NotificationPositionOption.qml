import QtQuick
import Melvo

// One cell of the screen-position chooser: a small monitor whose marker shows
// where the notice appears. Selected while `current` is its own `value`.
Rectangle {
    id: option

    property string value: ""
    property string label: ""
    property string current: ""
    // Where the marker sits on the 24-unit monitor drawing.
    property real marker_x: 0
    property real marker_y: 0
    readonly property bool selected: current === value

    signal clicked()

    width: Theme.px(40)
    height: Theme.px(40)
    radius: Theme.px(8)
    color: selected ? Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.18)
                    : touch.containsMouse ? Theme.surface_1 : "transparent"
    border.width: selected ? 2 : 0
    border.color: Theme.accent
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: clicked()

    // The drawing keeps its own colours in every theme.
    Image {
        anchors.centerIn: parent
        width: Theme.px(18)
        height: Theme.px(18)
        sourceSize.width: Math.ceil(width)
        sourceSize.height: Math.ceil(height)
        source: "data:image/svg+xml;utf8,"
                + "<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24' viewBox='0 0 24 24' fill='none'"
                + " stroke='%2329466f' stroke-width='1.8' stroke-linecap='round' stroke-linejoin='round'>"
                + "<rect x='2' y='3' width='20' height='15' rx='2'/><path d='M9 21h6M12 18v3'/>"
                + "<rect x='" + option.marker_x + "' y='" + option.marker_y
                + "' width='4' height='2.5' rx='0.6' fill='%2329466f' stroke='none'/></svg>"
        Accessible.role: Accessible.Graphic
        Accessible.name: option.label
    }

    MouseArea {
        id: touch
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: option.clicked()
    }

    TooltipTriggerArea {
        anchors.fill: parent
        text: option.label
    }
}
