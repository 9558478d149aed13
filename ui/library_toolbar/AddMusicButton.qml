import QtQuick
import Melvo

// "Add music" and "Add folder" side by side against the right edge of the
// width they are given. Each state is chosen exactly when both buttons and the
// gap between them fit: full texts, then short texts, then icons alone. A
// button is never narrower than its label: where a label is wider than the
// button's usual width (Spanish "Agregar carpeta", "Música"), the button
// grows to it and its state needs that much more room.
Item {
    id: pair

    property real available_width: 0

    signal add_music()
    signal add_folder()

    readonly property real full_music_width: Math.max(Theme.px(164), music.width_for(full_music_text.implicitWidth, Theme.px(10)))
    readonly property real full_folder_width: Math.max(Theme.px(162), folder.width_for(full_folder_text.implicitWidth, Theme.px(10)))
    readonly property real short_music_width: Math.max(Theme.px(88), music.width_for(short_music_text.implicitWidth, Theme.px(6)))
    readonly property real short_folder_width: Math.max(Theme.px(90), folder.width_for(short_folder_text.implicitWidth, Theme.px(6)))
    // The room each state needs: both buttons and the gap between them.
    readonly property real full_width: full_music_width + full_folder_width + Theme.px(6)
    readonly property real short_width: short_music_width + short_folder_width + Theme.px(6)

    readonly property bool wide: available_width >= full_width
    readonly property bool medium: available_width >= short_width
    readonly property real folder_width: wide ? full_folder_width : medium ? short_folder_width : Theme.px(38)
    readonly property real music_width: wide ? full_music_width : medium ? short_music_width : Theme.px(38)

    width: available_width
    height: Theme.px(38)

    Text { id: full_music_text; visible: false; text: qsTr("Agregar música"); font: music.label_font }
    Text { id: full_folder_text; visible: false; text: qsTr("Agregar carpeta"); font: folder.label_font }
    Text { id: short_music_text; visible: false; text: qsTr("Música"); font: music.label_font }
    Text { id: short_folder_text; visible: false; text: qsTr("Carpeta"); font: folder.label_font }

    AddButton {
        id: music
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
        id: folder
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
