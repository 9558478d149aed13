import QtQuick
import Melvo

// The hint shown while files are dragged over the window. It takes no
// input: the window's drop area handles the drop.
Item {
    id: overlay

    readonly property real ui_scale: Theme.scale
    readonly property bool classic: Theme.classic_look
    readonly property bool dark: Theme.dark_mode

    readonly property color panel_color: classic
        ? (dark ? Qt.rgba(0xAA / 255, 0x21 / 255, 0x1A / 255, 0x32 / 255) : Qt.rgba(0x55 / 255, 0x48 / 255, 0x3A / 255, 0x5C / 255))
        : (dark ? Qt.rgba(0x80 / 255, 0x39 / 255, 0x88 / 255, 0xF4 / 255) : Qt.rgba(0x66 / 255, 0x39 / 255, 0x88 / 255, 0xF4 / 255))

    Rectangle {
        id: frame
        objectName: "drop_frame"
        x: 212 * overlay.ui_scale
        y: 58 * overlay.ui_scale
        width: Math.max(0, overlay.width - 220 * overlay.ui_scale)
        height: Math.max(0, overlay.height - 66 * overlay.ui_scale)
        color: overlay.panel_color
        border.width: 2 * overlay.ui_scale
        border.color: "#3988F4"
        radius: 10 * overlay.ui_scale
        clip: true

        Item {
            id: row
            x: 0
            y: (frame.height - 28 * overlay.ui_scale) / 2
            width: frame.width
            height: 28 * overlay.ui_scale
            // The icon and the text, centred as a group between margins of 8.
            readonly property real spacing: 8 * overlay.ui_scale
            readonly property real group_width: 20 * overlay.ui_scale + spacing + label.implicitWidth
            readonly property real group_x: 8 + Math.max(0, (width - 16 - group_width) / 2)

            Icon {
                id: icon
                objectName: "drop_icon"
                x: row.group_x
                y: 8
                width: 20 * overlay.ui_scale
                height: 20 * overlay.ui_scale
                name: "music-plus"
                color: Theme.tint_4
            }

            Text {
                id: label
                objectName: "drop_text"
                x: row.group_x + icon.width + row.spacing
                y: 8
                width: implicitWidth
                height: 28 * overlay.ui_scale
                text: qsTr("Suelta aquí para agregar música")
                font.pixelSize: 14 * overlay.ui_scale
                font.weight: Font.Bold
                color: Theme.ink_7
                verticalAlignment: Text.AlignVCenter
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
