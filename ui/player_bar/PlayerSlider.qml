import QtQuick
import Melvo

// A horizontal slider between `minimum` and `maximum`. A press or drag moves
// the value and reports it through `moved`; `released` ends a drag.
Item {
    id: slider

    property real minimum: 0
    property real maximum: 100
    property real value: 0
    property color fill_color: Theme.player_accent
    property string accessible_label: ""
    readonly property real fraction: maximum > minimum
        ? Math.min(Math.max((value - minimum) / (maximum - minimum), 0), 1) : 0
    readonly property bool dragging: drag_area.pressed

    signal moved(real value)
    signal released(real value)

    // The value at x, held within the range.
    function value_at(x: real): real {
        const f = width > 0 ? Math.min(Math.max(x / width, 0), 1) : 0
        return minimum + f * (maximum - minimum)
    }

    height: Theme.px(16)
    Accessible.role: Accessible.Slider
    Accessible.name: accessible_label

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: Theme.px(4)
        radius: height / 2
        color: Theme.surface_4
        Rectangle {
            objectName: "slider_fill"
            width: parent.width * slider.fraction
            height: parent.height
            radius: parent.radius
            color: slider.fill_color
        }
    }

    MouseArea {
        id: drag_area
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onPressed: function(mouse) { slider.moved(slider.value_at(mouse.x)) }
        onPositionChanged: function(mouse) { if (pressed) slider.moved(slider.value_at(mouse.x)) }
        onReleased: function(mouse) { slider.released(slider.value_at(mouse.x)) }
    }
}
