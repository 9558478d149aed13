pragma ComponentBehavior: Bound

import QtQuick
import Melvo

// The library list: one reused row per visible line of the virtual-scroll
// model (each row's data is the slot of the loaded page that holds it),
// the empty state when nothing is listed, and the pager bar.
Item {
    id: list_page

    property var host: null
    // The catalog's row model: one entry per list line, its value the slot.
    property var model: null
    property real list_top: 0
    property bool pager_shown: true
    property string status_text: ""
    property bool has_previous_page: false
    property bool has_next_page: false

    signal load_catalog_page(int direction)
    signal song_menu_requested()

    readonly property real list_width: list.width
    readonly property real list_viewport_y: list.y
    readonly property real list_content_offset: list.contentY
    readonly property bool list_empty: list.count === 0

    function open_song_menu() {
        list_page.song_menu_requested()
    }

    ListView {
        id: list
        objectName: "list"
        y: list_page.list_top
        width: list_page.width
        height: Math.max(0, list_page.height - list_page.list_top - (pager.visible ? pager.height : 0))
        clip: true
        model: list_page.model
        reuseItems: true
        boundsBehavior: Flickable.StopAtBounds
        delegate: LibraryListRow {
            required property int index
            required property var modelData
            host: list_page.host
            page: list_page
            row_index: index
            row_slot: modelData === undefined || modelData === null ? -1 : Number(modelData)
        }
    }

    LibraryEmptyState {
        objectName: "empty_state"
        visible: list_page.list_empty && list_page.host !== null
        anchors.fill: list
        view_name: list_page.host ? String(list_page.host.content_view_name) : ""
        library_scope: list_page.host ? String(list_page.host.filter_category) : ""
        search_text: list_page.host ? String(list_page.host.search_text) : ""
        list_loading: list_page.host ? list_page.host.list_loading === true : false
        onView_open_requested: name => { if (list_page.host) list_page.host.open_view(name) }
        onAdd_music_requested: { if (list_page.host) list_page.host.add_music_folders() }
    }

    LibraryPagerBar {
        id: pager
        objectName: "pager"
        visible: list_page.pager_shown
        y: list_page.height - height
        width: list_page.width
        status_text: list_page.status_text
        has_previous_page: list_page.has_previous_page
        has_next_page: list_page.has_next_page
        onLoad_catalog_page: direction => list_page.load_catalog_page(direction)
    }
}
