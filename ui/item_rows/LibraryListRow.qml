import QtQuick
import Melvo

// One line of the library list, at list position `index`, showing the slot
// (`slot`) of the loaded page that holds its data; -1 while that page has
// not arrived. Its values are the roles of the row model it is the
// delegate of, one required property per page column it shows; the kind
// decides what it shows, and the parts it shows take the values from it.
Rectangle {
    id: row

    property MainContentHost host: null
    // Where the row lies, as its list page tells it.
    property RowPlace page: null
    required property int index
    required property int slot
    required property int kind
    required property string title
    required property string artist
    required property string album
    required property string duration
    required property string bitrate
    required property string format
    required property string size
    required property string year
    required property string genre
    required property int position
    required property bool favorite
    required property bool unavailable
    required property var cover
    required property double song_key
    required property string section_label
    // A folder's source, a group's or playlist's name, a folder heading's folder.
    required property string value
    required property string subtitle
    required property string label
    // The key the row hands on (see the row model).
    required property string open_key
    // Folder headings: the end position of the group.
    required property int group_end
    // A song of a folded folder group; a folded group's heading.
    required property bool hidden
    required property bool folded

    readonly property real s: Theme.scale
    readonly property bool song_list_view: host !== null && host.song_list_view
    // The row's top inside the list's visible area.
    readonly property real view_y: y + (page ? page.list_content_offset : 0)
    readonly property bool recent_group_start: host !== null && host.content_view === ViewKey.Recent
        && section_label !== ""
    readonly property bool selected: {
        const current = host ? host.selected_position : -1
        return kind === RowKind.Track && current >= 0 && position === current
    }

    // A row whose line was removed goes to the list's pool of rows to
    // reuse, where the list only leaves it undrawn: it stays where it was,
    // with its last song, among the list's rows for assistive technology
    // and for whatever walks them. It hides until the list takes it again.
    // A row pooled as it scrolls away keeps its line and lies out of view;
    // hiding and showing each of those would triple a scrolled frame.
    ListView.onPooled: if (index < 0) visible = false
    ListView.onReused: visible = true

    width: Math.max(0, (page ? page.list_width : 0) - 28 * s)
    height: host ? host.list_row_height : 0
    radius: 5 * s
    color: selected ? Theme.selected_song_fill
         : touch.containsMouse ? Theme.surface_9
         : song_list_view && ((slot % 2) + 2) % 2 === 1 ? Theme.surface_16
         : "transparent"

    // Every write and call goes through the host; with no host (a row
    // being torn down) the row does nothing.
    function clicked() {
        if (!host)
            return
        host.context_menu_key = 0
        if (kind === RowKind.FolderGroup) {
            if (open_key !== "")
                host.set_group_expanded(open_key, group_end)
        } else if (kind === RowKind.Track) {
            host.selected_position = position
        } else {
            return
        }
        host.list_focused = true
        // The host takes the keyboard focus to its own root.
        host.focus_list()
    }

    function double_clicked() {
        if (!host)
            return
        if (kind === RowKind.Track) {
            if (song_key > 0)
                host.play_song(song_key)
        } else if (kind === RowKind.Directory) {
            host.open_collection(FilterKind.Directory, value, open_key)
        } else if (kind === RowKind.Group || kind === RowKind.Playlist) {
            host.open_collection(host.content_view === ViewKey.Playlists ? FilterKind.Playlist
                                                                         : CatalogKeys.group_kind(host.content_view),
                                 value, open_key)
        }
    }

    function context_menu_at(px, py) {
        if (!song_list_view || kind !== RowKind.Track)
            return
        const list_width = page ? page.list_width : 0
        const x = list_width >= px + 8 * s + 196 * s ? px + 8 * s : Math.max(4 * s, px - 196 * s - 8 * s)
        RowData.open_song_menu(host, page, slot, song_key, favorite, position, x,
            (page ? page.list_viewport_y : 0) + view_y + py + 6 * s, s)
    }

    MouseArea {
        id: touch
        objectName: "row_touch"
        anchors.fill: parent
        enabled: row.slot >= 0
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: mouse => {
            if (mouse.button === Qt.RightButton)
                row.context_menu_at(mouse.x, mouse.y)
            else
                row.clicked()
        }
        // The first click of a double click already folded a folder group;
        // the double click itself does not fold it back.
        onDoubleClicked: mouse => {
            if (mouse.button === Qt.LeftButton)
                row.double_clicked()
        }

        // A group row (an album, artist or genre of a list) only opens its
        // collection, so it names what it opens. The tooltip's area is made
        // in this touch area, under the row's buttons: an area takes the
        // pointer from everything under it, so one laid over the whole row
        // kept the buttons' own tooltips from opening (the row's showed over
        // them) and the row's hover fill from following the pointer.
        // Over a song's cell or label that shows its text cut, the row's
        // tooltip is that whole text.
        LazyTooltip {
            text: row.kind === RowKind.Group ? qsTr("Abrir ") + row.value
                : row.cut_text !== "" ? row.cut_text
                : qsTr("Seleccionar canción o abrir/plegar carpeta")
        }
    }

    Rectangle {
        objectName: "loading_placeholder"
        visible: row.slot < 0
        // A short skeleton of the text to come, at most 180 px × s long.
        x: 8 * row.s
        y: (row.height - height) / 2
        width: Math.max(0, Math.min(row.width - 8 * row.s, 180 * row.s))
        height: 8 * row.s
        radius: 4 * row.s
        color: Theme.surface_4
        Accessible.role: Accessible.StaticText
        Accessible.name: qsTr("Cargando canción…")
    }

    Text {
        objectName: "recent_heading"
        visible: row.recent_group_start
        x: 8 * row.s
        // A day's name is short and shown whole, at its own width.
        height: 22 * row.s
        text: visible ? LabelTranslator.translate(row.section_label) : ""
        textFormat: Text.PlainText
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 13 * row.s
        font.weight: Font.Bold
        color: Theme.ink_8
    }

    Loader {
        objectName: "pick_toggle"
        active: row.kind === RowKind.Track && row.host !== null && row.host.selection_mode
        source: "TrackSelectButton.qml"
        onLoaded: {
            item.row_height = Qt.binding(() => row.height)
            item.slot = Qt.binding(() => row.slot)
            item.song_key = Qt.binding(() => row.song_key)
            item.group_key = Qt.binding(() => row.open_key)
            item.title = Qt.binding(() => row.title)
        }
    }

    readonly property string cut_text: {
        if (!touch.containsMouse)
            return ""
        if (track_row.visible)
            return track_row.cut_text_at(touch.mouseX - track_row.x)
        const bar = action_bar.item as ListRowActionBar
        return bar ? bar.cut_label_at(touch.mouseX - bar.x) : ""
    }

    TrackRow {
        id: track_row
        objectName: "track_row"
        visible: row.kind === RowKind.Track && !row.hidden && row.song_list_view
        host: visible ? row.host : null
        page: row.page
        slot: row.slot
        view_y: row.view_y
        title: row.title
        artist: row.artist
        album: row.album
        duration: row.duration
        bitrate: row.bitrate
        format: row.format
        size: row.size
        year: row.year
        genre: row.genre
        position: row.position
        favorite: row.favorite
        unavailable: row.unavailable
        cover: row.cover
        song_key: row.song_key
        section_label: row.section_label
    }

    // Loaded parts read the row through `list_row`, set once on load.
    Loader {
        id: action_bar
        objectName: "action_bar"
        active: row.kind === RowKind.Track && !row.song_list_view && !row.hidden
        source: "ListRowActionBar.qml"
        onLoaded: {
            item.host = Qt.binding(() => row.host)
            item.page = Qt.binding(() => row.page)
            item.row_index = Qt.binding(() => row.index)
            item.row_width = Qt.binding(() => row.width)
            item.label = Qt.binding(() => row.label)
            item.duration = Qt.binding(() => row.duration)
            item.unavailable = Qt.binding(() => row.unavailable)
            item.favorite = Qt.binding(() => row.favorite)
            item.song_key = Qt.binding(() => row.song_key)
        }
    }

    Loader {
        objectName: "folder_group_header"
        active: row.kind === RowKind.FolderGroup
        anchors.fill: parent
        source: "ListRowFolderGroup.qml"
        onLoaded: item.list_row = row
    }

    Loader {
        objectName: "folder_row"
        active: row.kind === RowKind.Directory
        anchors.fill: parent
        source: "ListRowFolder.qml"
        onLoaded: item.list_row = row
    }

    Loader {
        objectName: "playlist_row_button"
        active: row.kind === RowKind.Playlist
        y: (row.height - 58 * row.s) / 2
        source: "ListRowPlaylistButton.qml"
        onLoaded: {
            item.width = Qt.binding(() => Math.min(row.width, 420 * row.s))
            item.label = Qt.binding(() => row.label)
            item.tooltip_text = Qt.binding(() => qsTr("Abrir ") + row.value)
            item.clicked.connect(() => {
                if (row.value !== "" && row.host)
                    row.host.open_collection(FilterKind.Playlist, row.value, row.open_key)
            })
        }
    }

    Text {
        objectName: "group_label"
        visible: row.kind === RowKind.Group
        x: 8 * row.s
        width: Math.max(0, row.width - 16 * row.s)
        height: row.height
        text: visible ? row.label : ""
        textFormat: Text.PlainText
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 13 * row.s
        color: Theme.ink_10
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
