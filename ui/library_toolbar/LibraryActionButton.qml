import QtQuick
import Melvo

// A rounded, filled push button of the library toolbar: an optional icon and a
// one-line semibold label. It is exactly as wide as its content (or
// `minimum_width`, whichever is larger) so the label is never cut, and it never
// takes keyboard focus.
Item {
    id: button

    property string label: ""
    property string icon_name: ""
    property real button_height: Theme.px(35)
    property color idle_fill: Theme.surface_7
    property color content_color: Theme.ink_6
    // Actions with a floor under their width centre their content in it.
    property real minimum_width: 0
    readonly property bool hovered: frame.hovered

    signal clicked()

    readonly property real inner_padding: Theme.px(10)
    readonly property real icon_size: Theme.px(14)
    readonly property real inner_spacing: icon_name !== "" && label !== "" ? Theme.px(6) : 0
    readonly property real content_width: 2 * inner_padding + label_text.implicitWidth
                                          + (icon_name !== "" ? icon_size + inner_spacing : 0)

    width: Math.max(content_width, minimum_width)
    height: button_height
    implicitWidth: width
    implicitHeight: height
    activeFocusOnTab: false

    ActionButton {
        id: frame
        objectName: "frame"
        anchors.fill: parent
        radius: Theme.px(7)
        rest_fill: button.idle_fill
        tooltip: button.label
        onTriggered: button.clicked()

        // Icon and label are centred as one group; at the content width the
        // group fills the button between its paddings.
        readonly property real group_x: (button.width - button.content_width) / 2 + button.inner_padding

        Icon {
            id: glyph
            objectName: "icon"
            visible: button.icon_name !== ""
            name: button.icon_name
            color: button.content_color
            x: frame.group_x
            width: button.icon_size
            height: button.icon_size
            anchors.verticalCenter: parent.verticalCenter
        }

        Text {
            id: label_text
            objectName: "label"
            x: frame.group_x + (button.icon_name !== "" ? button.icon_size + button.inner_spacing : 0)
            height: parent.height
            text: button.label
            textFormat: Text.PlainText
            font.pixelSize: Theme.px(15)
            font.weight: Font.DemiBold
            color: button.content_color
            verticalAlignment: Text.AlignVCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
