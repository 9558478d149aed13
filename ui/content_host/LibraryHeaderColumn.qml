pragma ComponentBehavior: Bound
import QtQuick
import Melvo

// The column of headers over the library pages of the content host: the
// toolbar, the section tabs and their divider, the section heading, the
// back link of an open selection and the open album's or artist's header,
// each present only while its condition on the host's view state holds.
// It holds the host typed, so the host loads it from its file by name.
Column {
    id: headers

    property MainContentHost host: null

    spacing: host ? host.headers_spacing : 0

    Repeater {
        model: headers.host.library_header_visible && !headers.host.collection_detail ? 1 : 0
        delegate: LibraryToolbar {
            id: toolbar_slot
            objectName: "toolbar_slot"
            content_view: headers.host.content_view
            filter_category: headers.host.filter_category
            filter_label: headers.host.shown_filter_title
            shown_playlist_name: headers.host.filter_category === FilterKind.Playlist ? headers.host.filter_title : ""
            shown_folder_name: headers.host.filter_category === FilterKind.Directory ? headers.host.filter_value : ""
            results_page_shown: headers.host.adding_songs
            row_count: headers.host.row_count
            folder_selection_count: headers.host.folder_selection_count
            playing_playlist_id: headers.host.playing_playlist_id
            shown_playlist_id: headers.host.shown_playlist_id
            content_width: headers.host.width
            clear_history_armed: headers.host.clear_history_armed
            grid_view_shown: headers.host.category_overview && !headers.host.category_overview_blocked
            tree_view_shown: headers.host.catalog_folder_tree
            onOpen_list_picker: headers.host.show_playlist_switcher()
            onOpen_playing_playlist: headers.host.open_playlist()
            onPlay_collection: headers.host.play_collection()
            onSave_as_playlist: (proposed_name) => {
                headers.host.playlist_name_input = proposed_name
                headers.host.playlist_action = "collection"
            }
            onPlay_selected_folders: headers.host.play_selected_folders()
            onClear_history: headers.host.clear_history()
            onSet_clear_history_armed: (armed) => { headers.host.clear_history_armed = armed }
            onToggle_grid_view: headers.host.category_overview_blocked = !headers.host.category_overview_blocked
            onSet_tree_view: (shown) => headers.host.set_catalog_folder_tree(shown)
            onAdd_music_files: headers.host.add_music_files()
            onAdd_music_folders: headers.host.add_music_folders()
        }
    }

    Repeater {
        model: headers.host.library_header_visible ? 1 : 0
        delegate: LibraryHeaderStrip {
            objectName: "tabs_slot"
            content_view: headers.host.content_view
            filter_category: headers.host.filter_category
            content_width: headers.host.width
            onOpen_view: (view_name) => headers.host.open_view(view_name)
        }
    }

    Repeater {
        model: headers.host.library_header_visible ? 1 : 0
        delegate: LibraryHeaderDivider {
            objectName: "divider_slot"
            content_width: headers.host.width
        }
    }

    Repeater {
        model: headers.host.heading_shown ? 1 : 0
        delegate: LibrarySourceHeading {
            objectName: "heading_slot"
            content_view: headers.host.content_view
            row_count: headers.host.row_count
            content_width: headers.host.width
        }
    }

    // The back link and the open album's or artist's header are read from
    // their files when first shown: the column is made with the window, and
    // a session that opens no selection never shows them.
    Loader {
        active: headers.host.filter_category !== FilterKind.Unfiltered && headers.host.filter_category !== FilterKind.Playlist
        visible: active
        source: "../library_source/FolderBreadcrumb.qml"
        onLoaded: {
            const breadcrumb = item
            breadcrumb.objectName = "breadcrumb_slot"
            breadcrumb.filter_category = Qt.binding(() => headers.host.filter_category)
            breadcrumb.content_width = Qt.binding(() => headers.host.width)
            breadcrumb.back_clicked.connect(() => headers.host.close_collection())
        }
    }

    // An open album's value is its artist.
    Loader {
        active: headers.host.collection_detail
        visible: active
        x: headers.host.side_padding
        width: headers.host.page_width
        source: "CollectionHeader.qml"
        onLoaded: {
            const header = item
            header.objectName = "collection_slot"
            header.collection_kind = Qt.binding(() => headers.host.filter_category)
            header.collection_name = Qt.binding(() => headers.host.filter_title)
            header.collection_artist = Qt.binding(() => headers.host.filter_value)
            header.song_count = Qt.binding(() => headers.host.row_count)
            header.cover_images = Qt.binding(() => headers.host.collection_covers)
            header.play_clicked.connect(() => headers.host.play_collection())
            header.enqueue_clicked.connect(() => headers.host.enqueue_collection())
        }
    }
}
