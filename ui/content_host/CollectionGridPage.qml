import QtQuick
import Melvo

// The header over the songs of one album or one artist: its category icon,
// its name, and the play and enqueue actions for the whole collection.
Item {
    id: page

    property bool album: true
    property string title: ""

    signal play_clicked()
    signal queue_clicked()

    // A page too narrow for both buttons on one line puts the second under
    // the first and grows by that line, so neither runs into the margin.
    height: Math.max(Theme.px(197), actions.y + actions.height + Theme.px(13))

    Rectangle {
        id: tile
        objectName: "collection_tile"
        y: Theme.px(12)
        width: Theme.px(172)
        height: Theme.px(172)
        radius: Theme.px(12)
        color: Theme.surface_3

        Icon {
            objectName: "collection_icon"
            anchors.centerIn: parent
            width: Theme.px(56)
            height: Theme.px(56)
            name: page.album ? "albums" : "artists"
            color: Theme.tint_2
        }
    }

    Text {
        objectName: "collection_kind"
        x: tile.width + Theme.px(24)
        y: Theme.px(40)
        width: Math.max(0, page.width - x)
        text: page.album ? qsTr("Álbum") : qsTr("Artista")
        font.pixelSize: Theme.px(13)
        font.weight: Font.DemiBold
        color: Theme.muted_3
    }

    Text {
        objectName: "collection_title"
        x: tile.width + Theme.px(24)
        y: Theme.px(62)
        width: Math.max(0, page.width - x)
        text: page.title
        textFormat: Text.PlainText
        font.pixelSize: Theme.px(26)
        font.weight: Font.Bold
        color: Theme.ink_7
        elide: Text.ElideRight
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Flow {
        id: actions
        objectName: "collection_actions"
        x: tile.width + Theme.px(24)
        y: Theme.px(130)
        width: Math.max(0, page.width - x)
        spacing: Theme.px(8)

        PlaylistDialogButton {
            objectName: "play_collection_button"
            label: page.album ? qsTr("Reproducir álbum") : qsTr("Reproducir canciones")
            primary: true
            activeFocusOnTab: false
            onClicked: page.play_clicked()
        }

        PlaylistDialogButton {
            objectName: "queue_collection_button"
            label: qsTr("Agregar a cola")
            activeFocusOnTab: false
            onClicked: page.queue_clicked()
        }
    }
}
