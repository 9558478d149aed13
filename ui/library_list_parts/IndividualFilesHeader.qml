import QtQuick
import Melvo

// Header of the individual files view: its title, the actions that add files
// or a folder and remove every individual file, a hint and a divider. It holds
// no data; each action is a call of the content host, whose handlers choose,
// import or ask for confirmation.
Item {
    id: header

    // The content host, read weakly: once it is gone the buttons do nothing.
    property var host: null

    readonly property real row_height: Theme.px(38)
    // The gaps between the row's cells stay 8 px at every interface size.
    readonly property real row_spacing: 8
    readonly property real natural_title_width: title_label.implicitWidth
    // The title is never shortened; the removal button gives way first.
    readonly property real minimum_row_width: natural_title_width + 3 * row_spacing
                                              + add_files_button.width + add_folder_button.width
    readonly property real row_width: Math.max(width, minimum_row_width)
    readonly property real remove_width: Math.min(remove_all_button.natural_width,
                                                  Math.max(0, row_width - minimum_row_width))

    // The hint wraps, so the row alone sets how narrow the header may get.
    implicitWidth: minimum_row_width
    implicitHeight: row_height + Theme.px(8) + hint_label.height + Theme.px(8) + 1

    Item {
        id: action_row
        objectName: "action_row"
        width: header.row_width
        height: header.row_height

        Text {
            id: title_label
            objectName: "title_label"
            width: Math.max(implicitWidth, remove_all_button.x - add_files_button.width - add_folder_button.width
                            - 3 * header.row_spacing)
            height: action_row.height
            text: qsTr("Archivos individuales")
            textFormat: Text.PlainText
            font.pixelSize: Theme.px(23)
            font.weight: Font.Bold
            color: Theme.ink_8
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.NoWrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        HeaderActionButton {
            id: add_files_button
            objectName: "add_files_button"
            x: add_folder_button.x - header.row_spacing - width
            button_height: header.row_height
            icon: "music-plus"
            text: qsTr("Añadir archivos")
            onClicked: {
                if (header.host)
                    header.host.add_music_files()
            }
        }

        HeaderActionButton {
            id: add_folder_button
            objectName: "add_folder_button"
            x: remove_all_button.x - header.row_spacing - width
            button_height: header.row_height
            icon: "folder-plus"
            text: qsTr("Agregar carpeta")
            onClicked: {
                if (header.host)
                    header.host.add_music_folders()
            }
        }

        // Shorter than its neighbours and aligned with their top edges.
        HeaderActionButton {
            id: remove_all_button
            objectName: "remove_all_button"
            x: action_row.width - width
            width: header.remove_width
            button_height: Theme.px(32)
            text: qsTr("Quitar todos")
            tooltip: qsTr("Retira los archivos individuales de la biblioteca y conserva los originales")
            onClicked: {
                if (header.host)
                    header.host.remove_all_individual_files()
            }
        }
    }

    Text {
        id: hint_label
        objectName: "hint_label"
        y: action_row.height + Theme.px(8)
        width: header.width
        text: qsTr("Pistas añadidas directamente, fuera de carpetas supervisadas.")
        textFormat: Text.PlainText
        font.pixelSize: Theme.px(13)
        color: Theme.muted_3
        wrapMode: Text.WordWrap
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Rectangle {
        objectName: "bottom_divider"
        y: hint_label.y + hint_label.height + Theme.px(8)
        width: header.width
        height: 1
        color: Theme.surface_4
    }
}
