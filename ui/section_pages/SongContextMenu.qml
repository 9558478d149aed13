import QtQuick
import QtQuick.Templates as T
import Melvo

// Actions for one song of the library list. The opener writes the song
// (its track id) and the place on the content host just before opening;
// choosing an entry raises the host callback with that id and closes the
// menu, as does a click outside it. The menu is at least 196 px wide and
// wider when an entry's label needs it, in either language; it stays inside
// the page, whatever room its opener planned for.
T.Popup {
    id: menu

    property MainContentHost host: null

    readonly property real s: Theme.scale
    readonly property double song_key: host ? host.context_menu_key : 0
    readonly property bool favorite: host !== null && host.context_menu_favorite
    readonly property bool shows_selected_playlist_entry: host !== null && host.shown_playlist_id >= 0
        && host.filter_category !== FilterKind.Playlist
    // The playlist "Añadir a la PlayList seleccionada" adds to, named under it.
    readonly property string selected_playlist_name: host ? host.shown_playlist_name : ""
    readonly property real entries_width: Math.max(play_entry.required_width, queue_entry.required_width,
        favorite_entry.required_width, folder_entry.required_width, remove_entry.required_width,
        shows_selected_playlist_entry ? playlist_entry.required_width : 0)
    readonly property real parent_width: parent ? parent.width : 0
    readonly property real parent_height: parent ? parent.height : 0

    // Raises the chosen host callback with the song's id (none while no
    // song is set), then clears the song and closes.
    function choose(callback: var) {
        const key = song_key
        if (key > 0 && host)
            callback(key)
        if (host)
            host.context_menu_key = 0
        close()
    }

    x: Math.max(4 * s, Math.min(host ? host.context_menu_x : 0, parent_width - width - 4 * s))
    y: Math.max(4 * s, Math.min(host ? host.context_menu_y : 0, parent_height - height - 4 * s))
    // Column: 4 px inset and 8 px padding (unscaled) on each side.
    width: Math.max(196 * s, entries_width + 8 * s + 16)
    height: (shows_selected_playlist_entry ? 194 : 166) * s + (shows_selected_playlist_entry ? playlist_entry.detail_height : 0)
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

    Column {
        topPadding: 4 * menu.s + 8
        leftPadding: 4 * menu.s + 8
        readonly property real entry_width: menu.width - 8 * menu.s - 16

        ContextMenuEntry {
            id: play_entry
            objectName: "play_entry"
            width: parent.entry_width
            icon: "play"
            text: qsTr("Reproducir")
            shortcut: "Enter"
            onActivated: menu.choose(key => menu.host.play_song(key))
        }
        ContextMenuEntry {
            id: queue_entry
            objectName: "queue_entry"
            width: parent.entry_width
            icon: "list-plus"
            text: qsTr("Añadir a la cola")
            shortcut: menu.host ? menu.host.queue_shortcut : "Q"
            onActivated: menu.choose(key => menu.host.enqueue_song(key))
        }
        ContextMenuEntry {
            id: favorite_entry
            objectName: "favorite_entry"
            width: parent.entry_width
            icon: "favorites"
            text: menu.favorite ? qsTr("Quitar de favoritos") : qsTr("Añadir a favoritos")
            onActivated: menu.choose(key => menu.host.toggle_favorite(key))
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
        ContextMenuEntry {
            id: folder_entry
            objectName: "folder_entry"
            width: parent.entry_width
            icon: "folders"
            text: qsTr("Abrir carpeta")
            onActivated: menu.choose(key => menu.host.reveal_song(key))
        }
        ContextMenuEntry {
            id: remove_entry
            objectName: "remove_entry"
            width: parent.entry_width
            icon: "trash"
            text: qsTr("Quitar de la biblioteca")
            shortcut: qsTr("Supr")
            onActivated: menu.choose(key => menu.host.remove_from_library(key))
        }
        ContextMenuEntry {
            id: playlist_entry
            objectName: "playlist_entry"
            visible: menu.shows_selected_playlist_entry
            width: parent.entry_width
            icon: "playlists"
            text: qsTr("Añadir a la PlayList seleccionada")
            detail: menu.selected_playlist_name
            onActivated: menu.choose(key => menu.host.add_track_to_playlist(key))
        }
    }
}
