pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// The cover row of the playlist form: a preview of the cover the playlist
// will carry once saved, a button that picks an image file and one that
// goes back to no cover. It holds nothing itself: the preview, the busy
// flag and both actions belong to the host's playlist logic. While an
// image is being read both buttons do nothing, so a second pick cannot
// race the first.
Item {
    id: editor

    property var cover_preview
    property bool cover_loading: false
    property int dialog_generation: 0

    // The current generation goes with the pick, so that an image read for
    // an earlier opening of the dialog is dropped.
    signal pick_cover_image(int generation)
    signal clear_pending_cover()

    height: Theme.px(54)
    implicitWidth: Theme.px(54) + Theme.px(8) + change.width + Theme.px(8) + restore.width

    Rectangle {
        objectName: "cover_tile"
        width: Theme.px(54)
        height: Theme.px(54)
        radius: Theme.px(6)
        color: Theme.surface_3

        Icon {
            x: Theme.px(15)
            y: Theme.px(15)
            width: Theme.px(24)
            height: Theme.px(24)
            name: "playlists"
            color: Theme.accent
        }

        FittedImage {
            objectName: "cover_preview"
            width: Theme.px(54)
            height: Theme.px(54)
            crop: true
            // Cut to the tile's corners: a clip alone leaves them square.
            radius: Theme.px(6)
            image: editor.cover_preview
            Accessible.role: Accessible.Graphic
        }
    }

    // The playlists' text button; while an image is being read it keeps
    // its look and only ignores presses.
    component EditorButton: PlaylistPageButton {
        id: button

        property bool busy: false

        signal activated()

        onClicked: {
            if (!busy)
                activated()
        }
    }

    EditorButton {
        id: change
        objectName: "change_cover_button"
        x: Theme.px(54) + Theme.px(8)
        busy: editor.cover_loading
        label: editor.cover_loading ? qsTr("Cargando imagen…") : qsTr("Cambiar imagen")
        onActivated: editor.pick_cover_image(editor.dialog_generation)
    }

    EditorButton {
        id: restore
        objectName: "restore_cover_button"
        x: change.x + change.width + Theme.px(8)
        busy: editor.cover_loading
        label: qsTr("Restaurar")
        onActivated: editor.clear_pending_cover()
    }
}
