import QtQuick
import QtQuick.Templates as T
import Melvo

// The menu of one music folder row: one entry, "Quitar carpeta". It opens
// at the row's right end, closes on a click outside it, and a fresh menu
// is made for every opening. The entry never takes the keyboard focus.
RowMenuPopup {
    id: menu

    // The row that opened it; the menu asks it to remove its folder.
    property Item row: null

    signal remove_chosen()

    x: row ? row.width - Theme.px(160) - Theme.px(8) : 0
    width: Theme.px(160)
    height: Theme.px(40)
    padding: 0
    margins: 0
    modal: false
    focus: false
    closePolicy: T.Popup.CloseOnPressOutside
    background: null
    enter: null
    exit: null

    EscapeCloses {
        popup: menu
    }

    ActionButton {
        objectName: "remove_folder_entry"
        width: menu.width
        height: menu.height
        radius: Theme.px(7)
        rest_fill: Theme.surface_7
        tooltip: label.text
        onTriggered: menu.remove_chosen()

        Text {
            id: label
            x: Theme.px(10) + Math.max((parent.width - 2 * Theme.px(10) - width) / 2, 0)
            width: Math.min(implicitWidth, Math.max(parent.width - 2 * Theme.px(10), 0))
            height: parent.height
            text: qsTr("Quitar carpeta")
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: Theme.px(15)
            font.weight: Font.DemiBold
            color: Theme.ink_6
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
