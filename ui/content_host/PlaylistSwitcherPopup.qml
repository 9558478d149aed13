pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Melvo

// The playlist switcher: "Toda mi música" or one playlist, found by name
// and paged by twelve. Choosing an entry only changes what the library
// shows; playback goes on. A press outside, Escape on an empty search and
// any change of what the host shows close it, and a closed switcher is
// gone for good: the next opening builds a new one.
Popup {
    id: popup

    property MainContentHost host: null

    readonly property real s: Theme.scale
    readonly property string search: host ? host.playlist_search : ""
    readonly property int page_offset: host ? host.playlist_page_offset : 0
    readonly property var rows: PlaylistPickerState.playlists
    readonly property int row_count: rows ? rows.length : 0
    readonly property bool pager_shown: page_offset > 0 || PlaylistPickerState.many_playlists
    readonly property real panel_width: Math.min((host ? host.width : 0) - 36 * s, 325 * s)
    // A footer too long for one line (the Spanish one at the default window)
    // wraps, and the panel grows by its extra lines.
    readonly property real footer_extra_height: footer.lineCount > 1
        ? footer.implicitHeight * (footer.lineCount - 1) / footer.lineCount : 0
    readonly property real panel_height: Math.min(161 + 44 * row_count + (pager_shown ? 36 : 0), 405) * s
        + footer_extra_height
    readonly property real inner_width: panel_width - 2 * 9 * s
    readonly property real input_width: Math.max(0, inner_width - 31 * s - (search === "" ? 10 : 36) * s)

    // Every edit starts again at the first page of the matching playlists.
    function search_edited(text: string) {
        if (!host)
            return
        host.playlist_search = text
        host.playlist_page_offset = 0
        PlaylistPickerState.refresh_playlists(text, 0)
    }

    // Closes the switcher first, then navigates.
    function choose(kind: int, name: string, key: string) {
        const target = host
        if (target)
            target.close_switcher()
        if (!target)
            return
        if (kind === FilterKind.Unfiltered)
            target.open_view(ViewKey.Songs)
        else
            target.open_collection(kind, name, key)
    }

    function focus_search() {
        search_input.forceActiveFocus()
    }

    // The clear button goes with the text it clears, so the keyboard goes
    // back to the field, where the next keys and Escape belong.
    function clear_search() {
        if (!host)
            return
        host.clear_playlist_search()
        focus_search()
    }

    parent: host
    x: 36 * s
    y: 48 * s
    width: panel_width
    height: panel_height
    margins: 0
    padding: 0
    modal: false
    focus: true
    closePolicy: Popup.CloseOnPressOutside
    enter: null
    exit: null
    // It opens with the keyboard in its search field.
    onOpened: focus_search()
    onClosed: {
        if (host && host.switcher_popup === popup)
            host.switcher_popup = null
        popup.destroy()
    }

    // The list picker that opened the switcher belongs to the view; when
    // the host turns to another view or collection, the switcher goes.
    Connections {
        target: popup.host
        function onContent_viewChanged() { popup.close() }
        function onFilter_categoryChanged() { popup.close() }
        function onFilter_valueChanged() { popup.close() }
    }

    background: Rectangle {
        color: Theme.surface_2
        border.width: 1
        border.color: Theme.accent_glow
        radius: 10 * popup.s
    }

    // A child, not the content item itself: its parts have ids. Escape
    // that the search field passes on (its search is empty) closes the
    // switcher.
    Item {
        objectName: "PlaylistSwitcherPanel"
        width: popup.width
        height: popup.height
        focus: true
        Keys.onPressed: (event) => {
            if (event.key !== Qt.Key_Escape)
                return
            event.accepted = true
            if (!event.isAutoRepeat)
                popup.close()
        }

        Rectangle {
            id: search_box
            objectName: "switcher_search_box"
            x: 9 * popup.s
            y: 9 * popup.s
            width: popup.inner_width
            height: 37 * popup.s
            radius: 8 * popup.s
            color: Theme.surface_7

            Icon {
                x: 10 * popup.s
                y: (search_box.height - height) / 2
                width: 14 * popup.s
                height: 14 * popup.s
                name: "search"
                color: Theme.muted_3
            }

            Repeater {
                model: popup.search === "" ? 1 : 0
                delegate: Text {
                    objectName: "PlaylistSearchPlaceholder"
                    x: 31 * popup.s
                    y: (search_box.height - height) / 2
                    text: qsTr("Buscar en PlayList…")
                    font.pixelSize: 13 * popup.s
                    color: Theme.muted_1
                    verticalAlignment: Text.AlignVCenter
                }
            }

            TextInput {
                id: search_input
                objectName: "switcher_search_input"
                x: 31 * popup.s
                width: popup.input_width
                height: search_box.height
                text: popup.search
                font.pixelSize: 13 * popup.s
                color: Theme.ink_4
                verticalAlignment: TextInput.AlignVCenter
                clip: true
                selectByMouse: true
                Accessible.role: Accessible.EditableText
                Accessible.name: qsTr("Buscar en PlayList")
                onTextEdited: popup.search_edited(text)
                Keys.onPressed: (event) => {
                    if (event.key === Qt.Key_Escape && popup.search !== "" && popup.host) {
                        popup.host.clear_playlist_search()
                        event.accepted = true
                    }
                }
            }

            Repeater {
                model: popup.search !== "" ? 1 : 0
                delegate: ActionButton {
                    objectName: "PlaylistSearchClearButton"
                    x: popup.inner_width - 28 * popup.s - 4 * popup.s
                    y: (search_box.height - 28 * popup.s) / 2
                    // Above the input, which it overlaps at the right end.
                    z: 1
                    width: 28 * popup.s
                    height: 28 * popup.s
                    radius: 7 * popup.s
                    keyboard_focusable: true
                    tooltip: qsTr("Borrar búsqueda")
                    onTriggered: popup.clear_search()

                    Icon {
                        anchors.centerIn: parent
                        width: 14 * popup.s
                        height: 14 * popup.s
                        name: "close"
                        color: Theme.ink_6
                    }
                }
            }
        }

        Text {
            id: title
            x: 9 * popup.s
            y: search_box.y + search_box.height + 5 * popup.s
            width: popup.inner_width
            height: 18 * popup.s
            text: qsTr("COLECCIONES")
            font.pixelSize: 13 * popup.s
            font.weight: Font.Bold
            color: Theme.muted_3
            verticalAlignment: Text.AlignVCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        SwitcherEntry {
            id: all_music
            objectName: "switcher_all_music"
            x: 9 * popup.s
            y: title.y + title.height + 5 * popup.s
            width: popup.inner_width
            title: qsTr("Toda mi música")
            subtitle: LabelTranslator.count_text(PlaylistPickerState.library_song_count, " canción", " canciones")
            current: popup.host ? popup.host.filter_category === FilterKind.Unfiltered : false
            onClicked: popup.choose(FilterKind.Unfiltered, "", "")
        }

        ListView {
            id: list
            objectName: "switcher_list"
            x: 9 * popup.s
            y: all_music.y + all_music.height + 5 * popup.s
            width: Math.max(popup.inner_width, 50)
            height: Math.max(0, popup.panel_height - 9 * popup.s - footer.implicitHeight - 5 * popup.s
                             - (popup.pager_shown ? 36 * popup.s + 5 * popup.s : 0) - y)
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: popup.rows
            Accessible.role: Accessible.List
            delegate: SwitcherEntry {
                required property var modelData
                required property int index
                readonly property int song_count: Number(modelData.song_count)
                readonly property int playlist_id: Number(modelData.id)
                objectName: "switcher_row_" + index
                width: list.width
                title: String(modelData.name)
                subtitle: LabelTranslator.count_text(song_count, " canción", " canciones")
                    + (popup.host && playlist_id === popup.host.playing_playlist_id ? qsTr(" · reproduciendo") : "")
                current: popup.host ? popup.host.filter_category === FilterKind.Playlist
                                      && popup.host.shown_playlist_id === playlist_id : false
                playing: popup.host ? popup.host.playing_playlist_id === playlist_id : false
                onClicked: popup.choose(FilterKind.Playlist, String(modelData.name), String(playlist_id))
            }
        }

        Repeater {
            model: popup.pager_shown ? 1 : 0
            delegate: Item {
                objectName: "PlaylistPagerBar"
                x: 9 * popup.s
                y: list.y + list.height + 5 * popup.s
                width: popup.inner_width
                height: 36 * popup.s

                PlaylistPageButton {
                    objectName: "switcher_previous"
                    visible: popup.page_offset > 0
                    label: qsTr("Anterior")
                    anchors.verticalCenter: parent.verticalCenter
                    onClicked: popup.host?.turn_playlist_page(-1)
                }

                PlaylistPageButton {
                    objectName: "switcher_next"
                    visible: PlaylistPickerState.many_playlists
                    label: qsTr("Siguiente")
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    onClicked: popup.host?.turn_playlist_page(1)
                }
            }
        }

        Text {
            id: footer
            objectName: "switcher_footer"
            x: 9 * popup.s
            y: popup.panel_height - 9 * popup.s - height
            width: popup.inner_width
            text: qsTr("Explora otra PlayList sin detener la reproducción.")
            font.pixelSize: 13 * popup.s
            color: Theme.muted_3
            wrapMode: Text.WordWrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
