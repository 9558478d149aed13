import QtQuick
import QtQuick.Templates as T
import Melvo

// Actions for one song of the library list. The opener writes the song
// (its track id) and the place on the content host just before opening;
// choosing an entry raises the host callback with that id and closes the
// menu, as does a click outside it.
T.Popup {
    id: menu

    property var host: null

    readonly property real s: Theme.scale
    readonly property string song_key: RowData.text(host, "context_menu_key")
    readonly property bool favorite: RowData.flag(host, "context_menu_favorite")
    readonly property bool shows_selected_playlist_entry: host !== null
        && Number(RowData.value(host, "shown_playlist_id", -1)) >= 0
        && RowData.text(host, "filter_category") !== "Lista"

    function choose(name) {
        const key = song_key
        if (key !== "")
            RowData.call(host, name, [key])
        if (host)
            host.context_menu_key = ""
        close()
    }

    x: RowData.number(host, "context_menu_x")
    y: RowData.number(host, "context_menu_y")
    width: 196 * s
    height: (shows_selected_playlist_entry ? 194 : 166) * s
    padding: 0
    closePolicy: T.Popup.CloseOnPressOutside | T.Popup.CloseOnEscape
    // Escape reaches only a popup that has the keyboard focus.
    focus: true

    background: Rectangle {
        color: Theme.surface_2
        border.width: 1
        border.color: Theme.surface_5
        radius: 10 * menu.s
    }

    contentItem: Column {
        topPadding: 4 * menu.s + 8
        leftPadding: 4 * menu.s + 8
        readonly property real entry_width: menu.width - 8 * menu.s - 16

        SongMenuEntry {
            objectName: "play_entry"
            width: parent.entry_width
            icon: "play"
            label: qsTr("Reproducir")
            hint: "Enter"
            onActivated: menu.choose("play_song")
        }
        SongMenuEntry {
            objectName: "queue_entry"
            width: parent.entry_width
            icon: "list-plus"
            label: qsTr("Añadir a la cola")
            hint: RowData.value(menu.host, "queue_shortcut", "Q")
            onActivated: menu.choose("enqueue_song")
        }
        SongMenuEntry {
            objectName: "favorite_entry"
            width: parent.entry_width
            icon: "favorites"
            label: menu.favorite ? qsTr("Quitar de favoritos") : qsTr("Añadir a favoritos")
            onActivated: menu.choose("toggle_favorite")
        }
        Item {
            width: parent.entry_width
            height: 5 * menu.s
            Rectangle {
                y: 2 * menu.s
                width: parent.width
                height: 1
                color: Theme.surface_4
            }
        }
        SongMenuEntry {
            objectName: "folder_entry"
            width: parent.entry_width
            icon: "folders"
            label: qsTr("Abrir carpeta")
            onActivated: menu.choose("reveal_song")
        }
        SongMenuEntry {
            objectName: "remove_entry"
            width: parent.entry_width
            icon: "trash"
            label: qsTr("Quitar de la biblioteca")
            hint: qsTr("Supr")
            onActivated: menu.choose("remove_from_library")
        }
        SongMenuEntry {
            objectName: "playlist_entry"
            visible: menu.shows_selected_playlist_entry
            width: parent.entry_width
            icon: "playlists"
            label: qsTr("Añadir a la PlayList seleccionada")
            onActivated: menu.choose("add_track_to_playlist")
        }
    }
}
