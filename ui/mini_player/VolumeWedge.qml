import QtQuick
import QtQuick.Shapes

// The wedge of the volume slider: thin and round at the left, widening to a
// round right end. The outline is drawn in an 82 x 12 box stretched onto
// the element's own box.
Shape {
    id: wedge

    property color fill: "transparent"

    antialiasing: true

    ShapePath {
        fillColor: wedge.fill
        strokeWidth: 0
        strokeColor: "transparent"
        scale: Qt.size(wedge.width / 82, wedge.height / 12)
        startX: 2; startY: 4
        PathCubic { x: 0; y: 6; control1X: 1; control1Y: 4; control2X: 0; control2Y: 5 }
        PathCubic { x: 2; y: 8; control1X: 0; control1Y: 7; control2X: 1; control2Y: 8 }
        PathLine { x: 76; y: 12 }
        PathCubic { x: 82; y: 6; control1X: 79.3; control1Y: 12; control2X: 82; control2Y: 9.3 }
        PathCubic { x: 76; y: 0; control1X: 82; control1Y: 2.7; control2X: 79.3; control2Y: 0 }
        PathLine { x: 2; y: 4 }
    }
}
