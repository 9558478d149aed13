import QtQuick
import Melvo

// One line of the library list, keyed by its list position (`row_index`)
// and the slot (`row_slot`) of the loaded page that holds its data; -1
// while that page has not arrived. The kind decides what it shows. The row
// reads its values once, here; the parts it shows take them from it.
Rectangle {
    id: row

    property var host: null
    property var page: null
    property int row_index: -1
    property int row_slot: -1

    readonly property real s: Theme.scale
    readonly property string kind: String(RowData.at(host, "row_kinds", row_slot, ""))
    readonly property bool song_list_view: host !== null && host.song_list_view === true
    readonly property bool content_hidden: RowData.at(host, "row_content_hidden", row_slot, false) === true
    // The row's top inside the list's visible area.
    readonly property real view_y: y + RowData.number(page, "list_content_offset")
    // The song's values for its song line, read together (see TrackRow).
    readonly property var cells: {
        const at = (name, fallback) => RowData.at(host, name, row_slot, fallback)
        return {
            title: at("row_titles", ""), artist: at("row_artists", ""), album: at("row_albums", ""),
            duration: at("row_durations", ""), bitrate: at("row_bitrates", ""), format: at("row_formats", ""),
            size: at("row_sizes", ""), year: at("row_years", ""), genre: at("row_genres", ""),
            position: at("row_positions", 0), favorite: at("row_favorites", false) === true,
            unavailable: at("row_unavailable", false) === true, cover: at("row_covers", ""),
            song_key: String(at("page_song_keys", "")), section_label: String(at("row_group_labels", ""))
        }
    }
    readonly property string song_key: cells.song_key
    readonly property string value: String(RowData.at(host, "row_values", row_slot, ""))
    readonly property string group_key: String(RowData.at(host, "row_group_keys", row_slot, ""))
    readonly property string title: String(cells.title)
    readonly property string subtitle: String(RowData.at(host, "row_subtitles", row_slot, ""))
    readonly property string label: String(RowData.at(host, "row_labels", row_slot, ""))
    readonly property bool favorite: cells.favorite
    readonly property bool unavailable: cells.unavailable
    readonly property bool collapsed: RowData.at(host, "row_collapsed", row_slot, false) === true
    readonly property bool recent_group_start: host !== null && host.content_view_name === CatalogKeys.view_recent
        && cells.section_label !== ""
    readonly property bool selected: {
        const current = RowData.number(host, "selected_position")
        return kind === CatalogKeys.row_track && current >= 0
            && Math.abs(Number(cells.position) - current) < 0.000001
    }

    width: Math.max(0, RowData.number(page, "list_width") - 28 * s)
    height: RowData.number(host, "list_row_height")
    radius: 5 * s
    color: selected ? Theme.selected_song_fill
         : touch.containsMouse ? Theme.surface_9
         : song_list_view && ((row_slot % 2) + 2) % 2 === 1 ? Theme.surface_16
         : "transparent"

    function set_host(name, value) {
        if (row.host)
            row.host[name] = value
    }

    function clicked() {
        set_host("context_menu_key", "")
        if (kind === CatalogKeys.row_folder_group) {
            if (group_key !== "")
                RowData.call(host, "set_group_expanded",
                             [group_key, Number(RowData.at(host, "row_group_indexes", row_slot, 0))])
        } else if (kind === CatalogKeys.row_track) {
            set_host("selected_position", Number(cells.position))
        } else {
            return
        }
        set_host("list_focused", true)
        // The host takes the keyboard focus to its own root.
        if (host && typeof host.focus_list === "function")
            host.focus_list()
        else if (host && typeof host.forceActiveFocus === "function")
            host.forceActiveFocus()
    }

    function double_clicked() {
        if (kind === CatalogKeys.row_track) {
            if (song_key !== "")
                RowData.call(host, "play_song", [song_key])
        }
        else if (kind === CatalogKeys.row_directory)
            RowData.call(host, "open_collection", [CatalogKeys.filter_directory, value, group_key])
        else if (kind === CatalogKeys.row_group || kind === CatalogKeys.row_playlist)
            RowData.call(host, "open_collection",
                         [host && host.content_view_name === CatalogKeys.view_playlists ? CatalogKeys.filter_playlist : String(host ? host.content_view_name : ""),
                          value, group_key])
    }

    function context_menu_at(px, py) {
        if (!song_list_view || kind !== CatalogKeys.row_track)
            return
        const list_width = RowData.number(page, "list_width")
        const x = list_width >= px + 8 * s + 196 * s ? px + 8 * s : Math.max(4 * s, px - 196 * s - 8 * s)
        RowData.open_song_menu(host, page, row_slot, song_key, favorite, cells.position, x,
            RowData.number(page, "list_viewport_y") + view_y + py + 6 * s, s)
    }

    MouseArea {
        id: touch
        anchors.fill: parent
        enabled: row.row_slot >= 0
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
    }

    LazyTooltip {
        text: qsTr("Seleccionar canción o abrir/plegar carpeta")
    }

    Rectangle {
        objectName: "loading_placeholder"
        visible: row.row_slot < 0
        x: 8 * row.s
        y: row.height / 2 - height / 2
        width: Math.max(0, row.width - 16 * row.s)
        height: Math.min(row.height, 14 * row.s)
        radius: height / 2
        color: Theme.surface_4
        Accessible.role: Accessible.StaticText
        Accessible.name: qsTr("Cargando canción…")
    }

    Text {
        objectName: "recent_heading"
        visible: row.recent_group_start
        x: 8 * row.s
        width: Math.max(0, row.width - 16 * row.s)
        height: 22 * row.s
        text: visible ? LabelTranslator.translate(row.cells.section_label) : ""
        textFormat: Text.PlainText
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 13 * row.s
        font.weight: Font.DemiBold
        color: Theme.muted_3
    }

    Loader {
        objectName: "pick_toggle"
        active: row.kind === CatalogKeys.row_track && row.host !== null && row.host.selection_mode === true
        source: "TrackSelectButton.qml"
        onLoaded: {
            item.host = Qt.binding(() => row.host)
            item.row_slot = Qt.binding(() => row.row_slot)
            item.song_key = Qt.binding(() => row.song_key)
            item.group_key = Qt.binding(() => row.group_key)
            item.title = Qt.binding(() => row.title)
        }
    }

    TrackRow {
        objectName: "track_row"
        visible: row.kind === CatalogKeys.row_track && !row.content_hidden && row.song_list_view
        host: visible ? row.host : null
        page: row.page
        row_slot: row.row_slot
        view_y: row.view_y
        cells: row.cells
    }

    // Loaded parts read the row through `list_row`, set once on load.
    Loader {
        objectName: "action_bar"
        active: row.kind === CatalogKeys.row_track && !row.song_list_view && !row.content_hidden
        source: "ListRowActionBar.qml"
        onLoaded: {
            item.host = Qt.binding(() => row.host)
            item.page = Qt.binding(() => row.page)
            item.row_index = Qt.binding(() => row.row_index)
            item.row_slot = Qt.binding(() => row.row_slot)
            item.row_width = Qt.binding(() => row.width)
            item.label = Qt.binding(() => row.label)
            item.unavailable = Qt.binding(() => row.unavailable)
            item.favorite = Qt.binding(() => row.favorite)
            item.song_key = Qt.binding(() => row.song_key)
        }
    }

    Loader {
        objectName: "folder_group_header"
        active: row.kind === CatalogKeys.row_folder_group
        anchors.fill: parent
        source: "ListRowFolderGroup.qml"
        onLoaded: item.list_row = row
    }

    Loader {
        objectName: "folder_row"
        active: row.kind === CatalogKeys.row_directory
        anchors.fill: parent
        source: "ListRowFolder.qml"
        onLoaded: item.list_row = row
    }

    Loader {
        objectName: "playlist_row_button"
        active: row.kind === CatalogKeys.row_playlist
        y: (row.height - 58 * row.s) / 2
        source: "ListRowPlaylistButton.qml"
        onLoaded: {
            item.width = Qt.binding(() => Math.min(row.width, 420 * row.s))
            item.label = Qt.binding(() => row.label)
            item.tooltip_text = Qt.binding(() => qsTr("Abrir ") + row.value)
            item.clicked.connect(() => {
                if (row.value !== "")
                    RowData.call(row.host, "open_collection", [CatalogKeys.filter_playlist, row.value, row.group_key])
            })
        }
    }

    Text {
        objectName: "group_label"
        visible: row.kind === CatalogKeys.row_group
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
