pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Melvo

// The menu under a home song row's "more actions" button: one entry,
// "Reproducir", that plays the row's song (an unavailable song only closes
// the menu). Any click, inside or outside, closes it; the row that holds it
// places it under its right edge.
T.Popup {
    id: menu

    // The row's width, which the menu's right edge lines up with.
    property real row_width: 0
    property bool unavailable: false

    // The entry chose to play; the row hands it on with its song.
    signal play_requested()

    readonly property string label: qsTr("Reproducir")
    readonly property real entry_spacing: label !== "" ? Theme.px(6) : 0
    readonly property real entry_padding: Theme.px(10)
    readonly property real entry_height: Theme.px(32)

    function activate() {
        if (!menu.unavailable)
            menu.play_requested()
        menu.close()
    }

    x: Math.max(row_width - width, 0)
    y: Theme.px(49)
    width: Theme.px(180)
    height: Theme.px(38)
    padding: 0
    closePolicy: T.Popup.CloseOnPressOutside
    focus: true

    // A click beside the entry closes the menu too.
    MouseArea {
        anchors.fill: parent
        onClicked: menu.close()
    }

    Rectangle {
        id: entry
        objectName: "play_entry"
        y: (menu.height - height) / 2
        width: menu.width
        height: menu.entry_height
        radius: Theme.px(7)
        // The tooltip area over the touch area takes the hover from it.
        color: entry_tip.has_hover ? Theme.surface_1 : Theme.surface_7
        border.width: entry.activeFocus ? 1 : 0
        border.color: entry.activeFocus ? Theme.accent : Theme.accent_glow
        focus: true
        Accessible.role: Accessible.Button
        Accessible.name: menu.label
        Accessible.onPressAction: menu.activate()

        // Return and Space activate once however long they are held;
        // other keys travel on.
        Keys.onPressed: (event) => {
            if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter && event.key !== Qt.Key_Space) {
                event.accepted = false
                return
            }
            event.accepted = true
            if (!event.isAutoRepeat)
                menu.activate()
        }

        // Icon and label centred as one block between the paddings.
        Row {
            x: Math.max(menu.entry_padding, (entry.width - width) / 2)
            height: entry.height
            spacing: menu.entry_spacing

            Icon {
                y: (entry.height - height) / 2
                width: Theme.px(14)
                height: Theme.px(14)
                name: "play"
                color: Theme.ink_6
            }
            Text {
                objectName: "play_label"
                height: entry.height
                text: menu.label
                font.pixelSize: Theme.px(15)
                font.weight: Font.DemiBold
                color: Theme.ink_6
                verticalAlignment: Text.AlignVCenter
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
        MouseArea {
            id: entry_touch
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: menu.activate()
        }
        TooltipTriggerArea {
            id: entry_tip
            anchors.fill: parent
            text: menu.label
        }
    }
}
