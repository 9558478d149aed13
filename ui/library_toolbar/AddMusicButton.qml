import QtQuick
import Melvo

// "Add music" and "Add folder" side by side against the right edge of the
// width they are given. Each state is chosen exactly when both buttons and the
// gap between them fit: full texts, then short texts, then icons alone.
Item {
    id: pair

    property real available_width: 0

    signal add_music()
    signal add_folder()

    readonly property bool wide: available_width >= Theme.px(332)
    readonly property bool medium: available_width >= Theme.px(184)
    readonly property real folder_width: Theme.px(wide ? 162 : medium ? 90 : 38)
    readonly property real music_width: Theme.px(wide ? 164 : medium ? 88 : 38)

    width: available_width
    height: Theme.px(38)

    AddButton {
        objectName: "add_music"
        x: pair.available_width - pair.folder_width - pair.music_width - Theme.px(6)
        width: pair.music_width
        icon_name: "music-plus"
        full_text: qsTr("Agregar música")
        label: pair.wide ? qsTr("Agregar música") : pair.medium ? qsTr("Música") : ""
        inner_padding: Theme.px(pair.wide ? 10 : 6)
        onClicked: pair.add_music()
    }

    AddButton {
        objectName: "add_folder"
        x: pair.available_width - pair.folder_width
        width: pair.folder_width
        icon_name: "folder-plus"
        full_text: qsTr("Agregar carpeta")
        label: pair.wide ? qsTr("Agregar carpeta") : pair.medium ? qsTr("Carpeta") : ""
        inner_padding: Theme.px(pair.wide ? 10 : 6)
        onClicked: pair.add_folder()
    }
}
