import QtQuick
import Melvo

// Header of the playlists view: its title and the actions that create a
// playlist and import one from an M3U file. Creating only asks the content
// host's playlist dialog layer for its create form; importing is a call of
// the host, whose handler asks for the file and reports the outcome.
Item {
    id: header

    // The content host, read weakly: once it is gone the buttons do nothing.
    property MainContentHost host: null

    readonly property real row_spacing: Theme.px(8)
    readonly property real buttons_width: create_button.width + import_button.width + 2 * row_spacing

    implicitWidth: buttons_width + title_label.implicitWidth
    implicitHeight: Theme.px(44)
    height: implicitHeight

    // The buttons never shrink: only the title gives way, down to nothing.
    Text {
        id: title_label
        objectName: "title_label"
        width: Math.max(0, header.width - header.buttons_width)
        height: header.height
        text: qsTr("Mis PlayList")
        textFormat: Text.PlainText
        font.pixelSize: Theme.px(15)
        font.weight: Font.Bold
        color: Theme.ink_8
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        wrapMode: Text.NoWrap
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    HeaderActionButton {
        id: create_button
        objectName: "create_button"
        x: title_label.width + header.row_spacing
        button_height: Theme.px(32)
        icon: "plus"
        text: qsTr("Crear PlayList")
        onClicked: {
            const host = header.host
            if (!host)
                return
            host.playlist_action = "create"
            host.playlist_action_text = ""
        }
    }

    HeaderActionButton {
        id: import_button
        objectName: "import_button"
        x: create_button.x + create_button.width + header.row_spacing
        button_height: Theme.px(32)
        text: qsTr("Importar M3U")
        onClicked: {
            if (header.host)
                header.host.import_m3u()
        }
    }
}
