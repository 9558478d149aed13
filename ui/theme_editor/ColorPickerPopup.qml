import QtQuick
import QtQuick.Controls.Basic
import Melvo

// The colour picker that a colour field opens under its swatch: a
// saturation and brightness area, a hue bar, the resulting colour with its
// text, and "Usar color", which hands that colour to the field. The popup
// keeps no colour of its own: the field binds its working colour into the
// properties below and takes what the user picks from the signals. It
// belongs to the field's swatch, so it goes with its field. A click outside
// closes it without writing anything.
Popup {
    id: popup

    // Bound by the field.
    property string label: ""
    property real hue: 0
    property real saturation: 0
    property real brightness: 0
    property color picked_color: "transparent"
    property color hue_color: "transparent"

    signal hue_picked(real hue)
    signal area_picked(real saturation, real brightness)
    signal use_color()

    readonly property real inner_width: width - 2 * Theme.px(10)
    readonly property real area_height: Theme.px(134)
    readonly property real cursor_x: Math.max(0, Math.min(saturation * inner_width - Theme.px(6),
                                                          inner_width - Theme.px(12)))
    readonly property real cursor_y: Math.max(0, Math.min((1 - brightness) * area_height - Theme.px(6),
                                                          area_height - Theme.px(12)))
    readonly property real thumb_x: Math.max(0, Math.min(hue / 360 * inner_width - Theme.px(5),
                                                         inner_width - Theme.px(10)))

    // Right edge on the swatch's right edge, top 5 px below the swatch.
    x: Theme.px(34) - Theme.px(282)
    y: Theme.px(34) + Theme.px(5)
    width: Theme.px(282)
    height: Theme.px(249)
    padding: 0
    // Kept inside the window when the swatch is near its edge.
    margins: 0
    modal: false
    focus: false
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    enter: null
    exit: null
    onClosed: destroy()

    EscapeCloses {
        popup: popup
    }

    // A pointer position across `length`, as a share of it in 0..1.
    function share(position: real, length: real): real {
        const t = Math.min(position / length, 1)
        return Math.max(isNaN(t) ? 1 : t, 0)
    }

    function pick_area(px: real, py: real) {
        area_picked(share(px, inner_width), 1 - share(py, area_height))
    }

    function pick_hue(px: real) {
        hue_picked(share(px, inner_width) * 359.99)
    }

    background: Rectangle {
        color: Theme.surface_2
        border.width: 1
        border.color: Theme.surface_5
        radius: Theme.px(10)
    }

    // The popup's own content item holds these.
    Item {
        anchors.fill: parent

        Column {
            x: Theme.px(10)
            y: Theme.px(10)
            width: popup.inner_width
            spacing: Theme.px(8)

            Text {
                objectName: "picker_title"
                width: parent.width
                text: qsTr("Elegir color · ") + popup.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.px(15)
                font.weight: Font.Bold
                color: Theme.ink_8
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            // White to the hue from left to right, darkened to black downwards.
            Rectangle {
                id: area
                objectName: "picker_area"
                width: parent.width
                height: popup.area_height
                radius: Theme.px(6)
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "#FFFFFF" }
                    GradientStop { position: 1; color: popup.hue_color }
                }

                Rectangle {
                    anchors.fill: parent
                    radius: Theme.px(6)
                    gradient: Gradient {
                        GradientStop { position: 0; color: "#00000000" }
                        GradientStop { position: 1; color: "#000000" }
                    }
                }

                Rectangle {
                    objectName: "picker_cursor"
                    x: popup.cursor_x
                    y: popup.cursor_y
                    width: Theme.px(12)
                    height: Theme.px(12)
                    radius: Theme.px(6)
                    color: popup.picked_color
                    border.width: 2
                    border.color: "#FFFFFF"
                }

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.CrossCursor
                    onPressed: (mouse) => popup.pick_area(mouse.x, mouse.y)
                    onPositionChanged: (mouse) => popup.pick_area(mouse.x, mouse.y)
                }
            }

            Rectangle {
                id: hue_bar
                objectName: "picker_hue_bar"
                width: parent.width
                height: Theme.px(18)
                radius: Theme.px(6)
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: "#FF0000" }
                    GradientStop { position: 0.1667; color: "#FFFF00" }
                    GradientStop { position: 0.3333; color: "#00FF00" }
                    GradientStop { position: 0.5; color: "#00FFFF" }
                    GradientStop { position: 0.6667; color: "#0000FF" }
                    GradientStop { position: 0.8333; color: "#FF00FF" }
                    GradientStop { position: 1; color: "#FF0000" }
                }

                Rectangle {
                    objectName: "picker_hue_thumb"
                    x: popup.thumb_x
                    width: Theme.px(10)
                    height: parent.height
                    radius: Theme.px(4)
                    color: popup.hue_color
                    border.width: 2
                    border.color: "#FFFFFF"
                }

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onPressed: (mouse) => popup.pick_hue(mouse.x)
                    onPositionChanged: (mouse) => popup.pick_hue(mouse.x)
                }
            }

            Item {
                width: parent.width
                height: use_button.height

                Rectangle {
                    objectName: "picker_swatch"
                    width: Theme.px(26)
                    height: Theme.px(26)
                    radius: Theme.px(5)
                    color: popup.picked_color
                    border.width: 1
                    border.color: Theme.surface_5
                }

                Text {
                    objectName: "picker_hex"
                    x: Theme.px(26) + Theme.px(8)
                    width: Math.max(use_button.x - x - Theme.px(8), 0)
                    height: parent.height
                    verticalAlignment: Text.AlignVCenter
                    text: PaletteTools.color_hex(popup.picked_color)
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.px(13)
                    color: Theme.ink_4
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }

                ThemeTextButton {
                    id: use_button
                    objectName: "use_color_button"
                    x: parent.width - width
                    width: natural_width
                    text: qsTr("Usar color")
                    onClicked: popup.use_color()
                }
            }
        }
    }
}
