import QtQuick
import Melvo

// Below the header of an open playlist without songs: says whether it is
// still loading and, once loaded, invites to add songs from the library
// with a button that opens the add-songs picker for that playlist. The
// title, the invitation and the button form one group centred in the
// panel; while loading only the title is there, so nothing can be clicked.
Item {
    id: state

    property bool loading: false
    property int playlist_id: -1

    // Plain pixels at every interface size: the panel's inset and the
    // button row's padding around the button.
    readonly property real inset: 8
    readonly property real text_width: Math.max(0, width - 2 * inset)
    readonly property real spacing: Theme.px(10)
    readonly property real group_height: heading.implicitHeight
        + (loading ? 0 : spacing + call_hint.implicitHeight + spacing + button_row.height)
    readonly property real group_y: inset + Math.max(0, (height - 2 * inset - group_height) / 2)

    clip: true

    // The picker opens only for a stored playlist.
    function add_songs() {
        if (playlist_id > 0)
            PlaylistPickerState.open_picker(String(playlist_id))
    }

    // Neither text wraps or shortens: a text wider than the panel is cut
    // at both sides of its centred line.
    Text {
        id: heading
        objectName: "heading"
        x: state.inset
        y: state.group_y
        width: state.text_width
        text: state.loading ? qsTr("Cargando PlayList…") : qsTr("Tu PlayList está lista para empezar")
        font.pixelSize: Theme.px(15)
        font.weight: Font.Bold
        color: Theme.ink_8
        horizontalAlignment: Text.AlignHCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Text {
        id: call_hint
        objectName: "call_hint"
        visible: !state.loading
        x: state.inset
        y: heading.y + heading.implicitHeight + state.spacing
        width: state.text_width
        text: qsTr("Añade canciones de tu biblioteca.")
        // The window's default text size at the interface scale, so the
        // line grows with the rest of the panel.
        font.pixelSize: Theme.px(13)
        color: Theme.muted_3
        horizontalAlignment: Text.AlignHCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Item {
        id: button_row
        objectName: "button_row"
        visible: !state.loading
        x: state.inset
        y: call_hint.y + call_hint.implicitHeight + state.spacing
        width: state.text_width
        height: add_songs_button.height + 2 * state.inset

        // Centred in the row while it fits; a wider button starts at the
        // row's padding and runs past its end rather than shrink.
        HeaderActionButton {
            id: add_songs_button
            objectName: "add_songs_button"
            x: state.inset + Math.max(0, (button_row.width - 2 * state.inset - width) / 2)
            y: state.inset
            icon: "music-plus"
            text: qsTr("Añadir canciones")
            onClicked: state.add_songs()
        }
    }
}
