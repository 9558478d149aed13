import QtQuick
import Melvo

// Below the header of an open playlist without songs: says whether it is
// still loading and, once loaded, invites to add songs from the library.
Column {
    id: state

    property bool loading: false
    property int playlist_id: -1

    readonly property real s: Theme.scale

    topPadding: 16 * s
    spacing: 8 * s

    Text {
        objectName: "heading"
        x: 8
        width: Math.max(0, state.width - 16)
        text: state.loading ? qsTr("Cargando PlayList…") : qsTr("Tu PlayList está lista para empezar")
        elide: Text.ElideRight
        font.pixelSize: 15 * state.s
        font.weight: Font.Bold
        color: Theme.ink_8
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Text {
        objectName: "call_hint"
        visible: !state.loading
        x: 8
        width: Math.max(0, state.width - 16)
        text: qsTr("Añade canciones de tu biblioteca.")
        wrapMode: Text.Wrap
        font.pixelSize: 13 * state.s
        color: Theme.muted_4
    }
    EmptyStateActionButton {
        objectName: "add_songs_button"
        visible: !state.loading
        x: 8
        width: Math.min(Math.max(0, state.width - 16), 240 * state.s)
        label: qsTr("Añadir canciones")
        icon_name: "music-plus"
        // The picker only opens for a stored playlist.
        onClicked: {
            if (state.playlist_id > 0)
                PlaylistPickerState.open_picker(String(state.playlist_id))
        }
    }
}
