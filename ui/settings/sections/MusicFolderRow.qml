import QtQuick
import QtQuick.Templates as T
import Melvo

// One music folder of the library: its path, whether it is the main folder,
// and a "⋯" button whose menu removes it. Which folder is the main one
// depends only on the row's place in the list.
Rectangle {
    id: row

    property string folder_text: ""
    property bool is_main_folder: false

    readonly property string tooltip_text: qsTr("Opciones de ") + folder_text

    signal remove_requested()

    height: Theme.px(54)
    radius: Theme.px(8)
    color: Theme.surface_16

    Icon {
        x: Theme.px(10)
        y: Theme.px(6)
        width: Theme.px(16)
        height: Theme.px(16)
        name: "folders"
        color: Theme.accent
    }

    Column {
        x: Theme.px(38)
        width: Math.max(row.width - Theme.px(96), 0)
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

    Rectangle {
        id: options_button
        objectName: "folder_options_button"
        x: row.width - Theme.px(10) - width
        y: Theme.px(6)
        width: Theme.px(36)
        height: Theme.px(32)
        radius: Theme.px(7)
        color: "transparent"
        Accessible.role: Accessible.Button
        Accessible.name: row.tooltip_text !== "" ? row.tooltip_text : "⋯"
        Accessible.onPressAction: menu.open()

        Text {
            anchors.centerIn: parent
            text: "⋯"
            font.pixelSize: Theme.px(15)
            font.weight: Font.DemiBold
            color: Theme.muted_3
        }

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: menu.open()
        }

        TooltipTriggerArea {
            anchors.fill: parent
            text: row.tooltip_text
        }
    }

    T.Popup {
        id: menu
        objectName: "folder_menu"
        x: options_button.x + options_button.width - width
        y: options_button.y + options_button.height + Theme.px(4)
        padding: Theme.px(6)
        width: Theme.px(208) + leftPadding + rightPadding
        height: Theme.px(28) + topPadding + bottomPadding
        closePolicy: T.Popup.CloseOnPressOutside | T.Popup.CloseOnEscape

        background: Rectangle {
            color: Theme.surface_2
            border.width: 1
            border.color: Theme.surface_12
            radius: Theme.px(8)
        }

        contentItem: ContextMenuEntry {
            objectName: "remove_folder_entry"
            width: Theme.px(208)
            icon: "trash"
            text: qsTr("Quitar carpeta")
            onActivated: {
                menu.close()
                row.remove_requested()
            }
        }
    }
}
