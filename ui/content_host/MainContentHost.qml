pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// The library content of the main window: one column of pages, each present
// only while its condition on the view state holds (toolbar, section tabs,
// divider, heading, back link, collection header, the library pages and a
// notice line), plus the playlist switcher and the playlist dialogs, which
// float over the column as popups.
Item {
    id: host

    // Shared two-way with the main window (through the content area).
    property int content_view: -1
    property int filter_category: FilterKind.Unfiltered
    property string filter_value: ""
    property string search_text: ""
    property int row_count: 0
    property bool rows_on_demand: false
    property int row_window_start: 0
    property int row_window_size: 0
    property int current_row: -1
    property real list_scroll: 0
    property real list_viewport_height: 0
    property int shown_playlist_id: -1
    property bool list_keyboard_active: false
    property bool content_captures_keyboard: false
    property var folded_groups: []
    property var folder_list: []
    property int content_state_number: 0
    property bool content_state_flag: false
    property string content_state_text: ""
    // One line under the column while not empty.
    property string pending_list_notice: ""
    property int playlist_dialog_revision: 0

    // Given one way by the content area.
    property string filter_title: ""
    // The open album's or artist's cover, while it has one.
    property var collection_covers: []
    // The open genre of the songs without one is a key of ours: shown in
    // the UI's language, opened by its key.
    readonly property string shown_filter_title: filter_category === FilterKind.Genres && filter_title === "Sin clasificar"
        ? qsTr("Sin clasificar") : filter_title
    property int playing_playlist_id: -1
    // The open (selected) playlist's name, which the song menu names as the
    // target of "Añadir a la PlayList seleccionada".
    property string shown_playlist_name: ""
    property string shown_playlist_description: ""
    property var folder_tree_rows: []
    property int folder_selection_count: 0
    property int folder_selection_song_count: 0
    // Folders view: changes whenever the folder selection does, so that
    // every folder check box asks for its state again.
    property int folder_selection_revision: 0
    property var playlist_editor_cover
    property var playlist_cover_pending
    property bool playlist_cover_loading: false
    property bool catalog_folder_tree: true
    property MainWindowHandlers handlers: null
    // View flags computed by the content area.
    property bool collection_grid_shown: false
    property bool category_overview_shown: false
    property bool category_overview_active: false
    property bool folders_view_active: false
    property bool song_list_view: false
    property bool plain_song_list_shown: false
    property bool songs_list_shown: false
    property bool library_header_shown: false
    property bool playlist_page_shown: false
    property bool playlist_index_shown: false
    property bool drill_down_section_active: false
    property bool playlist_editor_open: false

    // State of the host that the view flags read.
    property bool results_page_shown: adding_songs
    property bool category_overview_blocked: false
    property string playlist_action: ""

    // The list's viewport, copied into the main window.
    property real viewport_y: 0
    property int viewport_first_row: 0
    property int viewport_anchor_row: 0

    // The catalog is still answering a search.
    property bool library_searching: false

    // The card window of the artist browser, written by the list page while
    // a browser shows; the last values stay once it is gone.
    property real artist_card_width: 0
    property int artist_window_first: 0
    property int artist_window_count: 0

    // What the list rows read besides the page lists. The highlighted song
    // is the window's current row, so a click and the arrow keys move the
    // same highlight, and a click hands the keys to the list as the arrow
    // keys do.
    property alias selected_position: host.current_row
    property alias list_focused: host.list_keyboard_active
    property bool details_display: false
    // The compact columns the columns dialog edits are the ones in use;
    // they start as the default list.
    readonly property bool custom_compact_columns: true
    readonly property bool selection_mode: adding_songs
    readonly property bool use_alternate_columns: details_display
    property string queue_shortcut: ""
    property int home_album_count: 0
    property int home_artist_count: 0
    property int home_recent_count: 0

    // The song the context menu acts on (its library id; 0 for none) and
    // where it opens, written by the row that opens it just before.
    property double context_menu_key: 0
    property int context_menu_row: -1
    property bool context_menu_favorite: false
    property real context_menu_x: 0
    property real context_menu_y: 0
    readonly property real context_menu_height: Theme.px(shown_playlist_id >= 0 && filter_category !== FilterKind.Playlist ? 194 : 166)

    // The loaded catalog page, given one way by the content area: the list's
    // row model (one slot of the page per list line, offering that slot's
    // columns as roles) and the page's own row model (one row per slot),
    // which the home page reads.
    property RowModel song_rows: null
    property RowModel page_rows: null
    property bool list_loading: false
    // Home page: the kinds of the suggestions that follow the recent (or
    // found) songs.
    property var home_suggestion_kinds: []

    // The playlist dialogs and the playlist switcher.
    property string playlist_name_input: ""
    // The name the list parts write when they open the create dialog.
    property alias playlist_action_text: host.playlist_name_input
    property string playlist_description_input: ""
    property string playlist_search: ""
    property int playlist_page_offset: 0
    // Kept until a toolbar press confirms the clearing of the history.
    property bool clear_history_armed: false
    // The picker's search field has the keyboard focus; the last value the
    // picker reported stays after it is gone.
    property bool picker_search_focused: false
    // The open switcher and dialogs popups, null while none is open.
    // Untyped: naming the popups' type would load the controls' templates
    // with the window.
    property var switcher_popup: null
    property var dialogs_popup: null

    // The view state, derived from the view name and its restriction.
    readonly property bool adding_songs: content_view === ViewKey.Songs
        && PlaylistPickerState.picker_playlist_id >= 0
    readonly property bool collection_detail: content_view === ViewKey.Songs
        && (filter_category === FilterKind.Albums || filter_category === FilterKind.Artists)
    readonly property bool category_overview: filter_category === FilterKind.Unfiltered
        && (content_view === ViewKey.Albums || content_view === ViewKey.Artists || content_view === ViewKey.Genres)
    readonly property bool folders_view: content_view === ViewKey.Folders
    readonly property bool songs_view: content_view === ViewKey.Songs && !collection_detail
    readonly property bool library_header_visible: !adding_songs && content_view !== ViewKey.Home
        && content_view !== ViewKey.Files && content_view !== ViewKey.Playlists
    readonly property bool playlist_open: content_view === ViewKey.Playlists && filter_category === FilterKind.Playlist
    readonly property bool playlist_overview: content_view === ViewKey.Playlists && filter_category === FilterKind.Unfiltered
    readonly property bool plain_song_list: song_list_view && content_view !== ViewKey.Recent && !adding_songs
    readonly property bool category_grid: category_overview
    readonly property bool full_playlist_form: playlist_action === "rename" || playlist_action === "create"
    readonly property bool filtered_song_list: filter_category === FilterKind.Source || filter_category === FilterKind.Directory
        || filter_category === FilterKind.Genres
    readonly property bool heading_shown: content_view === ViewKey.Recent || content_view === ViewKey.Favorites
        || category_overview || folders_view

    // Lengths and columns the rows of the list pages read from the host.
    readonly property var table_columns: RowData.table_columns(host, CatalogColumns)
    readonly property real row_cell_spacing: Theme.px(5)
    readonly property real row_cell_size: Theme.px(32)
    readonly property real row_inner_gap: Theme.px(4)
    readonly property real row_inner_gap_2: Theme.px(4)
    readonly property real row_side_width: Theme.px(166)
        + (shown_playlist_id >= 0 && filter_category !== FilterKind.Playlist ? Theme.px(28) : 0)
    readonly property real list_row_height: folders_view || playlist_overview ? Theme.px(66)
        : content_view === ViewKey.Recent ? Theme.px(63)
        : song_list_view ? Theme.px(49) : Theme.px(34)

    // The empty-state title of the current view, first rule that holds.
    readonly property string empty_title: library_searching ? qsTr("Buscando en tu biblioteca…")
        : filter_category === FilterKind.Playlist ? qsTr("Esta PlayList aún no tiene canciones")
        : filter_category !== FilterKind.Unfiltered ? qsTr("No hay canciones en esta selección")
        : search_text !== "" ? qsTr("No hay coincidencias")
        : content_view === ViewKey.Favorites ? qsTr("Aún no tienes canciones favoritas")
        : content_view === ViewKey.Recent ? qsTr("Aún no hay músicas recientes")
        : content_view === ViewKey.Files ? qsTr("No hay archivos individuales")
        : content_view === ViewKey.Songs ? qsTr("Aún no hay canciones indexadas")
        : content_view === ViewKey.Albums ? qsTr("Aún no hay álbumes en tu biblioteca")
        : content_view === ViewKey.Artists ? qsTr("Aún no hay artistas en tu biblioteca")
        : content_view === ViewKey.Playlists ? qsTr("No hay PlayList locales")
        : qsTr("Aún no hay géneros en tu biblioteca")

    readonly property real side_padding: Theme.px(36)
    readonly property real page_width: Math.max(0, width - 2 * side_padding)

    signal add_music_folders()
    signal add_music_files()
    signal add_track_to_playlist(double song_key)
    signal enqueue_collection()
    signal enqueue_song(double song_key)
    signal request_visible_rows()
    signal load_catalog_page(int direction)
    signal load_folder_children(string source, string folder, bool load_more)
    signal set_group_expanded(string key, int row)
    signal count_folder_selection(string source, string folder)
    signal open_view(int view)
    signal open_collection(int kind, string label, string value)
    signal open_playlist()
    signal close_collection()
    signal play_song(double song_key)
    signal play_collection()
    signal play_selected_folders()
    signal reveal_song(double song_key)
    signal toggle_favorite(double song_key)
    signal remove_from_library(double song_key)
    signal remove_music_folder(int index)
    signal remove_individual_file(double song_key)
    signal remove_all_individual_files()
    signal remove_track_from_playlist(double song_key)
    signal move_playlist_track(double song_key, double target_key, bool place_after)
    signal delete_playlist()
    signal pick_cover_image(int token)
    signal reset_cover_editor(bool show_stored)
    signal clear_pending_cover()
    signal import_m3u()
    signal export_m3u()
    signal clear_history()
    signal reset_list(string text)
    signal set_catalog_folder_tree(bool enabled)
    // Gives the keyboard focus back to the main window.
    signal return_focus()

    // A click on a song or a folder group gives the keyboard back to the
    // window, whose keys move through the list.
    function focus_list() {
        return_focus()
    }

    // Empties the switcher's search and asks for the first page of all
    // playlists.
    function clear_playlist_search() {
        playlist_search = ""
        playlist_page_offset = 0
        PlaylistPickerState.refresh_playlists("", 0)
    }

    // Moves the listed playlists (the switcher's and the side panel's) by
    // twelve per page, forwards or back, and asks for that page with the
    // search they were found by. The handler reads a negative offset as 0.
    function turn_playlist_page(pages: int) {
        playlist_page_offset = Math.max(-2147483648, Math.min(2147483647, playlist_page_offset + 12 * pages))
        PlaylistPickerState.refresh_playlists(playlist_search, playlist_page_offset)
    }

    // Carries out what the open playlist dialog confirms. A failed save, an
    // empty name or a cover still being read leaves the dialog open with
    // what the user typed.
    function confirm_playlist_action() {
        const action = playlist_action
        if (action !== "delete") {
            if (playlist_name_input === "")
                return
            if (action === "collection") {
                if (!handlers || !handlers.save_collection_as_playlist(playlist_name_input))
                    return
            } else {
                if (playlist_cover_loading)
                    return
                const playlist_id = action === "rename" ? shown_playlist_id : -1
                if (!handlers || !handlers.save_playlist_details(playlist_name_input, playlist_id,
                                                                 playlist_description_input))
                    return
            }
        } else {
            delete_playlist()
        }
        if (content_view === ViewKey.Playlists)
            PlaylistPickerState.refresh_playlists("", playlist_page_offset)
        playlist_action = ""
    }

    // The list picker's request: a fresh switcher on an empty search, with
    // the keyboard in its search field.
    function show_playlist_switcher() {
        clear_playlist_search()
        const popup = create_popup("PlaylistSwitcherPopup.qml")
        close_switcher()
        switcher_popup = popup
        switcher_popup.open()
    }

    function close_switcher() {
        const old = switcher_popup
        switcher_popup = null
        if (old) {
            old.close()
            old.destroy()
        }
    }

    function close_dialogs() {
        const old = dialogs_popup
        dialogs_popup = null
        if (old) {
            old.close()
            old.destroy()
        }
    }

    // Every change of the action, one non-empty action to another included,
    // counts as a new dialog: older cover results are told apart by the
    // revision, and the popup is built afresh.
    onPlaylist_actionChanged: {
        playlist_dialog_revision = Math.min(playlist_dialog_revision + 1, 2147483647)
        if (playlist_action === "") {
            close_dialogs()
            return
        }
        playlist_description_input = playlist_action === "rename" ? shown_playlist_description : ""
        reset_cover_editor(playlist_action === "rename")
        const popup = create_popup("PlaylistDialogsPopup.qml")
        close_dialogs()
        dialogs_popup = popup
        dialogs_popup.open()
    }

    Component.onDestruction: {
        close_switcher()
        close_dialogs()
    }

    // The popups hold this host typed as MainContentHost, so the host makes
    // them from their files by name: Qt 6.4 cannot load two QML files that
    // name each other.
    function create_popup(file_name: string) {
        return Qt.createComponent(file_name).createObject(host, { host: host })
    }

    // The headers over the pages hold this host typed, so the host loads
    // them from their file by name. A first view without them (the home
    // page) has them made just after its first frame, still before any
    // other view: made on the first other view, they moved the list down
    // under them while it was being drawn, which left stale lines in the
    // software-drawn rows and the hover out of step with the pointer.
    readonly property real headers_spacing: Theme.px(6)
    readonly property bool headers_wanted: StartParts.first_frame_drawn
        || (StartParts.view_known && library_header_visible)
    onHeaders_wantedChanged: make_headers()

    function make_headers() {
        if (!headers_wanted || headers.active)
            return
        headers.setSource("LibraryHeaderColumn.qml", { host: host })
        headers.active = true
    }

    Loader {
        id: headers
        objectName: "headers"
        y: Theme.px(7)
        width: host.width
        active: false
    }

    readonly property real list_top: headers.y + (headers.height > 0 ? headers.height + host.headers_spacing : 0)
    // Height of the notice line while it exists (more than one line for a
    // long notice).
    readonly property real notice_line_height: notice_line.item ? notice_line.height : Theme.px(24)
    readonly property real notice_height: pending_list_notice !== "" ? notice_line_height + Theme.px(6) : 0

    // The library pages under the headers (the picker, the section headers,
    // the home page and the list with its pager), filling what the headers
    // and the notice line leave.
    Item {
        id: list_slot
        objectName: "list_slot"
        y: host.list_top
        width: host.width
        height: Math.max(0, host.height - y - host.notice_height - Theme.px(12))

        // The results page and the list page in it hold this host typed
        // as MainContentHost, so the host loads the results page from its
        // file by name, as it makes its popups, and names neither.
        Loader {
            id: results_page
            objectName: "results_page"
            anchors.fill: parent
            // The headers first: the pages take the height they leave.
            Component.onCompleted: {
                host.make_headers()
                setSource("../library_results/LibraryResultsPage.qml", { host: host })
            }
        }
    }

    // A new visible height of the library list, reported by its page: the
    // row logic needs it before it can fetch the rows in view, and a list
    // that grew past its loaded rows asks for the next window. The scroll
    // offset is 0 at the top, negative as the content moves up.
    function list_height_changed(visible_height: real, scroll_y: real, content_height: real) {
        list_viewport_height = visible_height
        if (rows_on_demand)
            request_visible_rows()
        if (rows_on_demand || !(visible_height > 0) || library_searching)
            return
        if (visible_height - scroll_y < content_height - Theme.px(120))
            return
        if (row_window_start + row_window_size < row_count)
            load_catalog_page(1)
    }

    // The window's in-app notice, in every library view; its line is taken
    // from the bottom of the column while there is one. Read from its file
    // with the first notice: the window's start shows none.
    Loader {
        id: notice_line
        active: host.pending_list_notice !== ""
        x: host.side_padding
        y: host.height - Theme.px(12) - height
        width: host.page_width
        source: "../section_pages/ContentStatusLine.qml"
        onLoaded: {
            item.objectName = "notice_slot"
            item.status_message = Qt.binding(() => host.pending_list_notice)
        }
    }
}
