import QtQuick
import Melvo

// Fills the main area while the playlists are browsed beside the side
// panel and none is open yet.
Rectangle {
    id: prompt

    color: Theme.surface_16
    border.width: 1
    border.color: Theme.surface_5
    radius: 10 * Theme.scale

    Text {
        objectName: "message"
        x: (prompt.width - width) / 2
        y: (prompt.height - height) / 2
        text: qsTr("Selecciona una PlayList para ver sus canciones")
        // The window's text size at the interface size.
        font.pixelSize: Theme.px(13)
        color: Theme.muted_3
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
