pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// The one text button of the full-size queue view: a rounded fill that
// lights up under the pointer, an optional icon before a centred label, and
// a tooltip (the label unless `tooltip` says otherwise) after the pointer
// rests on it. It never takes the keyboard focus; a click or an assistive
// technology's press raises `clicked`.
ActionButton {
    id: button

    property string label: ""
    property string icon: ""
    readonly property bool has_icon: icon !== ""
    readonly property real icon_room: has_icon ? Theme.px(14) + (label !== "" ? Theme.px(6) : 0) : 0

    signal clicked()

    implicitWidth: Theme.px(10) + icon_room + label_text.implicitWidth + Theme.px(10)
    implicitHeight: Theme.px(32)
    width: implicitWidth
    height: implicitHeight
    radius: Theme.px(7)
    rest_fill: Theme.surface_7
    tooltip: label
    tooltip_name: "action_tooltip"
    onTriggered: button.clicked()

    // The icon and the label centred as one group, on the pixels a centring
    // anchor picks.
    readonly property real content_x: centred(width, icon_room + label_text.implicitWidth)

    // Where a centring anchor puts an item of `size` in `room`: Qt Quick
    // takes half of an odd whole size plus one, so it lands on a pixel.
    function centred(room: real, size: real): real {
        return half_for_centring(room) - half_for_centring(size)
    }
    function half_for_centring(size: real): real {
        return Math.trunc(size) % 2 !== 0 ? (size + 1) / 2 : size / 2
    }

    // The icon once made (it sits before the label). Only the clear button names
    // one, so the others (each row's actions button among them) make none:
    // even an empty slot cost every row about a sixth of its button.
    property Icon icon_item: null

    function make_icon() {
        if (!button.has_icon) {
            if (button.icon_item !== null)
                button.icon_item.destroy()
            button.icon_item = null
            return
        }
        if (button.icon_item !== null)
            return
        // Made from its file, as the tooltip area is: a component of the
        // button's own would be one more object in every button.
        button.icon_item = Qt.createComponent("QueueActionButtonIcon.qml").createObject(button, { button: button }) as Icon
    }
    onHas_iconChanged: make_icon()
    Component.onCompleted: make_icon()

    Text {
        id: label_text
        objectName: "action_label"
        x: button.content_x + button.icon_room
        text: button.label
        // The row's actions button shows a song's title in its tooltip
        // only, but its label comes from the same places.
        textFormat: Text.PlainText
        font.pixelSize: Math.round(Theme.px(15))
        font.weight: Font.DemiBold
        color: Theme.ink_6
        height: button.height
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
