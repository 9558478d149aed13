import QtQuick
import Melvo

// One navigation entry of the side column: icon, view name, the highlight
// of the view on screen, a hover fill and the tooltip "Abrir vista: …". The
// user decides what a click opens. Only an entry with `activeFocusOnTab`
// takes the keyboard focus, from Tab or from a press.
Rectangle {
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
    // The active fill wins over the hover fill; the tooltip area lies on top
    // and sees the pointer first.
    color: active ? Theme.surface_15 : (tooltip_area.has_hover ? Theme.surface_1 : "transparent")
    border.width: activeFocus ? 1 : 0
    border.color: Theme.accent
    activeFocusOnTab: false

    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: button.clicked()

    Keys.onPressed: (event) => {
        if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter && event.key !== Qt.Key_Space)
            return
        event.accepted = true
        if (!event.isAutoRepeat)
            button.clicked()
    }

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

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onPressed: {
            if (button.activeFocusOnTab)
                button.forceActiveFocus()
        }
        onClicked: button.clicked()
    }

    TooltipTriggerArea {
        id: tooltip_area
        objectName: "entry_tooltip"
        anchors.fill: parent
        // The label comes translated already; only the prefix is looked up.
        text: qsTr("Abrir vista: ") + button.label
    }
}
