pragma ComponentBehavior: Bound

import QtQuick
import Melvo

// Compact song line of the views without the song table: the label, then
// queue, favourite and add-to-playlist buttons, then the removal buttons
// that the open view allows.
Item {
    id: bar

    property var host: null
    property int row_slot: -1
    property real row_width: 0

    readonly property real s: Theme.scale
    readonly property string label: String(RowData.at(host, "row_labels", row_slot, ""))
    readonly property bool unavailable: RowData.at(host, "row_unavailable", row_slot, false) === true
    readonly property bool favorite: RowData.at(host, "row_favorites", row_slot, false) === true
    readonly property string song_key: String(RowData.at(host, "page_song_keys", row_slot, ""))
    // A selected playlist is its database id.
    readonly property bool playlist_enabled: !host || Number(host.shown_playlist_id) >= 0
    readonly property bool playlist_open: host !== null && host.filter_category === "Lista"
    readonly property bool grip_shown: playlist_open && host.content_view_name === "Listas"
    readonly property bool remove_file_shown: host !== null && host.content_view_name === "Archivos"
    readonly property string queue_tooltip_text: unavailable ? qsTr("Archivo no disponible")
        : qsTr("Añadir a la cola (") + (host && host.queue_shortcut ? host.queue_shortcut : "") + "): " + label

    readonly property int extra_cells: (grip_shown ? 1 : 0) + (playlist_open ? 1 : 0) + (remove_file_shown ? 1 : 0)
    readonly property real label_width: Math.max(0, row_width - 16 - (3 + extra_cells) * (24 * s + 4 * s))

    width: row_width
    height: host ? Number(host.list_row_height) || 0 : 0

    function act(name) {
        RowData.call(host, name, [song_key])
    }

    Text {
        objectName: "label"
        x: 8
        y: 8
        width: bar.label_width
        height: Math.max(0, bar.height - 16)
        opacity: bar.unavailable ? 0.45 : 1.0
        text: bar.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 13 * bar.s
        color: Theme.ink_4
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Row {
        x: 8 + bar.label_width + 4 * bar.s
        y: 8
        spacing: 4 * bar.s

        RowIconButton {
            objectName: "queue_button"
            width: 24 * bar.s
            height: 22 * bar.s
            icon: "plus"
            icon_size: 14 * bar.s
            tooltip_text: bar.queue_tooltip_text
            enabled_value: !bar.unavailable
            onClicked: bar.act("enqueue_song")
        }
        RowIconButton {
            objectName: "favorite_button"
            width: 24 * bar.s
            height: 22 * bar.s
            icon: "favorites"
            icon_size: 14 * bar.s
            tooltip_text: bar.favorite ? qsTr("Quitar de favoritos") : qsTr("Añadir a favoritos")
            icon_color: bar.favorite ? "#E74655" : Theme.icon_color
            onClicked: bar.act("toggle_favorite")
        }
        RowIconButton {
            objectName: "playlist_button"
            width: 24 * bar.s
            height: 22 * bar.s
            icon: "list-plus"
            icon_size: 14 * bar.s
            tooltip_text: qsTr("Añadir a la PlayList seleccionada")
            enabled_value: bar.playlist_enabled
            onClicked: bar.act("add_track_to_playlist")
        }
        Item {
            objectName: "drag_grip"
            visible: bar.grip_shown
            width: 24 * bar.s
            height: 22 * bar.s
            Icon {
                anchors.centerIn: parent
                width: 14 * bar.s
                height: 14 * bar.s
                name: "grip-vertical"
                color: Theme.muted_3
            }
        }
        RowIconButton {
            objectName: "remove_from_playlist_button"
            visible: bar.playlist_open
            width: 24 * bar.s
            height: 22 * bar.s
            icon: "close"
            icon_size: 14 * bar.s
            tooltip_text: qsTr("Quitar de la PlayList")
            onClicked: bar.act("remove_from_playlist")
        }
        RowIconButton {
            objectName: "remove_file_button"
            visible: bar.remove_file_shown
            width: 24 * bar.s
            height: 22 * bar.s
            icon: "trash"
            icon_size: 14 * bar.s
            tooltip_text: qsTr("Quitar archivo individual de la biblioteca")
            onClicked: bar.act("remove_individual_file")
        }
    }
}
