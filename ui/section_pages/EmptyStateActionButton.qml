import QtQuick
import Melvo

// Full-width push button of the empty states: optional leading icon and a
// one-line label on a face that lightens under the pointer. It never takes
// keyboard focus; the label is also its tooltip and accessible name.
Item {
    id: button

    property string label: ""
    property string icon_name: ""

    signal clicked()

    readonly property real s: Theme.scale
    readonly property real spacing: label !== "" && icon_name !== "" ? 6 * s : 0
    readonly property real icon_width: icon_name !== "" ? 14 * s : 0
    readonly property real content_width: Math.min(Math.max(0, width - 20 * s),
                                                   icon_width + spacing + caption.implicitWidth)

    height: 32 * s

    ActionButton {
        objectName: "face"
        anchors.fill: parent
        radius: 7 * button.s
        rest_fill: Theme.surface_7
        tooltip: button.label
        onTriggered: button.clicked()

        Icon {
            objectName: "icon"
            visible: button.icon_name !== ""
            x: (button.width - button.content_width) / 2
            y: (button.height - height) / 2
            width: 14 * button.s
            height: 14 * button.s
            name: button.icon_name
            color: Theme.ink_6
        }
        Text {
            id: caption
            objectName: "label"
            x: (button.width - button.content_width) / 2 + button.icon_width + button.spacing
            width: Math.max(0, button.content_width - button.icon_width - button.spacing)
            height: button.height
            text: button.label
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 15 * button.s
            font.weight: Font.DemiBold
            color: Theme.ink_6
        }
    }
}
