import QtQuick
import Melvo

// The content host's home page: one HomePage with the host's counters and
// search flag bound in, its rows read from the page's row model, and its
// four requests handed out.
Item {
    id: home_host

    // The library search text is not empty (blanks count as a search).
    property bool search_active: false
    // The counter line's numbers.
    property int song_count: 0
    property int album_count: 0
    property int artist_count: 0
    // The page's rows, one per slot (the catalog's page row model): the
    // listed songs lead them, the suggestions follow.
    property RowModel rows: null
    // The upper bound of the rows that the song list shows.
    property int shelf_limit: 0
    readonly property int shelf_count: Math.min(shelf_limit, song_rows.count)
    // The suggestions' kinds.
    property var suggestion_kinds: []

    // Counts the rows made and dropped: the row count changes before a
    // new row exists.
    property int row_revision: 0

    Repeater {
        id: song_rows
        model: home_host.rows
        delegate: HomeRowValues {}
        onItemAdded: ++home_host.row_revision
        onItemRemoved: ++home_host.row_revision
    }

    // One of the rows' values in slot order, following every change of it.
    function column(read: var): var {
        // Read first, so that a row made or dropped later runs this again.
        if (row_revision < 0)
            return []
        const out = []
        for (let i = 0; i < song_rows.count; ++i) {
            const values = song_rows.itemAt(i) as HomeRowValues
            out.push(values ? read(values) : undefined)
        }
        return out
    }

    // Raised by the home page's cards and rows; the ids are track ids.
    signal open_view(int view)
    signal play_track(double id)
    signal enqueue_track(double id)
    signal toggle_favorite(double id)

    readonly property alias page: home

    HomePage {
        id: home
        objectName: "home"
        anchors.fill: parent
        searching: home_host.search_active
        song_count: home_host.song_count
        album_count: home_host.album_count
        artist_count: home_host.artist_count
        recent_row_count: home_host.shelf_count
        suggestion_reasons: home_host.suggestion_kinds
        row_titles: home_host.column(values => values.title)
        row_artists: home_host.column(values => values.artist)
        row_durations: home_host.column(values => values.duration)
        row_covers: home_host.column(values => values.cover)
        row_favourites: home_host.column(values => values.favorite)
        row_disabled: home_host.column(values => values.unavailable)
        row_track_ids: home_host.column(values => values.song_key)
        onOpen_section: (name) => home_host.open_view(name)
        onPlay_track: (id) => home_host.play_track(id)
        onQueue_track: (id) => home_host.enqueue_track(id)
        onToggle_favourite_track: (id) => home_host.toggle_favorite(id)
    }
}
