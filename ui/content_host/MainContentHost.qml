import QtQuick
import Melvo

// The library content of the main window: toolbar, headers and the pages of
// every library view. The library lists themselves are placed in the slots
// below (`toolbar_slot`, `list_slot`); the host draws the empty state.
Item {
    id: host

    // Shared two-way with the main window (through the content area).
    property string content_view_name: ""
    property string filter_category: ""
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

    // Given one way by the content area.
    property string filter_title: ""
    property int playing_playlist_id: -1
    property string shown_playlist_description: ""
    property var folder_tree_rows: []
    property int folder_selection_count: 0
    property int folder_selection_song_count: 0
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
    property bool results_page_shown: false
    property bool category_overview_blocked: false
    property string playlist_action: ""

    // The list's viewport, copied into the main window.
    property real viewport_y: 0
    property int viewport_first_row: 0
    property int viewport_anchor_row: 0

    // The catalog is still answering a search.
    property bool library_searching: false
    // The empty-state title of the current view, first rule that holds.
    readonly property string empty_title: library_searching ? qsTr("Buscando en tu biblioteca…")
        : filter_category !== "" ? qsTr("Esta PlayList aún no tiene canciones")
        : search_text !== "" ? qsTr("No hay coincidencias")
        : content_view_name === "Favoritos" ? qsTr("Aún no tienes canciones favoritas")
        : content_view_name === "Recientes" ? qsTr("Aún no hay músicas recientes")
        : content_view_name === "Archivos" ? qsTr("No hay archivos individuales")
        : content_view_name === "Canciones" ? qsTr("Aún no hay canciones indexadas")
        : content_view_name === "Álbumes" ? qsTr("Aún no hay álbumes en tu biblioteca")
        : content_view_name === "Artistas" ? qsTr("Aún no hay artistas en tu biblioteca")
        : content_view_name === "Listas" ? qsTr("No hay PlayList locales")
        : qsTr("Aún no hay géneros en tu biblioteca")
    readonly property bool empty_state_shown: row_count === 0 && !results_page_shown

    signal add_music_folders()
    signal add_music_files()
    signal add_track_to_playlist(string song_key)
    signal enqueue_collection()
    signal enqueue_song(string song_key)
    signal request_visible_rows()
    signal load_catalog_page(int direction)
    signal load_folder_children(string source, string folder, bool load_more)
    signal set_group_expanded(string key, int row)
    signal count_folder_selection(string source, string folder)
    signal open_view(string view_name)
    signal open_collection(string kind, string label, string value)
    signal open_playlist()
    signal close_collection()
    signal play_song(string song_key)
    signal play_collection()
    signal play_selected_folders()
    signal reveal_song(string song_key)
    signal toggle_favorite(string song_key)
    signal remove_from_library(string song_key)
    signal remove_music_folder(int index)
    signal remove_individual_file(string song_key)
    signal remove_all_individual_files()
    signal remove_track_from_playlist(string song_key)
    signal move_playlist_track(string song_key, string target_key, bool place_after)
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

    // Host slot for the library toolbar (LibraryToolbar): it is given
    // content_view_name, search_text, row_count and filter_category and
    // raises open_view, add_music_folders, add_music_files, clear_history.
    Item {
        id: toolbar_slot
        objectName: "toolbar_slot"
        width: host.width
        height: Theme.px(44)
    }

    // Host slot for the library list page (results page, list parts, rows):
    // it is given every row and window property above and raises the song,
    // paging and folder callbacks of this host.
    Item {
        id: list_slot
        objectName: "list_slot"
        y: toolbar_slot.height
        width: host.width
        height: host.height - y
        visible: !host.empty_state_shown
    }

    Text {
        objectName: "empty_state"
        visible: host.empty_state_shown
        anchors.centerIn: parent
        width: host.width - Theme.px(48)
        text: host.empty_title
        font.pixelSize: Math.round(Theme.px(16))
        font.weight: Font.DemiBold
        color: Theme.ink_4
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
}
