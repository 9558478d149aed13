pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// The button design of the Library settings page and its catalog options:
// a rounded face that lights up under the pointer, a one-line label centred
// between equal side paddings, and a tooltip with the whole label. These
// buttons never take the keyboard focus; the pointer and the accessible
// default action press them.
ActionButton {
    id: button

    property string text: ""
    // The add-folder button leads with the plus cell.
    property bool plus_icon: false
    property real side_padding: Theme.px(10)
    property real label_size: Theme.px(15)
    property color label_color: Theme.ink_6
    property bool bordered: false

    signal clicked()

    // The label measured on one line, whatever width the button is given.
    readonly property real label_width: label.implicitWidth
    readonly property real icon_room: plus_icon ? Theme.px(13) + (text !== "" ? Theme.px(6) : 0) : 0
    readonly property real natural_width: 2 * side_padding + icon_room + label_width

    implicitWidth: natural_width
    implicitHeight: Theme.px(32)
    radius: Theme.px(7)
    rest_fill: Theme.surface_7
    border.width: bordered ? 1 : 0
    border.color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, bordered ? 0.38 : 1)
    tooltip: text
    tooltip_name: "button_tooltip"
    onTriggered: button.clicked()

    Row {
        id: content
        x: Math.max((button.width - width) / 2, button.side_padding)
        height: button.height
        spacing: button.plus_icon && button.text !== "" ? Theme.px(6) : 0

        Repeater {
            model: button.plus_icon ? 1 : 0
            delegate: AddFolderPlusIcon {
                objectName: "add_folder_plus"
                y: (content.height - height) / 2
            }
        }

        Text {
            id: label
            objectName: "button_label"
            // Never wider than the face leaves it; a longer label ends in "…".
            width: Math.max(Math.min(implicitWidth, button.width - 2 * button.side_padding - button.icon_room), 0)
            height: button.height
            text: button.text
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: button.label_size
            font.weight: Font.DemiBold
            color: button.label_color
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
