pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Melvo

// A three-state check box that only draws: 0 not selected, 1 partly
// selected, 2 selected. The row that holds it takes the clicks and speaks
// for it to assistive technology. The plain light look keeps its own fixed
// colours; the other looks and a user palette follow the theme.
Item {
    id: box

    property int state_value: 0

    readonly property bool themed: Theme.dark_mode || Theme.classic_look || Theme.custom_palette
    readonly property bool marked: state_value !== 0

    width: Theme.px(18)
    height: Theme.px(18)

    // The light look's fixed pictures, drawn on an 18-unit grid.
    OptionalPart {
        objectName: "fixed_image"
        active: !box.themed
        anchors.fill: parent
        Rectangle {
            id: fixed
            readonly property real unit: width / 18
            anchors.fill: parent
            radius: (box.state_value === 1 || box.state_value === 2 ? 4 : 3.4) * unit
            color: box.state_value === 1 || box.state_value === 2 ? "#4289f0" : "#ffffff"
            border.width: box.state_value === 1 || box.state_value === 2 ? 0 : 1.2 * unit
            border.color: "#9db3d0"

            Rectangle {
                visible: box.state_value === 1
                x: 4 * fixed.unit
                y: 8 * fixed.unit
                width: 10 * fixed.unit
                height: 2 * fixed.unit
                radius: fixed.unit
                color: "#ffffff"
            }
            Shape {
                visible: box.state_value === 2
                anchors.fill: parent
                ShapePath {
                    strokeColor: "#ffffff"
                    strokeWidth: 1.35 * box.width / 18
                    fillColor: "transparent"
                    capStyle: ShapePath.RoundCap
                    joinStyle: ShapePath.RoundJoin
                    scale: Qt.size(box.width / 18, box.height / 18)
                    startX: 3; startY: 9
                    PathLine { x: 6.75; y: 12.75 }
                    PathLine { x: 15; y: 4.5 }
                }
            }
        }
    }

    // The themed glyph: an accent square with a check or a bar.
    OptionalPart {
        objectName: "glyph"
        active: box.themed
        anchors.fill: parent
        Rectangle {
            anchors.fill: parent
            radius: Theme.px(4)
            color: box.marked ? Theme.accent : Theme.surface_7
            border.width: 1
            border.color: box.marked ? Theme.accent : Theme.accent_glow

            OptionalPart {
                objectName: "glyph_mark"
                active: box.marked
                x: Theme.px(2)
                y: Theme.px(2)
                width: Theme.px(14)
                height: Theme.px(14)
                Shape {
                    anchors.fill: parent
                    ShapePath {
                        strokeColor: Theme.on_accent
                        strokeWidth: 1.8 * Theme.px(14) / 24
                        fillColor: "transparent"
                        capStyle: ShapePath.RoundCap
                        joinStyle: ShapePath.RoundJoin
                        scale: Qt.size(Theme.px(14) / 24, Theme.px(14) / 24)
                        // The check "m4 12 5 5L20 6", or the bar "M4 12h16".
                        startX: 4; startY: 12
                        PathLine { x: box.state_value === 2 ? 9 : 20; y: box.state_value === 2 ? 17 : 12 }
                        PathLine { x: 20; y: box.state_value === 2 ? 6 : 12 }
                    }
                }
            }
        }
    }
}
