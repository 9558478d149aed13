import QtQuick
import Melvo

// One navigation entry of the side column: icon, view name, the highlight
// of the view on screen, a hover fill and the tooltip "Abrir vista: …". The
// user decides what a click opens. Only an entry with `activeFocusOnTab`
// takes the keyboard focus, from Tab only.
ActionButton {
    id: button

    property string icon_name: ""
    property string label: ""
    property bool active: false
    property real icon_size: 18
    property real ui_scale: Theme.scale

    signal clicked()

    readonly property real scaled_icon: icon_size * ui_scale

    implicitHeight: 39 * ui_scale
    radius: 7 * ui_scale
    // The active fill wins over the hover fill.
    rest_fill: active ? Theme.surface_15 : "transparent"
    hover_fill: active ? Theme.surface_15 : Theme.surface_9
    // The label comes translated already; only the prefix is looked up.
    tooltip: qsTr("Abrir vista: ") + label
    tooltip_name: "entry_tooltip"
    accessible_name: label
    onTriggered: button.clicked()

    Icon {
        objectName: "entry_icon"
        x: 12 * button.ui_scale
        y: (button.height - height) / 2
        width: button.scaled_icon
        height: button.scaled_icon
        name: button.icon_name
        color: !button.active ? Theme.icon_color : Theme.custom_palette ? Theme.sidebar_color : "#2877EF"
    }

    Text {
        objectName: "entry_label"
        x: 41 * button.ui_scale
        y: (button.height - height) / 2
        width: Math.max(0, button.width - 45 * button.ui_scale)
        elide: Text.ElideRight
        text: button.label
        font.pixelSize: 15 * button.ui_scale
        font.weight: button.active ? Font.Bold : Font.Normal
        color: button.active ? Theme.tint_5 : Theme.ink_6
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: button.label
    }
}
