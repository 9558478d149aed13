import QtQuick
import Melvo

// The flat rounded action button of the library header pages: an optional
// leading icon, a one-line label, a hover fill and a tooltip. It has no
// pressed or disabled look and never takes keyboard focus; its user decides
// its width (the natural width by default) and what a click does.
Item {
    id: button

    property string text: ""
    property string icon: ""
    // Tooltip and accessible label; the label serves when this is empty.
    property string tooltip: ""
    property color rest_colour: Theme.surface_7
    property color content_colour: Theme.ink_6
    property real button_height: Theme.px(32)
    property bool keyboard_focusable: false

    readonly property real padding: Theme.px(10)
    readonly property real icon_size: Theme.px(14)
    readonly property bool has_icon: icon !== ""
    readonly property real preferred_label_width: label.implicitWidth
    readonly property real gap: has_icon && text !== "" ? Theme.px(6) : 0
    readonly property real icon_part: has_icon ? icon_size + gap : 0
    readonly property real natural_width: 2 * padding + icon_part + preferred_label_width
    readonly property string effective_tooltip: tooltip !== "" ? tooltip : text
    readonly property bool hovered: body.hovered

    signal clicked()

    implicitWidth: natural_width
    implicitHeight: button_height
    width: implicitWidth
    height: implicitHeight
    activeFocusOnTab: keyboard_focusable
    focus: false

    ActionButton {
        id: body
        objectName: "body"
        anchors.fill: parent
        radius: Theme.px(7)
        rest_fill: button.rest_colour
        tooltip: button.effective_tooltip
        onTriggered: button.clicked()
    }

    // The icon and the label are centred as one group between the side
    // paddings; a button narrower than its content shortens the label.
    readonly property real label_room: Math.max(0, button.width - 2 * button.padding - button.icon_part)
    readonly property real group_x: button.padding
        + Math.max(0, (button.width - button.natural_width) / 2)

    // Without an icon the slot takes no room and draws nothing.
    Icon {
        objectName: "icon_slot"
        visible: button.has_icon
        name: button.icon
        color: button.content_colour
        x: button.group_x
        y: (button.height - button.icon_size) / 2
        width: button.icon_size
        height: button.icon_size
    }

    Text {
        id: label
        objectName: "label"
        x: button.group_x + button.icon_part
        width: Math.min(implicitWidth, button.label_room)
        height: button.height
        text: button.text
        textFormat: Text.PlainText
        font.pixelSize: Theme.px(15)
        font.weight: Font.DemiBold
        color: button.content_colour
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
