pragma ComponentBehavior: Bound

import QtQuick
import Melvo

// The head of an open playlist on the library list: its cover, name, song
// count and description, a note while it is the playlist that plays, a hint
// that its songs can be dragged into a new order, and its six actions (play,
// add songs, edit, export, delete, back). It keeps nothing of its own: every
// value is the content host's, and every action is a host callback or a
// host property the playlist dialogs follow. While the host is gone it shows
// empty values and does nothing.
//
// Below 440 px (at the interface size) the three first actions show their
// icons alone and the note and the hint go; tooltips and accessible names
// keep the whole texts. Wider, every label and the hint show whole: buttons
// that do not fit their row beside each other continue on a line below, and
// a hint that does not fit beside the last buttons takes a line of its own,
// the header growing by those lines.
Item {
    id: header

    property MainContentHost host: null

    readonly property int playlist_id: host ? host.shown_playlist_id : -1
    readonly property string playlist_name: host ? host.shown_playlist_name : ""
    readonly property string description: host ? host.shown_playlist_description : ""
    readonly property var cover: host ? host.playlist_editor_cover : undefined
    readonly property int playing_playlist_id: host ? host.playing_playlist_id : -1
    readonly property int song_count: host ? host.row_count : 0

    readonly property bool narrow: width < Theme.px(440)
    // No open playlist (a deleted one, before the page goes) is never the
    // one playing, even while nothing plays either.
    readonly property bool playing_shown: !narrow && playlist_id >= 0 && playing_playlist_id === playlist_id
    readonly property bool hint_shown: !narrow && song_count > 0

    readonly property real padding: Theme.px(12)
    readonly property real row_spacing: Theme.px(7)
    readonly property real row_width: Math.max(0, width - 2 * padding)
    readonly property real tile_size: Theme.px(60)
    // Beside the last secondary button while it fits there whole in the
    // row's two lines, else on a line of its own below the buttons.
    readonly property real hint_room: secondary_actions.width - back_button.x - back_button.width - row_spacing
    readonly property bool hint_beside: hint_room > 0 && hint_measure.lineCount <= 2
        && hint_measure.contentWidth <= hint_room && hint_measure.contentHeight <= Theme.px(32)
    readonly property real content_bottom: hint_shown && !hint_beside ? reorder_hint.y + reorder_hint.height
                                                                      : secondary_actions.y + secondary_actions.height

    // 5 px are left over below the rows, above the bottom padding.
    height: Math.max(Theme.px(167), content_bottom + padding + Theme.px(5))

    function play() {
        if (host)
            host.play_collection()
    }

    // The picker opens only for a stored playlist.
    function add_songs() {
        if (playlist_id > 0)
            PlaylistPickerState.open_picker(String(playlist_id))
    }

    // The rename form opens on the action; its name field then gets the
    // current name.
    function edit() {
        if (!host)
            return
        host.playlist_action = "rename"
        host.playlist_name_input = playlist_name
    }

    function export_playlist() {
        if (host)
            host.export_m3u()
    }

    function delete_playlist() {
        if (host)
            host.playlist_action = "delete"
    }

    function back() {
        if (host)
            host.close_collection()
    }

    Text {
        id: hint_measure
        visible: false
        width: Math.max(0, header.hint_room)
        text: reorder_hint.text
        font: reorder_hint.font
        wrapMode: Text.WordWrap
    }

    Item {
        id: summary_row
        objectName: "summary_row"
        x: header.padding
        y: header.padding
        width: header.row_width
        height: header.tile_size

        Rectangle {
            objectName: "cover_frame"
            width: header.tile_size
            height: header.tile_size
            radius: Theme.px(8)
            color: Theme.surface_3

            Icon {
                objectName: "cover_placeholder"
                x: Theme.px(17)
                y: Theme.px(17)
                width: Theme.px(26)
                height: Theme.px(26)
                name: "playlists"
                color: Theme.accent
            }

            // Drawn over the placeholder, so a cover hides it.
            FittedImage {
                objectName: "cover_image"
                anchors.fill: parent
                crop: true
                radius: Theme.px(8)
                image: header.cover
                Accessible.role: Accessible.Graphic
            }
        }

        Column {
            id: title_block
            objectName: "title_block"
            x: header.tile_size + Theme.px(12)
            width: Math.max(0, summary_row.width - x
                - (playing_note.visible && !playing_note.beside_buttons ? playing_note.width + Theme.px(12) : 0))
            readonly property real first_line_height: title_text.implicitHeight
            // Centred while the lines fit, else from the top.
            y: Math.max(0, (summary_row.height - height) / 2)
            // 8 px at every interface size while the lines fit the tile's
            // height with it; three lines in the interface's font do not,
            // and would run into the buttons below, so the gaps give way
            // first.
            readonly property real lines_height: title_text.implicitHeight + subtitle_text.implicitHeight
                + (extra_line.item ? extra_line.item.implicitHeight : 0)
            readonly property int gaps: extra_line.item ? 2 : 1
            spacing: Math.max(0, Math.min(8, (summary_row.height - lines_height) / gaps))

            Text {
                id: title_text
                objectName: "title_text"
                width: title_block.width
                text: header.playlist_name
                textFormat: Text.PlainText
                font.pixelSize: Theme.px(20)
                font.weight: Font.Bold
                color: Theme.ink_7
                elide: Text.ElideRight
                maximumLineCount: 1
                Accessible.role: Accessible.StaticText
                Accessible.name: header.playlist_name
            }

            Text {
                id: subtitle_text
                objectName: "subtitle_text"
                width: title_block.width
                text: LabelTranslator.count_text(header.song_count, " canción · PlayList local", " canciones · PlayList local")
                textFormat: Text.PlainText
                font.pixelSize: Theme.px(13)
                color: Theme.muted_3
                clip: true
                maximumLineCount: 1
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            // The description, shown as stored; one of spaces counts too.
            Repeater {
                id: extra_line
                readonly property Item item: count > 0 ? itemAt(0) : null
                model: header.description !== "" ? 1 : 0
                delegate: Text {
                    objectName: "title_extra_text"
                    width: title_block.width
                    text: header.description
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.px(13)
                    color: Theme.muted_3
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }

    Flow {
        id: primary_actions
        objectName: "primary_actions"
        x: header.padding
        y: summary_row.y + summary_row.height + header.row_spacing
        width: header.row_width
        spacing: header.row_spacing
        readonly property real buttons_end: edit_button.x + edit_button.width

        HeaderActionButton {
            id: play_button
            objectName: "play_button"
            icon: "play"
            text: header.narrow ? "" : qsTr("Reproducir")
            tooltip: qsTr("Reproducir PlayList")
            onClicked: header.play()
        }

        HeaderActionButton {
            id: add_songs_button
            objectName: "add_songs_button"
            icon: "music-plus"
            text: header.narrow ? "" : qsTr("Añadir canciones")
            tooltip: qsTr("Añadir canciones")
            onClicked: header.add_songs()
        }

        HeaderActionButton {
            id: edit_button
            objectName: "edit_button"
            icon: "edit"
            text: header.narrow ? "" : qsTr("Editar PlayList")
            tooltip: qsTr("Editar PlayList")
            onClicked: header.edit()
        }
    }

    // At the primary row's right end, on the line of its last button.
    // Where the buttons leave it no room, it goes to the right end of the
    // title's row instead, which gives up the width, so the note is always
    // shown whole.
    Text {
        id: playing_note
        objectName: "primary_status_text"
        visible: header.playing_shown
        readonly property bool beside_buttons: primary_actions.buttons_end + header.row_spacing + width
            <= primary_actions.width
        x: header.padding + header.row_width - width
        y: beside_buttons ? primary_actions.y + edit_button.y + (edit_button.height - height) / 2
                          : summary_row.y + title_block.y
        width: implicitWidth
        height: beside_buttons ? implicitHeight : Math.max(implicitHeight, title_block.first_line_height)
        text: qsTr("En reproducción")
        textFormat: Text.PlainText
        font.pixelSize: Theme.px(13)
        color: Theme.tint_4
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Flow {
        id: secondary_actions
        objectName: "secondary_actions"
        x: header.padding
        y: primary_actions.y + primary_actions.height + header.row_spacing
        width: header.row_width
        spacing: header.row_spacing

        HeaderActionButton {
            id: export_button
            objectName: "export_button"
            text: qsTr("Exportar")
            onClicked: header.export_playlist()
        }

        HeaderActionButton {
            id: delete_button
            objectName: "delete_button"
            text: qsTr("Eliminar")
            onClicked: header.delete_playlist()
        }

        HeaderActionButton {
            id: back_button
            objectName: "back_button"
            text: qsTr("Volver a PlayList")
            onClicked: header.back()
        }
    }

    // Beside the last button it takes what the buttons leave, in up to two
    // lines of the buttons' height; on its own line it wraps at the row's
    // width.
    Text {
        id: reorder_hint
        objectName: "secondary_status_text"
        visible: header.hint_shown
        x: header.padding + (header.hint_beside ? back_button.x + back_button.width + header.row_spacing : 0)
        y: header.hint_beside ? secondary_actions.y + back_button.y
                              : secondary_actions.y + secondary_actions.height + header.row_spacing
        width: header.hint_beside ? header.hint_room : header.row_width
        height: header.hint_beside ? back_button.height : undefined
        text: qsTr("Arrastra las canciones para cambiar su orden")
        textFormat: Text.PlainText
        font.pixelSize: Theme.px(13)
        color: Theme.muted_3
        wrapMode: Text.WordWrap
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
