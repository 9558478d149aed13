import QtQuick
import QtQuick.Shapes
import Melvo

// The picture behind the whole window in the transparent theme: an angled
// gradient, the chosen background picture over it and a dark scrim.
Item {
    id: backdrop

    property int selected_background: 0
    // The loaded background picture; while it is empty the gradient shows.
    // Bound once made: the picture's C++ type has no QML name to bind to.
    property var picture: null
    Component.onCompleted: picture = Qt.binding(() => BackgroundState.image)
    readonly property bool has_picture: picture_layer.has_image

    readonly property bool night_blue: selected_background === 0
    // CSS convention: 0 degrees runs bottom to top, 90 degrees left to right.
    readonly property real angle: (night_blue ? 130 : 125) * Math.PI / 180
    readonly property real dx: Math.sin(angle)
    readonly property real dy: -Math.cos(angle)
    readonly property real half_line: (Math.abs(width * dx) + Math.abs(height * dy)) / 2

    Shape {
        objectName: "backdrop_gradient"
        anchors.fill: parent

        ShapePath {
            strokeWidth: -1
            startX: 0
            startY: 0
            fillGradient: LinearGradient {
                x1: backdrop.width / 2 - backdrop.dx * backdrop.half_line
                y1: backdrop.height / 2 - backdrop.dy * backdrop.half_line
                x2: backdrop.width / 2 + backdrop.dx * backdrop.half_line
                y2: backdrop.height / 2 + backdrop.dy * backdrop.half_line
                GradientStop { position: 0; color: backdrop.night_blue ? "#10172F" : "#112B42" }
                GradientStop { position: backdrop.night_blue ? 0.42 : 0.36; color: backdrop.night_blue ? "#31558A" : "#257B9A" }
                GradientStop { position: backdrop.night_blue ? 0.78 : 0.76; color: backdrop.night_blue ? "#6A4B8B" : "#843E7C" }
                GradientStop { position: 1; color: backdrop.night_blue ? "#181930" : "#261A40" }
            }
            PathLine { x: backdrop.width; y: 0 }
            PathLine { x: backdrop.width; y: backdrop.height }
            PathLine { x: 0; y: backdrop.height }
            PathLine { x: 0; y: 0 }
        }
    }

    // Fills the whole window keeping the picture's proportions; what
    // overflows the window's shape is cut off evenly on both sides.
    FittedImage {
        id: picture_layer
        objectName: "backdrop_picture"
        anchors.fill: parent
        image: backdrop.picture
        crop: true
    }

    Rectangle {
        objectName: "backdrop_scrim"
        anchors.fill: parent
        color: Qt.rgba(0x08 / 255, 0x0B / 255, 0x18 / 255, 71 / 255)
    }
}
