pragma ComponentBehavior: Bound

import QtQuick
import Melvo

// The library list of the current view: one reused row per visible line of
// the virtual-scroll model (each row's data is the slot of the loaded page
// that holds it), framed by the open playlist's card and header, the
// "Mis PlayList" side panel, the column captions and the "Columnas" button.
// Everything shown is read from the content host; the page only reports
// scrolling (paging requests) back to it. The parent gives the page its
// place and size: the page's own width is the width of its column.
//
// Host members read: content_view, filter_category, row_count,
// row_window_start, row_window_size, plain_song_list_shown (the "Columnas"
// button), song_list_view (the column captions), category_overview_active
// (the artist browser), list_loading or library_searching, rows_on_demand,
// song_rows, shown_playlist_id, list_scroll (shared both ways),
// artist_card_width, artist_window_first and artist_window_count (written);
// the rows read the per-row lists. Host callbacks raised:
// load_catalog_page(±1), list_height_changed() with the list's visible
// height and, from the rows and the song menu, the main window's song
// callbacks. The host is typed, so this page is made by type only by files
// the host loads by file name (Qt 6.4 cannot load files that name each
// other).
Item {
    id: list_page

    property MainContentHost host: null
    // The row model: the catalog's CatalogRows (a slot per list line).
    property RowModel model: host ? host.song_rows : null
    // Slots for the components of the neighbouring views; each is created
    // while its condition holds and placed by the page.
    property Component side_panel_component: null
    property Component header_component: null
    property Component artist_browser_component: null
    // The song context menu open now, null while none is, and what destroys
    // it once it is closed. Untyped: naming the menu's type would load the
    // controls' templates with the page.
    property var song_menu: null
    property var song_menu_done: null
    // A menu still open when the page goes is deleted with the page and
    // closes while it is being deleted, when destroying it fails.
    Component.onDestruction: {
        if (song_menu && song_menu_done)
            song_menu.closed.disconnect(song_menu_done)
    }

    signal song_menu_requested()

    readonly property real s: Theme.scale
    readonly property int view_name: host ? host.content_view : -1
    readonly property int library_scope: host ? host.filter_category : FilterKind.Unfiltered
    readonly property int row_count: host ? host.row_count : 0
    readonly property bool playlist_open: view_name === ViewKey.Playlists && library_scope === FilterKind.Playlist
    readonly property bool browsing_playlists: view_name === ViewKey.Playlists && library_scope === FilterKind.Unfiltered
    readonly property bool add_songs_open: view_name === ViewKey.Songs && PlaylistPickerState.picker_playlist_id >= 0
    readonly property bool columns_button_shown: host !== null && host.plain_song_list_shown
    // Song tables have their column captions above the rows.
    readonly property bool song_table_shown: host !== null && host.song_list_view
    // Without a browser to show the list stays.
    readonly property bool artist_browser_open: host !== null && host.category_overview_active
        && artist_browser_component !== null
    readonly property bool list_loading: host !== null && (host.list_loading || host.library_searching)

    readonly property real page_width: width
    // Read from the view's own values in one step: between opening a
    // playlist and going back to all of them, the two flags above change
    // one after the other, and a side band that went away in between took
    // the playlists panel (and its page) with it.
    readonly property bool playlists_shown: view_name === ViewKey.Playlists
        && (library_scope === FilterKind.Unfiltered || library_scope === FilterKind.Playlist)
    // The "Mis PlayList" band comes only where the songs beside it keep
    // the row width they have at the window's default size (a 1,300 px
    // window had given them 48 px less than a 1,100 px one), and from a
    // 620 px page in any case.
    readonly property real side_panel_width: playlists_shown
        && page_width >= Math.max(620 * s, 248 * s + 28 * s + RowData.reference_width(s, 0)) ? 248 * s : 0
    readonly property real main_width: page_width - side_panel_width
    // The band above the rows holds the column captions and the "Columnas"
    // button, so neither lies over the first row.
    // An open playlist's header is 167 px high, more where its labels need
    // further lines; the rows start 2 px below it.
    readonly property real playlist_header_height: playlist_header_slot.item ? playlist_header_slot.height : 167 * s
    readonly property real header_height: playlist_open ? playlist_header_height + 2 * s
        : add_songs_open || song_table_shown ? 44 * s : 0
    readonly property real list_height: Math.max(0, height - header_height)
    readonly property bool list_visible: !artist_browser_open && !(playlist_open && row_count === 0)
        && !(browsing_playlists && side_panel_width > 0)

    // What the rows and the host read of the list.
    readonly property real list_width: main_width
    readonly property real list_viewport_y: header_height
    readonly property real list_visible_height: list_height
    readonly property real list_content_height: list.contentHeight
    // 0 at the top, negative as the content moves up.
    readonly property real list_scroll_y: -(list.contentY - list.originY)
    readonly property real list_content_offset: list_scroll_y
    readonly property bool list_empty: list.count === 0

    // The song of a list position, read from its row: 0 for a position
    // not on screen, a row whose page is not loaded, or a row of no song.
    function song_key_at_row(row: int): double {
        const item = row >= 0 ? list.itemAtIndex(row) as LibraryListRow : null
        return item ? item.song_key : 0
    }

    // A song dragged by its grip: its key, label and list position, and
    // the pointer's height in the list's own coordinates.
    property double drag_key: 0
    property string drag_label: ""
    property int drag_row: -1
    property real drag_y: 0
    readonly property var drop_place: drag_key > 0 ? drop_place_at(drag_y) : null

    // Where a song dropped at `y` (the list's own coordinates) lands: next
    // to the row under the pointer, after it on its lower half and before
    // it on its upper half; below the last row, after the last one. None
    // outside the list and on a row whose page is not loaded.
    function drop_place_at(y: real): var {
        if (y < 0 || y > list.height || list.count === 0)
            return null
        const content_y = y + list.contentY
        let row = list.indexAt(1, content_y)
        let past_end = false
        if (row < 0) {
            const last = list.itemAtIndex(list.count - 1)
            if (!last || content_y < last.y + last.height)
                return null
            row = list.count - 1
            past_end = true
        }
        const item = list.itemAtIndex(row) as LibraryListRow
        if (!item || item.song_key <= 0)
            return null
        const after = past_end || content_y - item.y >= item.height / 2
        return { row: row, key: item.song_key, after: after,
                 line_y: item.y - list.contentY + (after ? item.height : 0) }
    }

    function end_drag() {
        drag_key = 0
        drag_label = ""
        drag_row = -1
    }

    // The drop: nothing moves onto itself or next to itself on the side
    // it already is.
    function drop_dragged(song_key: double, row: int, scene_y: real) {
        const place = drop_place_at(list.mapFromItem(null, 0, scene_y).y)
        end_drag()
        if (!place || !host || song_key <= 0 || place.key === song_key)
            return
        if ((place.row === row - 1 && place.after) || (place.row === row + 1 && !place.after))
            return
        host.move_playlist_track(song_key, place.key, place.after)
    }

    // What the rows know of the page.
    readonly property RowPlace row_place: RowPlace {
        list_width: list_page.list_width
        list_viewport_y: list_page.list_viewport_y
        list_content_offset: list_page.list_content_offset
        page_height: list_page.height
        dragged_key: list_page.drag_key
        onSong_menu_requested: list_page.open_song_menu()
        onDrag_moved: (song_key, label, row, scene_y) => {
            list_page.drag_key = song_key
            list_page.drag_label = label
            list_page.drag_row = row
            list_page.drag_y = list.mapFromItem(null, 0, scene_y).y
        }
        onDrag_released: (song_key, row, scene_y) => list_page.drop_dragged(song_key, row, scene_y)
        onDrag_cancelled: list_page.end_drag()
    }

    function scroll_list_to(y) {
        const top = list.originY
        const bottom = list.originY + Math.max(0, list.contentHeight - list.height)
        list.contentY = Math.min(Math.max(top - y, top), bottom)
    }

    // Paging of the loaded window: a scroll near either edge of the loaded
    // rows asks the host for the neighbouring page. A list whose rows are
    // fetched for what is visible (rows on demand) is never paged.
    function list_scrolled() {
        if (!host || host.rows_on_demand || list_loading)
            return
        const offset = host.row_window_start
        const count = host.row_window_size
        if (list_height - list_scroll_y >= list.contentHeight - 120 * s && offset + count < row_count) {
            host.load_catalog_page(1)
            return
        }
        if (list_scroll_y >= -48 * s && offset > 0)
            host.load_catalog_page(-1)
    }

    // The host's row logic needs the list's visible height before it can
    // fetch the rows in view. Only changes after the page is made count:
    // creating the page alone reports nothing and asks for no rows.
    property bool reports_height: false
    Component.onCompleted: reports_height = true
    // Told once the change has settled, not from inside it: the host's
    // answer (the rows in view, the open playlist's header with its count)
    // can change the heights this one is made of.
    onList_visible_heightChanged: {
        if (reports_height)
            height_report.restart()
    }
    Timer {
        id: height_report
        interval: 0
        onTriggered: {
            if (list_page.host)
                list_page.host.list_height_changed(list_page.list_visible_height, list_page.list_scroll_y,
                                                   list_page.list_content_height)
        }
    }

    // Opens a fresh song context menu for the song the opener wrote on the
    // host; the menu open before it closes first, so there is never two. A
    // closed menu destroys itself, and `song_menu` then reads null of
    // itself: nothing of the page runs when a menu closes, since a menu
    // also closes while the page is being torn down.
    function open_song_menu() {
        if (list_page.song_menu) {
            const old = list_page.song_menu
            list_page.song_menu = null
            old.close()
        }
        // Made from its file by name, so the menu's types are read on its
        // first opening rather than with the page.
        const menu = Qt.createComponent("SongContextMenu.qml").createObject(list_page, { host: list_page.host })
        const done = () => menu.destroy()
        menu.closed.connect(done)
        list_page.song_menu_done = done
        list_page.song_menu = menu
        list_page.song_menu.open()
        list_page.song_menu_requested()
    }

    // The host's scroll offset and the list's are one value.
    property bool syncing_scroll: false
    onList_scroll_yChanged: {
        if (syncing_scroll || !host)
            return
        // The list moved of itself (the user, the scroll bar): a place
        // still waiting for its rows is given up.
        scroll_waiting = false
        syncing_scroll = true
        host.list_scroll = list_scroll_y
        syncing_scroll = false
    }
    // A place the host sets can come before the rows that reach it: going
    // back to a list from a page of another kind (the home page, a shorter
    // list) gives the list its old offset while it still holds the other
    // view's rows, and its page only later. The host's offset then stays
    // as it was asked and the list takes it as soon as its content is
    // tall enough.
    property bool scroll_waiting: false
    function follow_host_scroll() {
        if (!host)
            return
        const wanted = host.list_scroll || 0
        syncing_scroll = true
        scroll_list_to(wanted)
        syncing_scroll = false
        scroll_waiting = Math.abs(list_scroll_y - wanted) >= 0.5
    }
    Connections {
        target: list_page.host
        function onList_scrollChanged() {
            if (!list_page.syncing_scroll)
                list_page.follow_host_scroll()
        }
    }
    Connections {
        target: list
        enabled: list_page.scroll_waiting
        function onContentHeightChanged() { list_page.follow_host_scroll() }
        function onHeightChanged() { list_page.follow_host_scroll() }
    }

    // The "Mis PlayList" panel gets the page's host and, once it has it,
    // runs its start-up step: every new panel starts on the first page.
    Loader {
        id: side_panel
        objectName: "side_panel"
        active: list_page.side_panel_width > 0 && list_page.side_panel_component !== null
        sourceComponent: list_page.side_panel_component
        width: list_page.side_panel_width - 12 * list_page.s
        height: list_page.height
        onLoaded: {
            side_panel.item.host = Qt.binding(() => list_page.host)
            side_panel.item.start_up()
        }
    }

    Item {
        id: main_area
        objectName: "main_area"
        x: list_page.side_panel_width
        width: list_page.main_width
        height: list_page.height
        clip: true

        PlaylistPrompt {
            objectName: "playlist_prompt"
            visible: list_page.browsing_playlists && list_page.side_panel_width > 0
            anchors.fill: parent
        }

        Rectangle {
            objectName: "open_playlist_card"
            visible: list_page.playlist_open
            anchors.fill: parent
            color: Theme.surface_16
            border.width: 1
            border.color: Theme.surface_5
            radius: 10 * list_page.s
        }

        // As high as the header makes itself.
        Loader {
            id: playlist_header_slot
            objectName: "playlist_header"
            active: list_page.playlist_open && list_page.header_component !== null
            width: list_page.main_width
            sourceComponent: list_page.header_component
            onLoaded: item.host = Qt.binding(() => list_page.host)
        }

        EmptyPlaylistState {
            objectName: "empty_playlist_state"
            visible: list_page.playlist_open && list_page.row_count === 0
            y: list_page.playlist_header_height
            width: list_page.main_width
            height: Math.max(0, list_page.height - y)
            loading: list_page.list_loading
            playlist_id: list_page.host ? list_page.host.shown_playlist_id : -1
        }

        CatalogColumnHeader {
            objectName: "column_header"
            visible: list_page.add_songs_open || (list_page.song_table_shown && !list_page.playlist_open)
            y: list_page.playlist_open ? list_page.header_height - height : 0
            host: list_page.host
            list_width: list_page.list_width
        }

        ColumnsButton {
            objectName: "columns_button"
            visible: list_page.columns_button_shown
            // In the band above the rows, over the column captions' empty
            // slot at their right end.
            z: 1
            x: Math.max(0, list_page.main_width - 28 * list_page.s - 112 * list_page.s)
            y: 5 * list_page.s
            width: 112 * list_page.s
            height: 34 * list_page.s
            host: list_page.host
        }

        Loader {
            id: artist_slot
            objectName: "artist_browser"
            active: list_page.artist_browser_open && list_page.artist_browser_component !== null
            width: list_page.main_width
            height: list_page.height
            sourceComponent: list_page.artist_browser_component
            // The browser's card window is mirrored into the host, which
            // keeps the last values once the browser is gone. The browser
            // is whatever the slot's component makes, so its members are
            // read by name; a member it lacks leaves the host's value.
            function browser_value(name: string): var {
                const browser = item
                return browser && name in browser ? browser[name] : undefined
            }
            // The host is written through the page, never through a local
            // copy: qmlcachegen 6.4 crashes compiling such a write.
            function mirror() {
                if (!item || !list_page.host)
                    return
                const card_width = browser_value("card_width")
                const window_first = browser_value("window_first")
                const window_count = browser_value("window_count")
                if (card_width !== undefined)
                    list_page.host.artist_card_width = card_width
                if (window_first !== undefined)
                    list_page.host.artist_window_first = window_first
                if (window_count !== undefined)
                    list_page.host.artist_window_count = window_count
            }
            onLoaded: {
                // The browser reads the page's content host.
                if ("host" in item)
                    item["host"] = Qt.binding(() => list_page.host)
                mirror()
            }
            Connections {
                target: artist_slot.item
                ignoreUnknownSignals: true
                function onCard_widthChanged() { artist_slot.mirror() }
                function onWindow_firstChanged() { artist_slot.mirror() }
                function onWindow_countChanged() { artist_slot.mirror() }
            }
        }

        ListView {
            id: list
            objectName: "list"
            y: list_page.header_height
            width: list_page.main_width
            height: list_page.list_height
            visible: list_page.list_visible
            clip: true
            model: list_page.model
            reuseItems: true
            cacheBuffer: 0
            boundsBehavior: Flickable.StopAtBounds
            Accessible.role: Accessible.List
            onMovingChanged: if (moving) list_page.list_scrolled()
            onContentYChanged: if (moving) list_page.list_scrolled()
            // The row takes its values from the model's roles.
            delegate: LibraryListRow {
                host: list_page.host
                page: list_page.row_place
            }
        }

        // The moving row: the dragged song's line under the pointer, kept
        // within the list; the drop line is drawn over it.
        Rectangle {
            objectName: "drag_row"
            visible: list_page.drag_key > 0
            width: Math.max(0, list_page.list_width - 28 * list_page.s)
            height: list_page.host ? list_page.host.list_row_height : 34 * list_page.s
            y: list.y + Math.max(0, Math.min(list_page.drag_y - height / 2, list.height - height))
            radius: 5 * list_page.s
            color: Theme.surface_9
            border.width: 1
            border.color: Theme.accent
            Text {
                objectName: "drag_row_label"
                x: 8
                width: Math.max(0, parent.width - 16)
                height: parent.height
                text: list_page.drag_label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: 13 * list_page.s
                color: Theme.ink_10
            }
        }

        // The line between the rows where the dragged song would land.
        Rectangle {
            objectName: "drop_line"
            visible: list_page.drop_place !== null
            x: 2 * list_page.s
            y: list.y + (list_page.drop_place ? list_page.drop_place.line_y : 0) - height / 2
            width: Math.max(0, list_page.list_width - 32 * list_page.s)
            height: 2 * list_page.s
            radius: height / 2
            color: Theme.accent
        }

        ListScrollBar {
            id: scroll_bar
            objectName: "scroll_bar"
            visible: list_page.list_height > 0 && list_page.list_visible
                     && list_page.list_height < list.contentHeight
            x: list_page.main_width - 23 * list_page.s
            y: list_page.header_height
            height: list_page.list_height
            content_height: list.contentHeight
            viewport_height: list_page.list_height
            accessible_label: qsTr("Desplazamiento de la biblioteca")
            value: list_page.list_scroll_y
            onValueChanged: {
                if (Math.abs(value - list_page.list_scroll_y) >= 1e-6)
                    list_page.scroll_list_to(value)
                // The bar's value follows the list again after its own move.
                value = Qt.binding(() => list_page.list_scroll_y)
            }
            onScrolled: list_page.list_scrolled()
        }
    }
}
