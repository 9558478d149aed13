import QtQuick
import Melvo

// The content area of the main window: one MainContentHost, linked to the
// window's properties and callbacks. Everything the host shares with the
// rest of the program lives in window properties, so dropping the area
// (settings and support views) loses none of it.
Item {
    id: area

    property MainWindow main_window: null

    // Window property → host property: what the shell owns and the host
    // only shows. The host never writes these back, so a window member has
    // one writer. qmllint cannot see a name inside these strings, so the
    // content-area test holds both lists to its own table and sets every
    // pair both ways with a value of its own: a misspelt, crossed or
    // unlisted pair fails there. (A declarative Binding per member instead
    // re-entered the list page's header height through the window.)
    readonly property var page_links: [
        ["current_view", "content_view"],
        ["catalog_filter_kind", "filter_category"],
        ["catalog_filter_value", "filter_value"],
        ["list_row_count", "row_count"],
        ["song_list_active", "rows_on_demand"],
        ["catalog_page_start", "row_window_start"],
        ["page_row_count", "row_window_size"],
        ["open_playlist_id", "shown_playlist_id"],
        ["folded_groups", "folded_groups"],
        ["music_folders", "folder_list"],
        // The in-app notice: its line at the foot of the library pages.
        ["notice_text", "pending_list_notice"],
        ["catalog_busy", "list_loading"],
        ["collection_covers", "collection_covers"],
        ["home_album_count", "home_album_count"],
        ["home_artist_count", "home_artist_count"],
        ["home_recent_count", "home_recent_count"],
        ["home_suggestion_kinds", "home_suggestion_kinds"]
    ]

    // Window property ↔ host property, for what the user changes in the
    // host: the host's value goes up, and a new area starts from the value
    // the window kept. Each is a plain value, so writing back what just
    // arrived changes nothing and notifies nobody.
    readonly property var input_links: [
        ["library_search_text", "search_text"],
        ["current_row", "current_row"],
        ["list_scroll", "list_scroll"],
        ["list_viewport_height", "list_viewport_height"],
        ["list_keyboard_active", "list_keyboard_active"],
        ["content_captures_keyboard", "content_captures_keyboard"],
        ["content_state_number", "content_state_number"],
        ["content_state_flag", "content_state_flag"],
        ["content_state_text", "content_state_text"],
        // The cover logic drops images read for an earlier dialog by this.
        ["playlist_cover_request", "playlist_dialog_revision"]
    ]

    // The list's rows: the catalog's row model, of the rows in view while it
    // fetches them on demand, else of the page's slots not folded away.
    readonly property RowModel list_rows: main_window ? main_window.song_rows : null

    // The view flags the host's pages read.
    readonly property int view: main_window ? main_window.current_view : -1
    readonly property int kind: main_window ? main_window.catalog_filter_kind : FilterKind.Unfiltered
    readonly property bool collection_grid_shown: view === ViewKey.Songs && (kind === FilterKind.Albums || kind === FilterKind.Artists)
    readonly property bool category_overview_shown: kind === FilterKind.Unfiltered && (view === ViewKey.Albums || view === ViewKey.Artists || view === ViewKey.Genres)
    readonly property bool category_overview_active: category_overview_shown && !host.category_overview_blocked
    readonly property bool folders_view_active: view === ViewKey.Folders
    readonly property bool song_list_view: view === ViewKey.Songs || view === ViewKey.Recent || view === ViewKey.Favorites
        || (folders_view_active && kind !== FilterKind.Unfiltered)
    readonly property bool plain_song_list_shown: song_list_view && view !== ViewKey.Recent && !host.results_page_shown
    readonly property bool songs_list_shown: view === ViewKey.Songs && !collection_grid_shown
    readonly property bool library_header_shown: !host.results_page_shown && view !== ViewKey.Home
        && view !== ViewKey.Files && view !== ViewKey.Playlists
    readonly property bool playlist_page_shown: view === ViewKey.Playlists && kind === FilterKind.Playlist
    readonly property bool playlist_index_shown: view === ViewKey.Playlists && kind === FilterKind.Unfiltered
    readonly property bool drill_down_section_active: kind === FilterKind.Source || kind === FilterKind.Directory || kind === FilterKind.Genres
    readonly property bool playlist_editor_open: host.playlist_action === "rename" || host.playlist_action === "create"

    // Every connection this area makes to the window, and from its host to
    // the window: the window outlives the area, and a connection made from
    // here would otherwise stay with the window and run for a dead area.
    // Each entry is a function that undoes one connection.
    property var window_connections: []

    function connect_signal(signal_: var, handler: var) {
        signal_.connect(handler)
        window_connections.push(() => signal_.disconnect(handler))
    }

    function link(window_name: string, host_name: string) {
        follow(window_name, host_name)
        connect_signal(host[host_name + "Changed"], function() {
            area.main_window[window_name] = host[host_name]
        })
    }

    function follow(window_name: string, host_name: string) {
        host[host_name] = main_window[window_name]
        connect_signal(main_window[window_name + "Changed"], function() {
            host[host_name] = area.main_window[window_name]
        })
    }

    // Runs as the loader lets the area go, before the area is deleted
    // later: from here on no window change reaches its host and no host
    // change reaches the window.
    Component.onDestruction: {
        const undo = window_connections
        window_connections = []
        for (const disconnect of undo)
            disconnect()
    }

    MainContentHost {
        id: host
        objectName: "content_host"
        anchors.fill: parent
        filter_title: area.main_window ? area.main_window.catalog_filter_label : ""
        playing_playlist_id: area.main_window ? area.main_window.playing_playlist_id : -1
        shown_playlist_name: area.main_window ? area.main_window.open_playlist_name : ""
        shown_playlist_description: area.main_window ? area.main_window.playlist_editor_description : ""
        folder_tree_rows: area.main_window ? area.main_window.folder_tree_rows : []
        folder_selection_count: area.main_window ? area.main_window.selected_folder_count : 0
        folder_selection_song_count: area.main_window ? area.main_window.folder_song_count : 0
        folder_selection_revision: area.main_window ? area.main_window.folder_count_generation : 0
        playlist_editor_cover: area.main_window ? area.main_window.playlist_editor_cover : undefined
        playlist_cover_pending: area.main_window ? area.main_window.playlist_cover_pending : undefined
        playlist_cover_loading: area.main_window ? area.main_window.playlist_cover_loading : false
        catalog_folder_tree: area.main_window ? area.main_window.catalog_folder_tree : false
        handlers: area.main_window ? area.main_window.handlers : null
        song_rows: area.list_rows
        page_rows: area.main_window ? area.main_window.page_rows : null
        details_display: area.main_window ? area.main_window.catalog_display === "details" : false
        queue_shortcut: area.main_window ? area.main_window.shortcut_queue : ""
        collection_grid_shown: area.collection_grid_shown
        category_overview_shown: area.category_overview_shown
        category_overview_active: area.category_overview_active
        folders_view_active: area.folders_view_active
        song_list_view: area.song_list_view
        plain_song_list_shown: area.plain_song_list_shown
        songs_list_shown: area.songs_list_shown
        library_header_shown: area.library_header_shown
        playlist_page_shown: area.playlist_page_shown
        playlist_index_shown: area.playlist_index_shown
        drill_down_section_active: area.drill_down_section_active
        playlist_editor_open: area.playlist_editor_open
        onViewport_yChanged: if (area.main_window) area.main_window.library_scroll_y = viewport_y
        onViewport_first_rowChanged: if (area.main_window) area.main_window.library_top_row = viewport_first_row
        onViewport_anchor_rowChanged: if (area.main_window) area.main_window.library_anchor_row = viewport_anchor_row
        onReturn_focus: if (area.main_window) area.main_window.return_focus()
        onArtist_window_firstChanged: area.publish_grid_window()
        onArtist_window_countChanged: area.publish_grid_window()
        onArtist_card_widthChanged: if (area.main_window) area.main_window.grid_tile_size = artist_card_width
    }

    // The card grid's entries on screen: the catalog loads the page that
    // holds them, and covers are made for those cards only.
    function publish_grid_window() {
        if (!main_window)
            return
        main_window.grid_first_item = host.artist_window_first
        main_window.grid_visible_items = host.artist_window_count
        main_window.request_visible_rows()
    }

    // The links are made once the window is known; each takes the
    // window's current value.
    onMain_windowChanged: {
        if (!main_window)
            return
        for (const pair of page_links)
            follow(pair[0], pair[1])
        for (const pair of input_links)
            link(pair[0], pair[1])
        // Host callbacks raised on the window under the same name.
        connect_signal(host.add_music_folders, main_window.add_music_folders)
        connect_signal(host.add_music_files, main_window.add_music_files)
        connect_signal(host.add_track_to_playlist, main_window.add_track_to_playlist)
        connect_signal(host.enqueue_collection, main_window.enqueue_collection)
        connect_signal(host.enqueue_song, main_window.enqueue_song)
        connect_signal(host.request_visible_rows, main_window.request_visible_rows)
        connect_signal(host.load_catalog_page, main_window.load_catalog_page)
        connect_signal(host.load_folder_children, main_window.load_folder_children)
        connect_signal(host.set_group_expanded, main_window.set_group_expanded)
        connect_signal(host.count_folder_selection, main_window.count_folder_selection)
        connect_signal(host.open_view, main_window.open_view)
        connect_signal(host.open_collection, main_window.open_collection)
        connect_signal(host.open_playlist, main_window.open_playlist)
        connect_signal(host.close_collection, main_window.close_collection)
        connect_signal(host.play_song, main_window.play_song)
        connect_signal(host.play_collection, main_window.play_collection)
        connect_signal(host.play_selected_folders, main_window.play_selected_folders)
        connect_signal(host.reveal_song, main_window.reveal_song)
        connect_signal(host.toggle_favorite, main_window.toggle_favorite)
        connect_signal(host.remove_from_library, main_window.remove_from_library)
        connect_signal(host.remove_music_folder, main_window.remove_music_folder)
        connect_signal(host.remove_individual_file, main_window.remove_individual_file)
        connect_signal(host.remove_all_individual_files, main_window.remove_all_individual_files)
        connect_signal(host.remove_track_from_playlist, main_window.remove_track_from_playlist)
        connect_signal(host.move_playlist_track, main_window.move_playlist_track)
        connect_signal(host.delete_playlist, main_window.delete_playlist)
        connect_signal(host.pick_cover_image, main_window.pick_cover_image)
        connect_signal(host.reset_cover_editor, main_window.reset_cover_editor)
        connect_signal(host.clear_pending_cover, main_window.clear_pending_cover)
        connect_signal(host.import_m3u, main_window.import_m3u)
        connect_signal(host.export_m3u, main_window.export_m3u)
        connect_signal(host.clear_history, main_window.clear_history)
        connect_signal(host.reset_list, main_window.reset_list)
        connect_signal(host.set_catalog_folder_tree, main_window.set_catalog_folder_tree)
    }
}
