import QtQuick
import Melvo

// One of the two add buttons: a bordered box with an icon and a label that
// may be short or empty; its accessible label is always the full text.
Item {
    id: button

    property string icon_name: ""
    property string label: ""
    property string full_text: ""
    property real inner_padding: Theme.px(10)
    readonly property bool hovered: frame.hovered

    signal clicked()

    readonly property real icon_size: Theme.px(18)
    readonly property real inner_spacing: label !== "" ? Theme.px(6) : 0
    readonly property real room: Math.max(0, width - 2 * inner_padding - icon_size - inner_spacing)
    readonly property real label_width: label === "" ? 0 : Math.min(label_text.implicitWidth, room)
    readonly property font label_font: label_text.font
    // The width at which a label of `text_width` fits whole.
    function width_for(text_width: real, padding: real): real {
        return 2 * padding + icon_size + Theme.px(6) + text_width
    }

    height: Theme.px(38)
    activeFocusOnTab: false

    ActionButton {
        id: frame
        objectName: "frame"
        anchors.fill: parent
        radius: Theme.px(9)
        border.width: 1
        border.color: Theme.accent_glow
        rest_fill: Theme.surface_10
        tooltip: button.full_text
        onTriggered: button.clicked()

        Icon {
            objectName: "icon"
            name: button.icon_name
            color: Theme.accent_fixed
            width: button.icon_size
            height: button.icon_size
            x: (button.width - button.icon_size - button.inner_spacing - button.label_width) / 2
            anchors.verticalCenter: parent.verticalCenter
        }

        Text {
            id: label_text
            objectName: "label"
            x: (button.width - button.icon_size - button.inner_spacing - button.label_width) / 2
               + button.icon_size + button.inner_spacing
            width: button.label_width
            height: parent.height
            text: button.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: Theme.px(15) - Theme.px(1)
            font.weight: Font.DemiBold
            color: Theme.accent_fixed
            verticalAlignment: Text.AlignVCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
