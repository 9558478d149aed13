pragma ComponentBehavior: Bound

import QtQuick
import Melvo

// Compact song line of the views without the song table: the label, then
// queue, favourite and add-to-playlist buttons, then the removal buttons
// that the open view allows.
Item {
    id: bar

    property MainContentHost host: null
    // Where the row lies, as its list page tells it.
    property RowPlace page: null
    property int row_index: -1
    property real row_width: 0

    readonly property real s: Theme.scale
    // The row's values, handed on by the row.
    property string label: ""
    property bool unavailable: false
    property bool favorite: false
    property double song_key: 0
    // A selected playlist is its database id.
    readonly property bool playlist_enabled: !host || host.shown_playlist_id >= 0
    readonly property bool playlist_open: host !== null && host.filter_category === FilterKind.Playlist
    readonly property bool grip_shown: playlist_open && host.content_view === ViewKey.Playlists
    readonly property bool remove_file_shown: host !== null && host.content_view === ViewKey.Files
    readonly property string queue_tooltip_text: unavailable ? qsTr("Archivo no disponible")
        : qsTr("Añadir a la cola (") + (host ? host.queue_shortcut : "") + "): " + label

    readonly property int extra_cells: (grip_shown ? 1 : 0) + (playlist_open ? 1 : 0) + (remove_file_shown ? 1 : 0)
    readonly property real label_width: Math.max(0, row_width - 16 - (3 + extra_cells) * (24 * s + 4 * s))

    width: row_width
    height: host ? host.list_row_height : 0
    // The song being dragged stays dimmed in its place while the moving
    // row follows the pointer.
    opacity: page !== null && song_key > 0 && page.dragged_key === song_key ? 0.35 : 1.0

    // The song actions of the bar's buttons, raised on the host.
    function act(name: string) {
        if (song_key <= 0 || !host)
            return
        if (name === "enqueue_song")
            host.enqueue_song(song_key)
        else if (name === "toggle_favorite")
            host.toggle_favorite(song_key)
        else if (name === "add_track_to_playlist")
            host.add_track_to_playlist(song_key)
        else if (name === "remove_track_from_playlist")
            host.remove_track_from_playlist(song_key)
        else if (name === "remove_individual_file")
            host.remove_individual_file(song_key)
    }

    // Reorder by the grip: once the pointer has moved 4 px × s the page
    // shows the moving row and where it would land, and the release drops
    // it there; the page finds the row under the pointer.
    property real press_y: 0
    property bool dragging: false
    function grip_moved(mouse_y: real, scene_y: real) {
        if (!page || song_key <= 0 || row_index < 0)
            return
        if (!dragging && Math.abs(mouse_y - press_y) < 4 * s)
            return
        dragging = true
        page.drag_moved(song_key, label, row_index, scene_y)
    }
    function grip_released(mouse_y: real, scene_y: real) {
        const dragged = dragging || Math.abs(mouse_y - press_y) >= 4 * s
        dragging = false
        if (dragged && page && song_key > 0 && row_index >= 0)
            page.drag_released(song_key, row_index, scene_y)
        else if (page)
            page.drag_cancelled()
    }
    function grip_cancelled() {
        dragging = false
        if (page)
            page.drag_cancelled()
    }

    // A label that ends in the song's length (the details display's)
    // keeps the length whole and cuts the rest before it; a cut label
    // shows whole in the row's tooltip.
    property string duration: ""
    readonly property string length_part: duration !== "" && label.endsWith(" · " + duration) ? " · " + duration : ""
    readonly property real length_width: length_part !== "" ? Math.ceil(length_text.implicitWidth) : 0

    Text {
        id: label_text
        objectName: "label"
        x: 8
        y: 8
        width: Math.max(0, bar.label_width - bar.length_width)
        height: Math.max(0, bar.height - 16)
        opacity: bar.unavailable ? 0.45 : 1.0
        text: bar.label.substring(0, bar.label.length - bar.length_part.length)
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 13 * bar.s
        color: Theme.ink_10
        Accessible.role: Accessible.StaticText
        Accessible.name: bar.label
    }

    // The whole label while the pointer at `px` (in the bar) is on the
    // label and the label shows cut, else empty.
    function cut_label_at(px: real): string {
        return label_text.truncated && px >= label_text.x && px < label_text.x + label_text.width + length_width
            ? label : ""
    }

    Text {
        id: length_text
        objectName: "label_length"
        visible: bar.length_part !== ""
        x: label_text.x + Math.min(label_text.width, label_text.contentWidth)
        y: label_text.y
        height: label_text.height
        opacity: label_text.opacity
        text: bar.length_part
        textFormat: Text.PlainText
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: label_text.font.pixelSize
        color: label_text.color
        Accessible.ignored: true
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
            icon_x: 5 * bar.s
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
            icon_x: 5 * bar.s
            tooltip_text: bar.favorite ? qsTr("Quitar de favoritos") : qsTr("Añadir a favoritos")
            icon_color: bar.favorite ? "#E74655" : Theme.ink_3
            onClicked: bar.act("toggle_favorite")
        }
        RowIconButton {
            objectName: "playlist_button"
            width: 24 * bar.s
            height: 22 * bar.s
            icon: "list-plus"
            icon_size: 14 * bar.s
            icon_x: 5 * bar.s
            tooltip_text: qsTr("Añadir a la PlayList seleccionada")
            enabled_value: bar.playlist_enabled
            onClicked: bar.act("add_track_to_playlist")
        }
        Item {
            id: grip
            objectName: "drag_grip"
            visible: bar.grip_shown
            width: 24 * bar.s
            height: Math.max(0, bar.height - 16)
            Text {
                objectName: "grip_glyph"
                x: (grip.width - width) / 2
                y: (grip.height - height) / 2
                text: "\u283F"
                color: Theme.muted_3
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            MouseArea {
                id: grip_touch
                objectName: "grip_touch"
                anchors.fill: parent
                enabled: bar.grip_shown
                acceptedButtons: Qt.LeftButton
                // The list would take a vertical drag for a scroll.
                preventStealing: true
                cursorShape: bar.dragging ? Qt.ClosedHandCursor : Qt.OpenHandCursor
                onPressed: mouse => {
                    bar.press_y = mouse.y
                    bar.dragging = false
                }
                onPositionChanged: mouse => bar.grip_moved(mouse.y, grip_touch.mapToItem(null, mouse.x, mouse.y).y)
                onReleased: mouse => bar.grip_released(mouse.y, grip_touch.mapToItem(null, mouse.x, mouse.y).y)
                onCanceled: bar.grip_cancelled()
            }
        }
        RowIconButton {
            objectName: "remove_from_playlist_button"
            visible: bar.playlist_open
            width: 24 * bar.s
            height: 22 * bar.s
            icon: "close"
            icon_size: 14 * bar.s
            icon_x: 5 * bar.s
            tooltip_text: qsTr("Quitar de la PlayList")
            onClicked: bar.act("remove_track_from_playlist")
        }
        RowIconButton {
            objectName: "remove_file_button"
            visible: bar.remove_file_shown
            width: 24 * bar.s
            height: 22 * bar.s
            icon: "trash"
            icon_size: 14 * bar.s
            icon_x: 5 * bar.s
            tooltip_text: qsTr("Quitar archivo individual de la biblioteca")
            onClicked: bar.act("remove_individual_file")
        }
    }
}
