pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// The home page's four shortcuts into the library. The cards share the row
// equally; a click names the library view to open, never translated.
Row {
    id: shortcuts

    property int song_count: 0

    signal open_section(string name)

    readonly property real card_width: Math.max(0, (width - 3 * spacing) / 4)
    readonly property var cards: [
        { title: qsTr("Canciones"), subtitle: String(song_count) + qsTr(" elementos"), icon: "music",
          tint: "", view: "Canciones" },
        { title: qsTr("Álbumes"), subtitle: qsTr("Explorar colecciones"), icon: "albums", tint: "#A64E64",
          view: "Álbumes" },
        { title: qsTr("Artistas"), subtitle: qsTr("Tu música por autor"), icon: "artists", tint: "#8656A7",
          view: "Artistas" },
        { title: qsTr("PlayList"), subtitle: qsTr("Tus selecciones"), icon: "playlists", tint: "#078083",
          view: "Listas" }
    ]

    spacing: Theme.px(17)
    height: Theme.px(210)

    Repeater {
        model: shortcuts.cards
        delegate: ShortcutCard {
            required property var modelData
            width: shortcuts.card_width
            title: modelData.title
            subtitle: modelData.subtitle
            icon_name: modelData.icon
            tint: modelData.tint !== "" ? modelData.tint : Theme.accent
            onClicked: shortcuts.open_section(modelData.view)
        }
    }
}
