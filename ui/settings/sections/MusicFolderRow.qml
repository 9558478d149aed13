pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// One music folder of the library: its path, whether it is the main folder,
// and a "⋯" button whose menu removes it. Which folder is the main one
// depends only on the row's place in the list.
Rectangle {
    id: row

    property string folder_text: ""
    property bool is_main_folder: false

    readonly property string tooltip_text: qsTr("Opciones de ") + folder_text
    readonly property string options_label: tooltip_text !== "" ? tooltip_text : "⋯"
    // The open menu, null while none is open.
    property FolderOptionsMenu menu_item: null

    signal remove_requested()

    // A fresh menu for every opening; the one still open goes first.
    function open_menu() {
        close_menu()
        const made = menu_component.createObject(row, { row: row })
        if (!made)
            return
        menu_item = made
        made.open()
    }

    function close_menu() {
        const old = menu_item
        menu_item = null
        if (old)
            old.close()
    }

    // A menu never outlives its row.
    Component.onDestruction: close_menu()

    height: Theme.px(54)
    radius: Theme.px(8)
    color: Theme.surface_14

    Icon {
        x: Theme.px(10)
        y: Theme.px(6)
        width: Theme.px(16)
        height: Theme.px(16)
        name: "folders"
        color: Theme.accent
    }

    Item {
        x: Theme.px(38)
        y: Theme.px(6)
        width: Math.max(row.width - Theme.px(96), 0)
        height: Theme.px(42)

        Column {
            width: parent.width
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.px(2)

            Text {
                objectName: "folder_title"
                width: parent.width
                text: row.folder_text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.px(14)
                font.weight: Font.DemiBold
                color: Theme.ink_7
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            Text {
                objectName: "folder_subtitle"
                width: parent.width
                text: row.is_main_folder ? qsTr("Carpeta principal") : qsTr("Carpeta adicional")
                clip: true
                font.pixelSize: Theme.px(13)
                color: Theme.muted_3
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    ActionButton {
        id: options_button
        objectName: "folder_options_button"
        x: row.width - Theme.px(10) - width
        y: Theme.px(6)
        width: Theme.px(36)
        height: Theme.px(32)
        radius: Theme.px(7)
        hover_fill: "transparent"
        tooltip: row.options_label
        onTriggered: row.open_menu()

        Text {
            anchors.centerIn: parent
            text: "⋯"
            font.pixelSize: Theme.px(15)
            font.weight: Font.DemiBold
            color: Theme.ink_6
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    Component {
        id: menu_component
        FolderOptionsMenu {
            id: menu
            objectName: "folder_menu"
            onClosed: {
                if (row.menu_item === menu)
                    row.menu_item = null
                menu.destroy()
            }
            // The menu is gone before the row hears the request.
            onRemove_chosen: {
                row.close_menu()
                row.remove_requested()
            }
        }
    }
}
