import QtQuick
import Melvo

// A wide rounded button that shows an icon and a one-line label centred as
// one group between 10 px paddings. Where the button is narrower than the
// pair, the label gives way and is cut at its end; the icon keeps its size
// at the label's left. The label is outside data (a playlist's name), never
// read as markup.
ActionButton {
    id: button

    property string label: ""
    property string icon_name: ""
    property color content_colour: Theme.ink_4
    // The parts' object names, by which their users' tests find them.
    property string icon_object_name: "button_icon"
    property string label_object_name: "button_label"

    readonly property real side_padding: Theme.px(10)
    readonly property real icon_size: Theme.px(14)
    readonly property real gap: label !== "" ? Theme.px(6) : 0
    // Rounded up: a width a fraction short of the text's own would cut a
    // label that fits.
    readonly property real label_width: Math.min(Math.ceil(label_text.implicitWidth),
                                                 Math.max(0, width - 2 * side_padding - icon_size - gap))
    readonly property real content_x: Math.max(side_padding, (width - icon_size - gap - label_width) / 2)

    Icon {
        objectName: button.icon_object_name
        x: button.content_x
        y: (button.height - height) / 2
        width: button.icon_size
        height: button.icon_size
        name: button.icon_name
        color: button.content_colour
    }

    Text {
        id: label_text
        objectName: button.label_object_name
        x: button.content_x + button.icon_size + button.gap
        width: button.label_width
        height: button.height
        text: button.label
        textFormat: Text.PlainText
        font.pixelSize: Theme.px(15)
        font.weight: Font.DemiBold
        color: button.content_colour
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        maximumLineCount: 1
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
