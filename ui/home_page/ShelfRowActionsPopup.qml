pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Melvo

// The menu under a home song row's "more actions" button: one entry,
// "Reproducir", that plays the row's song (an unavailable song only closes
// the menu). Any click, inside or outside, closes it, and so does Escape, as
// every other menu; it lines up with the right edge of the row that holds it.
RowMenuPopup {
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
    width: Theme.px(180)
    height: Theme.px(38)
    padding: 0
    closePolicy: T.Popup.CloseOnPressOutside | T.Popup.CloseOnEscape
    focus: true

    // A click beside the entry closes the menu too.
    MouseArea {
        anchors.fill: parent
        onClicked: menu.close()
    }

    // The entry holds the menu's focus, so Return and Space press it.
    ActionButton {
        id: entry
        objectName: "play_entry"
        y: (menu.height - height) / 2
        width: menu.width
        height: menu.entry_height
        radius: Theme.px(7)
        rest_fill: Theme.surface_7
        focus: true
        keyboard_focusable: true
        tooltip: menu.label
        onTriggered: menu.activate()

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
    }
}
