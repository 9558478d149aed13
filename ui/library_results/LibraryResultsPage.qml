import QtQuick
import Melvo

// The library pages under the toolbar: the add-songs picker's header (its
// title, search field, selection row and counter row), the header of the
// individual files or of the playlists, the home page, and the library list
// with its pager summary. It reads the content host through `host` and hands
// every action back to it; while the host is gone it reads empty values and
// forwards nothing.
Item {
    id: page

    property MainContentHost host: null

    // Two-way with the host's library search text.
    property string search_text: host ? String(host.search_text) : ""
    // The picker's search field has the keyboard focus.
    readonly property bool search_focused: picker_loader.item !== null && picker_field_focused
    // The loaded header's own focus flag, as it last reported it.
    property bool picker_field_focused: false
    // The user edited the picker's search field; the argument is its text.
    signal search_edited(string text)
    // The library list, for the host's watch of its visible height; null
    // until it is made.
    // The list page once made, else null. Untyped, and the page is loaded
    // by file name: naming its type would read its files (the list, its
    // rows, the captions, the bar) with the window, whether it is made or not.
    readonly property var list_page: list_loader.item

    // Host values, read weakly.
    readonly property int view_name: host ? host.content_view : -1

    readonly property real side_margin: Theme.px(36)
    readonly property real header_width: Math.max(0, width - 2 * side_margin)
    readonly property real page_spacing: Theme.px(6)

    // The picker's header shows in the songs view while songs are being
    // picked for a playlist; leaving the view hides it without closing it.
    readonly property bool picker_shown: view_name === ViewKey.Songs && PlaylistPickerState.picker_playlist_id >= 0
    readonly property bool home_shown: view_name === ViewKey.Home
    // The folders view shows its browser until a folder is opened, then the
    // open folder's row above its songs.
    readonly property bool folder_browser_shown: view_name === ViewKey.Folders && view_scope === FilterKind.Unfiltered
    readonly property bool folder_tree_shown: view_name === ViewKey.Folders && view_scope !== FilterKind.Unfiltered

    // A number the host may not have yet reads 0.
    function host_number(name: string): int {
        return host && host[name] !== undefined ? Number(host[name]) : 0
    }

    // Song actions go to the host with the row id; an empty id raises nothing.
    function song_action(callback: string, id: double) {
        if (host && id > 0)
            host[callback](id)
    }

    // A user edit of the picker's field: the text goes to the host first,
    // then the edit is announced and forwarded.
    function type_search(text: string) {
        if (host)
            host.search_text = text
        else
            search_text = text
        search_edited(text)
        if (host)
            host.reset_list(text)
    }

    // Only later changes are mirrored, and the header going away while its
    // field has the focus writes false, so the window's shortcuts come back.
    onSearch_focusedChanged: {
        if (host && host.picker_search_focused !== undefined)
            host.picker_search_focused = search_focused
    }

    Column {
        id: headers
        objectName: "headers"
        width: page.width
        spacing: page.page_spacing

        Loader {
            id: picker_loader
            objectName: "picker_header"
            active: page.picker_shown
            visible: active
            x: page.side_margin
            width: page.header_width
            // The header reaches the page through bindings set here, so it
            // holds no reference of its own to an outer scope; it is read
            // from its file on the first picking, not with the window.
            source: "PickerHeader.qml"
            onLoaded: {
                const header = item
                page.picker_field_focused = header.field_focused === true
                header.field_focusedChanged.connect(() => { page.picker_field_focused = header.field_focused === true })
                header.search_text = Qt.binding(() => page.search_text)
                header.search_typed.connect(page.type_search)
            }
        }

        Loader {
            objectName: "folder_tree_page"
            active: page.folder_tree_shown
            visible: active
            x: page.side_margin
            width: page.header_width
            // The folder pages and the section headers hold the content
            // host typed, so they are loaded by file name: Qt 6.4 cannot
            // load a ring of QML files that name each other.
            source: "../folder_views/FolderTreePage.qml"
            onLoaded: item.host = Qt.binding(() => page.host)
        }

        Loader {
            objectName: "individual_files_header"
            active: page.view_name === ViewKey.Files
            visible: active
            x: page.side_margin
            width: page.header_width
            source: "../library_list_parts/IndividualFilesHeader.qml"
            onLoaded: item.host = Qt.binding(() => page.host)
        }

        Loader {
            objectName: "playlists_header"
            active: page.view_name === ViewKey.Playlists
            visible: active
            x: page.side_margin
            width: page.header_width
            source: "../library_list_parts/PlaylistsSectionHeader.qml"
            onLoaded: item.host = Qt.binding(() => page.host)
        }
    }

    readonly property real pages_top: headers.height > 0 ? headers.height + page_spacing : 0
    readonly property real pages_bottom: height - (pager_loader.active ? pager_loader.height + page_spacing : 0)

    // The empty-state panel: nothing listed in a view that lists songs,
    // albums, artists, genres or playlists, or inside a folder. An open
    // playlist says so in its own header instead.
    readonly property int catalog_total: host ? Number(host.row_count) : 0
    readonly property int view_scope: host ? host.filter_category : FilterKind.Unfiltered
    readonly property bool empty_state_shown: Math.abs(catalog_total) < 0.000001
        && ((view_name === ViewKey.Folders && view_scope !== FilterKind.Unfiltered)
            || (listing_views[view_name] === true && !(view_name === ViewKey.Playlists && view_scope === FilterKind.Playlist)))
    readonly property var listing_views: ({
        [ViewKey.Songs]: true, [ViewKey.Recent]: true, [ViewKey.Favorites]: true,
        [ViewKey.Files]: true, [ViewKey.Albums]: true, [ViewKey.Artists]: true,
        [ViewKey.Genres]: true, [ViewKey.Playlists]: true
    })

    Loader {
        objectName: "home_page"
        active: page.home_shown && StartParts.view_known
        x: page.side_margin
        y: page.pages_top
        width: Math.max(50, page.header_width)
        height: Math.max(0, page.height - y)
        sourceComponent: HomePageHost {}
        onLoaded: {
            item.search_active = Qt.binding(() => page.search_text !== "")
            item.song_count = Qt.binding(() => page.catalog_total)
            item.album_count = Qt.binding(() => page.host_number("home_album_count"))
            item.artist_count = Qt.binding(() => page.host_number("home_artist_count"))
            item.shelf_limit = Qt.binding(() => page.host_number("home_recent_count"))
            item.rows = Qt.binding(() => page.host ? page.host.page_rows : null)
            item.suggestion_kinds = Qt.binding(() => page.host ? page.host.home_suggestion_kinds : [])
            item.open_view.connect(name => { if (page.host) page.host.open_view(name) })
            item.play_track.connect(id => page.song_action("play_song", id))
            item.enqueue_track.connect(id => page.song_action("enqueue_song", id))
            item.toggle_favorite.connect(id => page.song_action("toggle_favorite", id))
        }
    }

    Loader {
        objectName: "folder_browser_page"
        active: page.folder_browser_shown
        x: page.side_margin
        y: page.pages_top
        width: Math.max(50, page.header_width)
        height: Math.max(0, page.pages_bottom - y)
        source: "../folder_views/FolderBrowserPage.qml"
        onLoaded: item.host = Qt.binding(() => page.host)
    }

    // Inset like the headers above it, so the rows, the "Mis PlayList"
    // panel and the column captions line up with the headings. Made for the
    // first view that shows it and kept from then on: a window that starts
    // on the home page and stays there never makes it (about 1 MiB). The
    // headers above are made just after the first frame, so the list never
    // moves under them. A window that holds nothing back makes it at once.
    readonly property bool list_page_shown: !page.home_shown && !page.folder_browser_shown
    readonly property bool list_page_wanted: StartParts.view_known && page.list_page_shown
    property bool list_page_kept: false
    onList_page_wantedChanged: if (list_page_wanted) list_page_kept = true
    Loader {
        id: list_loader
        objectName: "list_page_loader"
        active: page.list_page_kept
        // A list view with nothing listed shows its empty state in the
        // list page's place: no column captions and no "Columnas" button
        // over it.
        visible: page.list_page_shown && !page.empty_state_shown
        x: page.side_margin
        y: page.pages_top
        width: page.header_width
        height: Math.max(0, page.pages_bottom - y)
        source: "../section_pages/LibraryListPage.qml"
        onLoaded: page.set_up_list(item)
    }

    function set_up_list(list) {
        list.objectName = "list_page"
        list.host = Qt.binding(() => page.host)
        list.artist_browser_component = Qt.binding(() => page.collection_grid)
        list.header_component = Qt.binding(() => page.playlist_header)
        list.side_panel_component = Qt.binding(() => page.playlist_panel)
    }

    // The albums, artists and genres as cards, which the list page shows
    // in place of its rows while the grid is chosen; the "Mis PlayList"
    // panel, which it shows beside the playlists while it is wide enough;
    // and the head of an open playlist, which it shows above its songs. The
    // list page hands each its content host. Each is read from its file on
    // the first visit of a view that shows it and kept after, so a window
    // that never opens those views never reads them.
    property Component collection_grid: null
    property Component playlist_panel: null
    property Component playlist_header: null

    function file_component(path: string): Component {
        return Qt.createComponent(path, Component.PreferSynchronous, page)
    }

    function make_view_parts() {
        if (collection_grid === null && (view_name === ViewKey.Albums
                || view_name === ViewKey.Artists || view_name === ViewKey.Genres))
            collection_grid = file_component("../collection_grid/GenreArtistList.qml")
        if (view_name === ViewKey.Playlists) {
            if (playlist_panel === null)
                playlist_panel = file_component("../playlist_panel/PlaylistPanel.qml")
            if (playlist_header === null)
                playlist_header = file_component("../playlist_page/PlaylistHeader.qml")
        }
    }

    onView_nameChanged: make_view_parts()
    Component.onCompleted: {
        make_view_parts()
        list_page_kept = list_page_wanted || StartParts.first_frame_drawn
    }

    Loader {
        objectName: "empty_state"
        active: page.empty_state_shown
        x: page.side_margin
        y: page.pages_top
        width: page.header_width
        height: Math.max(0, page.pages_bottom - y)
        // Read from its file on the first empty view, not with the window.
        source: "../section_pages/LibraryEmptyState.qml"
        onLoaded: {
            item.view_name = Qt.binding(() => page.view_name)
            item.library_scope = Qt.binding(() => page.view_scope)
            item.search_text = Qt.binding(() => page.search_text)
            item.list_loading = Qt.binding(() => page.host !== null && page.host.library_searching === true)
            item.view_open_requested.connect(name => { if (page.host) page.host.open_view(name) })
            item.add_music_requested.connect(() => { if (page.host) page.host.add_music_files() })
        }
    }

    // The pager bar with the summary of what the view lists; the home page
    // and the picker's header have none. Not before the window knows its
    // view: the host names none until then, and a start on the home page
    // made a pager only to drop it.
    Loader {
        id: pager_loader
        objectName: "pager"
        active: page.host !== null && StartParts.view_known && !page.home_shown && !page.picker_shown
        x: page.side_margin
        y: page.height - height
        width: page.header_width
        // Typed against the content host like the headers above: loaded by
        // file name.
        source: "../section_pages/LibraryPagerBar.qml"
        onLoaded: item.host = Qt.binding(() => page.host)
    }

    // Every move of the list asks for the rows that cover what is now
    // visible, as long as the list is the paged catalog list.
    Connections {
        target: page.list_page
        function onList_content_offsetChanged() {
            if (page.host && page.host.rows_on_demand === true)
                page.host.request_visible_rows()
        }
    }
}
